// The command line of orvanta.exe: its arguments split as the C runtime splits them and read
// into one command (/dial NAME, /hangup NAME, /hangup *, /status [/csv], /exit, /?).
#pragma once
#include <windows.h>
#include "program/shell/command_record.h"

struct CommandArgs {
    DWORD Verb;                          // VERB_NONE when there is no argument at all
    DWORD Flags;                         // REQUEST_…
    BOOL  Usage;                         // /? was given
    int   Error;                         // 0, or the text of what is wrong (TXT_CMD_…)
    char  Problem[64];                   // the argument the error is about, cut to fit
    char  Entry[RAS_MaxEntryName + 1];   // the entry of /dial and /hangup
    BOOL  EntryTooLong;                  // the name given does not fit any entry's field
};

// The arguments behind the program's own name in a full command line (GetCommandLineA).
const char* SkipProgramName(const char* commandLine);
// Takes the next argument from *cursor into `out` (cut to `size` − 1 characters, *cut set when
// it was); 0 when none is left. Blanks separate arguments; double quotes group, and backslashes
// count only before a quote, as in the C runtime. *quoted (when given) says whether the argument
// held a grouping quote: "*" is a name, * every line.
int NextArgument(const char** cursor, char* out, size_t size, BOOL* cut, BOOL* quoted = NULL);
// Reads the arguments (behind the program's name). Options are case-insensitive and begin with
// '/' or '-'. An empty or blank line gives VERB_NONE without error.
void ParseCommandArgs(const char* arguments, CommandArgs* out);
