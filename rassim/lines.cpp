// Parsing the behaviour of a line: one outcome word (connect when none is given) and options,
// separated by blanks or commas. Unknown words make the line invalid rather than guessed at.
#include "rassim/lines.h"
#include "rassim/bounded_text.h"
#include <raserror.h>
#include <stdio.h>
#include <string.h>

void DefaultLineBehaviour(LineBehaviour* line)
{
    memset(line, 0, sizeof *line);
    line->Outcome = LINE_CONNECT;
    line->StepMs = LINE_DEFAULT_STEP_MS;
    line->AuthMs = 2 * LINE_DEFAULT_STEP_MS;
    line->DropMs = line->LostMs = line->RemoteMs = LINE_NEVER;
    line->Traffic.Bps = TRAFFIC_DEFAULT_BPS;
}

namespace {

struct OutcomeWord {
    const char* Word;
    DWORD Outcome;
    DWORD Error;
};

// The error is what the line gives when no value follows the word. Only "refuse" may replace it,
// as the parser checks by its outcome.
const OutcomeWord kOutcomes[] = {
    { "connect",       LINE_CONNECT,    0 },
    { "busy",          LINE_MODEM_FAIL, ERROR_LINE_BUSY },
    { "voice",         LINE_MODEM_FAIL, ERROR_VOICE_ANSWER },
    { "noanswer",      LINE_MODEM_FAIL, ERROR_NO_ANSWER },
    { "nocarrier",     LINE_MODEM_FAIL, ERROR_NO_CARRIER },
    { "nodialtone",    LINE_MODEM_FAIL, ERROR_NO_DIALTONE },
    { "ppptimeout",    LINE_PPP_FAIL,   ERROR_PPP_TIMEOUT },
    { "pppnoresponse", LINE_PPP_FAIL,   ERROR_PPP_NO_RESPONSE },
    { "refuse",        LINE_REFUSE,     LINE_DEFAULT_REFUSAL },
};

// A whole number of at most 9 digits.
int ParseNumber(const char* s, DWORD* value)
{
    // Nine digits reach 999999999 at most, which fits a DWORD, so the loop needs no overflow
    // check. The caller's value is set only after the whole text has proved numeric.
    if (!*s || strlen(s) > 9)
        return 0;
    DWORD n = 0;
    for (; *s; s++) {
        if (*s < '0' || *s > '9')
            return 0;
        n = n * 10 + (*s - '0');
    }
    *value = n;
    return 1;
}

// A counter's value: a whole number of at most 10 digits that fits 32 bits.
int ParseCount(const char* s, DWORD* value)
{
    if (!*s || strlen(s) > 10)
        return 0;
    ULONGLONG n = 0;
    for (; *s; s++) {
        if (*s < '0' || *s > '9')
            return 0;
        n = n * 10 + (ULONGLONG)(*s - '0');
    }
    if (n > 0xFFFFFFFFu)
        return 0;
    *value = (DWORD)n;
    return 1;
}

// Seconds with up to three decimals ("30", "0.25"), as milliseconds; at most a week.
int ParseSeconds(const char* s, DWORD* ms)
{
    char whole[16] = "";
    const char* dot = strchr(s, '.');
    size_t wholeLength = dot ? (size_t)(dot - s) : strlen(s);
    // A digit before the point is required: "0.5" is accepted, ".5" is not.
    if (wholeLength == 0 || wholeLength >= sizeof whole)
        return 0;
    memcpy(whole, s, wholeLength);
    whole[wholeLength] = 0;
    DWORD seconds = 0, fraction = 0;
    // Keeps the result near 604800000 ms, far below LINE_NEVER, so a given time cannot be mistaken
    // for "never".
    if (!ParseNumber(whole, &seconds) || seconds > 7 * 86400)
        return 0;
    if (dot) {
        const char* f = dot + 1;
        size_t digits = strlen(f);
        if (digits == 0 || digits > 3 || !ParseNumber(f, &fraction))
            return 0;
        // Scales the decimals to thousandths. For "0.25" the fraction is 25 with two digits, so it
        // is multiplied once and gives 250 ms; "0.250" needs no step.
        for (size_t i = digits; i < 3; i++)
            fraction *= 10;
    }
    *ms = seconds * 1000 + fraction;
    return 1;
}

// A burst, "BYTES@S": that many bytes at once, S seconds (up to three decimals) after connecting.
int ParseBurst(const char* s, TrafficDirection* d)
{
    char bytes[16];
    const char* at = strchr(s, '@');
    size_t n = at ? (size_t)(at - s) : 0;
    if (!at || n == 0 || n >= sizeof bytes)
        return 0;
    memcpy(bytes, s, n);
    bytes[n] = 0;
    return ParseCount(bytes, &d->Burst) && ParseSeconds(at + 1, &d->BurstMs);
}

// A dotted IPv4 address of four numbers 0-255.
int ValidIp(const char* s)
{
    int parts = 0;
    while (parts < 4) {
        DWORD n = 0;
        int digits = 0;
        // Takes up to four digits so that a fourth one is seen and refused below, while n stays
        // small enough not to overflow.
        while (*s >= '0' && *s <= '9' && digits < 4) {
            n = n * 10 + (*s - '0');
            s++;
            digits++;
        }
        if (digits == 0 || digits > 3 || n > 255)
            return 0;
        parts++;
        // A dot must follow each of the first three numbers. After the fourth none is consumed, so
        // anything left over fails the final test.
        if (parts < 4 && *s++ != '.')
            return 0;
    }
    return *s == 0;
}

// Returns 0 so that the parser can report and give up in one statement. _snprintf leaves out the
// null when the text is cut, so the last byte is set by hand.
int Fail(char* problem, DWORD size, const char* format, const char* word)
{
    _snprintf(problem, size, format, word);
    if (size)
        problem[size - 1] = 0;
    return 0;
}

}  // namespace

