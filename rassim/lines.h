// How a dialed line behaves: the value of its [lines] key, an outcome and options, e.g.
// "busy step=10" or "connect ip=192.0.2.77 drop=30".
#pragma once
#include <windows.h>
#include "rassim/traffic.h"

enum LineOutcome {
    LINE_CONNECT,       // the dial connects
    LINE_MODEM_FAIL,    // the modem reports Error at ConnectDevice (busy, voice, ... no dial tone)
    LINE_PPP_FAIL,      // the link is up but PPP fails (ppptimeout, pppnoresponse)
    LINE_REFUSE         // RasDialA itself returns Error
};

#define LINE_NEVER 0xFFFFFFFFu

struct LineBehaviour {
    DWORD Outcome;      // LINE_...
    DWORD Error;        // the failure's error code
    DWORD StepMs;       // pause between progress states
    DWORD AuthMs;       // time from Authenticate to Authenticated
    int   SkipAuth;     // auth=0 given: the authentication states are left out
    char  Ip[16];       // "" = an address from 192.0.2.0/24
    int   NoIp;         // the IP projection fails
    DWORD DropMs;       // line lost with 628 after this long connected, or LINE_NEVER
    DWORD LostMs;       // connection vanishes silently after this long, or LINE_NEVER
    DWORD RemoteMs;     // remote end hangs up after this long, or LINE_NEVER
    DWORD SettleMs;     // after a hang-up the port stays taken this long (0: freed at once)
    LineTraffic Traffic;   // what the line carries once connected
};

#define LINE_DEFAULT_STEP_MS  300
#define LINE_DEFAULT_REFUSAL  676   // ERROR_LINE_BUSY, returned by RasDialA itself

// The behaviour of a number without a [lines] key: connects, default pauses.
void DefaultLineBehaviour(LineBehaviour* line);

// Parses a behaviour text. Returns 1, or 0 with a one-line reason in `problem`.
int ParseLineBehaviour(const char* text, LineBehaviour* line, char* problem, DWORD problemSize);
