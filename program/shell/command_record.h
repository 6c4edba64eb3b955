// The records that a copy of the program started with command-line arguments exchanges with the
// running copy through WM_COPYDATA: the request it sends to the main window and the answer the
// running copy sends back to the caller's reply window. Both sides check every record they get.
#pragma once
#include <windows.h>
#include <ras.h>
#include <stddef.h>

// COPYDATASTRUCT.dwData of a request and of an answer.
#define ORV_REQUEST_MAGIC 0x4F525651u   // "QVRO"
#define ORV_ANSWER_MAGIC  0x4F524E41u   // "ANRO"
#define ORV_REQUEST_VERSION 1

// The caller's hidden reply window: the running copy answers only a window of this class.
#define ORV_REPLY_CLASS "MenkorOrvantaReply"

enum CommandVerb {
    VERB_NONE = 0,
    VERB_DIAL = 1,
    VERB_HANG_UP = 2,       // one entry
    VERB_HANG_UP_ALL = 3,   // every line the program holds
    VERB_STATUS = 4,
    VERB_EXIT = 5,
};

// Flags of a request.
#define REQUEST_CSV 1u   // VERB_STATUS: comma-separated values
#define REQUEST_KNOWN_FLAGS REQUEST_CSV

#pragma pack(push, 1)
// Request, version 1: exactly this size.
struct CommandRequest {
    DWORD Size;                            // sizeof(CommandRequest)
    DWORD Version;                         // ORV_REQUEST_VERSION
    DWORD Verb;                            // CommandVerb
    DWORD Flags;                           // REQUEST_…
    DWORD Cookie;                          // echoed in the answer
    char  Entry[RAS_MaxEntryName + 1];     // VERB_DIAL, VERB_HANG_UP: terminated, not empty
};
static_assert(sizeof(CommandRequest) == 277, "request layout");

// Answer: the header, then a terminated text; Size counts both.
struct CommandAnswer {
    DWORD Size;
    DWORD Cookie;
    DWORD Result;   // CommandResult
    char  Text[1];
};
#pragma pack(pop)
static_assert(offsetof(CommandAnswer, Text) == 12, "answer layout");

// The longest answer text a caller takes, with its terminator: a status report of about 9 000
// rows of the longest names and device names. A longer report is handed over in whole lines and
// answered RESULT_FAILED.
#define ORV_ANSWER_MAX (4u << 20)

// Results of a command, also the exit codes of the calling copy.
enum CommandResult {
    RESULT_OK = 0,
    RESULT_FAILED = 1,          // the command was carried out and did not succeed
    RESULT_USAGE = 2,           // the command line is not understood
    RESULT_UNKNOWN_ENTRY = 3,
    RESULT_NOT_RUNNING = 4,
    RESULT_NO_ANSWER = 5,       // the running copy did not answer in time
};

// What the main window answers to a request (the LRESULT of WM_COPYDATA). 0: refused (not a
// valid request), or not handled at all while the program is still loading.
#define REQUEST_ACCEPTED  1   // the answer follows to the reply window
#define REQUEST_NOT_READY 2   // the start is not done, or too many requests wait: ask again