int ParseLineBehaviour(const char* text, LineBehaviour* line, char* problem, DWORD problemSize)
{
    DefaultLineBehaviour(line);
    if (problemSize)
        problem[0] = 0;
    int outcomeSeen = 0, authSeen = 0;
    const char* p = text;
    char word[64];
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            p++;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != ',')
            p++;
        size_t n = (size_t)(p - start);
        if (n >= sizeof word)
            return Fail(problem, problemSize, "word too long: %.40s", start);
        memcpy(word, start, n);
        word[n] = 0;

        char* eq = strchr(word, '=');
        const char* value = eq ? eq + 1 : NULL;
        if (eq)
            *eq = 0;
        int handled = 0;
        for (const OutcomeWord& o : kOutcomes) {
            if (_stricmp(word, o.Word) != 0)
                continue;
            if (outcomeSeen)
                return Fail(problem, problemSize, "more than one outcome: %s", word);
            outcomeSeen = 1;
            line->Outcome = o.Outcome;
            line->Error = o.Error;
            if (value) {
                DWORD code = 0;
                if (o.Outcome != LINE_REFUSE || !ParseNumber(value, &code) || code == 0 || code > 0xFFFF)
                    return Fail(problem, problemSize, "bad value for %s", word);
                line->Error = code;
            }
            handled = 1;
        }
        if (handled)
            continue;
        if (_stricmp(word, "noip") == 0 && !value) {
            line->NoIp = 1;
            continue;
        }
        if (!value || !*value)
            return Fail(problem, problemSize, "unknown word: %s", word);
        int ok = 0;
        if (_stricmp(word, "step") == 0)
            ok = ParseNumber(value, &line->StepMs) && line->StepMs <= 600000;
        else if (_stricmp(word, "auth") == 0)
            ok = (authSeen = ParseNumber(value, &line->AuthMs)) && line->AuthMs <= 600000;
        else if (_stricmp(word, "ip") == 0)
            ok = ValidIp(value) && RsCopy(line->Ip, sizeof line->Ip, value);
        else if (_stricmp(word, "drop") == 0)
            ok = ParseSeconds(value, &line->DropMs);
        else if (_stricmp(word, "lost") == 0)
            ok = ParseSeconds(value, &line->LostMs);
        else if (_stricmp(word, "remote") == 0)
            ok = ParseSeconds(value, &line->RemoteMs);
        else if (_stricmp(word, "settle") == 0)
            ok = ParseNumber(value, &line->SettleMs) && line->SettleMs <= 600000;
        else if (_stricmp(word, "rx") == 0)
            ok = ParseNumber(value, &line->Traffic.Rx.Rate);
        else if (_stricmp(word, "tx") == 0)
            ok = ParseNumber(value, &line->Traffic.Tx.Rate);
        else if (_stricmp(word, "rxstart") == 0)
            ok = ParseCount(value, &line->Traffic.Rx.Start);
        else if (_stricmp(word, "txstart") == 0)
            ok = ParseCount(value, &line->Traffic.Tx.Start);
        else if (_stricmp(word, "rxburst") == 0)
            ok = ParseBurst(value, &line->Traffic.Rx);
        else if (_stricmp(word, "txburst") == 0)
            ok = ParseBurst(value, &line->Traffic.Tx);
        else if (_stricmp(word, "bps") == 0)
            ok = ParseNumber(value, &line->Traffic.Bps) && line->Traffic.Bps > 0;
        else
            return Fail(problem, problemSize, "unknown option: %s", word);
        if (!ok)
            return Fail(problem, problemSize, "bad value for %s", word);
    }
    if (!authSeen)
        line->AuthMs = 2 * line->StepMs;
    line->SkipAuth = authSeen && line->AuthMs == 0;
    return 1;
}
