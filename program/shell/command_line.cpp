// Splitting and reading the command line of orvanta.exe into one command.
#include "program/shell/command_line.h"
#include "program/shell/command_texts.h"
#include <string.h>

// Reads a command line in two steps: SkipProgramName finds where the arguments begin, and
// ParseCommandArgs takes them from there one at a time through NextArgument, which moves the
// cursor on. An option with a name takes a second argument from the same cursor. Parsing goes on
// after a problem, but SetError keeps the first one, so a caller has to look at Error before
// acting on Verb.
static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipProgramName(const char* line)
{
    if (!line)
        return "";
    // The program's name is taken as it stands: quoted, or up to the first blank.
    if (*line == '"') {
        // No backslash handling here, unlike in NextArgument: a path such as "C:\dir\" ends at its
        // second quote.
        line++;
        while (*line && *line != '"')
            line++;
        if (*line == '"')
            line++;
    } else {
        while (*line && !IsBlank(*line))
            line++;
    }
    return line;
}

int NextArgument(const char** cursor, char* out, size_t size, BOOL* cut, BOOL* grouped)
{
    const char* p = *cursor;
    size_t n = 0;
    *cut = FALSE;
    if (grouped)
        *grouped = FALSE;
    while (IsBlank(*p))
        p++;
    if (!*p) {
        *cursor = p;
        return 0;
    }
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
        else
            *cut = TRUE;
    };
    bool quoted = false;
    while (*p && (quoted || !IsBlank(*p))) {
        if (*p == '\\') {
            size_t slashes = 0;
            while (*p == '\\') {
                slashes++;
                p++;
            }
            if (*p == '"') {
                // 2n backslashes and a quote: n backslashes, the quote groups; 2n + 1: n and a quote.
                for (size_t k = 0; k < slashes / 2; k++)
                    put('\\');
                if (slashes % 2) {
                    put('"');
                    p++;
                }
            } else {
                for (size_t k = 0; k < slashes; k++)
                    put('\\');
            }
            continue;
        }
        if (*p == '"') {
            if (quoted && p[1] == '"') {   // "" inside quotes is a quote
                put('"');
                p += 2;
                continue;
            }
            quoted = !quoted;
            if (grouped)
                *grouped = TRUE;
            p++;
            continue;
        }
        put(*p++);
    }
    out[size ? n : 0] = 0;
    *cursor = p;
    return 1;
}

// The option name of an argument beginning with '/' or '-', or null.
static const char* OptionName(const char* arg)
{
    return (arg[0] == '/' || arg[0] == '-') ? arg + 1 : NULL;
}

static void SetError(CommandArgs* out, int text, const char* argument)
{
    if (out->Error)
        return;   // the first problem is the one reported
    out->Error = text;
    lstrcpynA(out->Problem, argument ? argument : "", sizeof out->Problem);
}

static void SetVerb(CommandArgs* out, DWORD verb, const char* argument)
{
    // Usage counts as a command too, so /? followed by /status is an error, as is the reverse
    // order.
    if (out->Verb != VERB_NONE || out->Usage)
        SetError(out, TXT_CMD_ONE_COMMAND, argument);
    else
        out->Verb = verb;
}

void ParseCommandArgs(const char* arguments, CommandArgs* out)
{
    memset(out, 0, sizeof *out);
    const char* cursor = arguments ? arguments : "";
    char arg[512];
    BOOL cut;
    while (NextArgument(&cursor, arg, sizeof arg, &cut)) {
        const char* name = OptionName(arg);
        if (!name) {
            SetError(out, TXT_CMD_UNKNOWN_OPTION, arg);
            continue;
        }
        if (lstrcmpiA(name, "?") == 0) {
            if (out->Verb != VERB_NONE)
                SetError(out, TXT_CMD_ONE_COMMAND, arg);
            out->Usage = TRUE;
        } else if (lstrcmpiA(name, "status") == 0) {
            SetVerb(out, VERB_STATUS, arg);
        } else if (lstrcmpiA(name, "csv") == 0) {
            out->Flags |= REQUEST_CSV;
        } else if (lstrcmpiA(name, "exit") == 0) {
            SetVerb(out, VERB_EXIT, arg);
        } else if (lstrcmpiA(name, "dial") == 0 || lstrcmpiA(name, "hangup") == 0) {
            bool dial = lstrcmpiA(name, "dial") == 0;
            char entry[sizeof out->Entry + 1];
            BOOL entryCut, quoted;
            // The name is the next argument whatever it begins with: an entry may be "-1".
            if (!NextArgument(&cursor, entry, sizeof entry, &entryCut, &quoted) || !entry[0]) {
                SetError(out, TXT_CMD_NO_NAME, arg);
                continue;
            }
            // A bare * is every line, which only /hangup takes; "*" names an entry.
            bool every = !quoted && strcmp(entry, "*") == 0;
            if (every && dial) {
                SetError(out, TXT_CMD_DIAL_EVERY, arg);
                continue;
            }
            DWORD verb = dial ? VERB_DIAL : VERB_HANG_UP;
            if (every)
                verb = VERB_HANG_UP_ALL;
            SetVerb(out, verb, arg);
            if (out->Verb == verb && verb != VERB_HANG_UP_ALL) {
                out->EntryTooLong = entryCut || strlen(entry) >= sizeof out->Entry;
                lstrcpynA(out->Entry, entry, sizeof out->Entry);
            }
        } else {
            SetError(out, TXT_CMD_UNKNOWN_OPTION, arg);
        }
    }
    if (!out->Error && (out->Flags & REQUEST_CSV) && out->Verb != VERB_STATUS)
        SetError(out, TXT_CMD_UNKNOWN_OPTION, "/csv");
}
