// The phonebook parser: a line-by-line INI reader with bounded fields over a byte buffer. A value
// too long for its field marks its entry corrupt instead of being cut; a section name too long for
// an entry name drops that section. Every problem is kept (the first few as text) for the command
// line. No file or system call here, so the parser also builds natively for fuzzing.
#include "rassim/phonebook.h"
#include "rassim/bounded_text.h"
#include <raserror.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

namespace {

// Turns phonebook text into the arrays of a Phonebook and answers lookups in them. PbkParseText
// cuts the buffer into lines; ParseLine sorts each into header, key or comment; OpenSection sets
// the state in Parser that decides where the following keys go. Spans point into the caller's
// buffer and are not terminated, so text is copied into bounded fields before it is kept. Bad
// input is noted through PbkAddProblem and parsing goes on; only a failed allocation stops it.
// PbkFree must follow in either case.
struct Span {
    const char* Text;
    DWORD Length;
};

// SEC_NONE holds until the first header. SEC_SKIP swallows the keys of a refused section without a
// message, since its header was already reported.
enum SectionKind { SEC_NONE, SEC_ENTRY, SEC_SETTINGS, SEC_LINES, SEC_SKIP };

// Keys of an entry, as bits, so that the first of a repeated key wins as in any INI file.
enum {
    KEY_PHONE = 1, KEY_ALTERNATES = 2, KEY_USER = 4, KEY_PASSWORD = 8, KEY_DOMAIN = 16,
    KEY_DEVICES = 32, KEY_EXTRA_DEVICES = 64, KEY_NOTICES = 128
};

// Device kinds by their word in ExtraDevices= and the type string the service gives them.
struct DeviceKind {
    const char* Word;
    const char* Type;
};
// ExtraKinds stores indexes into this table, and kind 0 has to stay the modem.
const DeviceKind kDeviceKinds[] = {
    { "modem", "modem" }, { "isdn", "isdn" }, { "x25", "x25" }, { "pad", "pad" },
    { "serial", "SERIAL" }, { "parallel", "PARALLEL" }, { "vpn", "vpn" }, { "pppoe", "PPPoE" },
    { "generic", "GENERIC" }, { "framerelay", "FRAMERELAY" }, { "atm", "ATM" }, { "sonet", "SONET" },
    { "sw56", "SW56" }, { "irda", "IRDA" },
};
const BYTE kDeviceKindCount = (BYTE)(sizeof kDeviceKinds / sizeof kDeviceKinds[0]);

const DWORD kMaxPasswordValue = 4200;   // room for the protected form of a PWLEN password

int IsBlank(char c) { return c == ' ' || c == '\t'; }

Span Trim(Span s)
{
    while (s.Length && IsBlank(s.Text[0])) {
        s.Text++;
        s.Length--;
    }
    while (s.Length && IsBlank(s.Text[s.Length - 1]))
        s.Length--;
    return s;
}

// The lengths are compared first because a span has no terminator; "Dev" therefore does not match
// "Devices".
int SpanIs(Span s, const char* word)
{
    DWORD n = (DWORD)strlen(word);
    return s.Length == n && _strnicmp(s.Text, word, n) == 0;
}

// Copies a span into a field of `size` bytes; 0 (field emptied) when it does not fit.
int Store(char* field, DWORD size, Span s)
{
    // A field of 257 bytes takes 256 characters; 257 are refused, not cut.
    if (s.Length + 1 > size) {
        field[0] = 0;
        return 0;
    }
    memcpy(field, s.Text, s.Length);
    field[s.Length] = 0;
    return 1;
}

// Gives back `items` while there is room, else doubles the capacity: 16, 32, up to 1024 for the
// limit of 1000. On NULL the old array is still valid and stays with the caller. Growth may move
// the array, so pointers to items taken earlier must not be used afterwards.
template <typename T>
T* Grow(T* items, int count, int* capacity)
{
    if (count < *capacity)
        return items;
    // The room ahead is not zeroed: each item is cleared when it is taken, so that the pages
    // of a small phonebook's unused room (an entry is about 3 kB) are never written.
    int wanted = *capacity ? *capacity * 2 : 16;
    HANDLE heap = GetProcessHeap();
    void* p = items ? HeapReAlloc(heap, 0, items, wanted * sizeof(T)) : HeapAlloc(heap, 0, wanted * sizeof(T));
    if (!p)
        return NULL;
    *capacity = wanted;
    return (T*)p;
}

// Three digits at most keep n below 1000, so it cannot overflow. `devices` is written only on
// success: "007" gives 7, while "17", "-1" and an empty value are refused.
int ParseDevices(Span value, DWORD* devices)
{
    if (value.Length == 0 || value.Length > 3)
        return 0;
    DWORD n = 0;
    for (DWORD i = 0; i < value.Length; i++) {
        if (value.Text[i] < '0' || value.Text[i] > '9')
            return 0;
        n = n * 10 + (value.Text[i] - '0');
    }
    if (n > PBK_MAX_DEVICES)
        return 0;
    *devices = n;
    return 1;
}

// ExtraDevices=vpn,pppoe: kind words separated by commas or blanks. An unknown word is noted and
// left out; more than PBK_MAX_DEVICES are noted and the rest left out.
void ParseExtraDevices(Phonebook* pb, Span value, int lineNo)
{
    DWORD pos = 0;
    while (pos < value.Length) {
        while (pos < value.Length && (value.Text[pos] == ',' || IsBlank(value.Text[pos])))
            pos++;
        DWORD start = pos;
        while (pos < value.Length && value.Text[pos] != ',' && !IsBlank(value.Text[pos]))
            pos++;
        Span word = { value.Text + start, pos - start };
        if (word.Length == 0)
            continue;
        BYTE kind = 0;
        while (kind < kDeviceKindCount && !SpanIs(word, kDeviceKinds[kind].Word))
            kind++;
        // An unknown word takes up none of the places. "vpn, fax, pppoe" notes "fax" and stores
        // kinds 6 and 7; a repeated word is stored again as a further device.
        if (kind == kDeviceKindCount) {
            PbkAddProblem(pb, lineNo, "ExtraDevices: unknown device kind %.*s; left out",
                          (int)(word.Length > 32 ? 32 : word.Length), word.Text);
        } else if (pb->ExtraCount >= PBK_MAX_DEVICES) {
            PbkAddProblem(pb, lineNo, "ExtraDevices: more than %d devices; the rest is left out", PBK_MAX_DEVICES);
            return;
        } else {
            pb->ExtraKinds[pb->ExtraCount++] = kind;
        }
    }
}

// State that lasts from line to line. Entry counts only while Kind is SEC_ENTRY. KeysSeen starts
// anew with each section, whereas SettingsSeen and LinesSeen last for the whole text, so that a
// second [rassim] or [lines] is refused.
struct Parser {
    Phonebook* Pb;
    int EntryCapacity;
    int LineCapacity;
    SectionKind Kind;
    PbkEntry* Entry;
    DWORD KeysSeen;
    int SettingsSeen;
    int LinesSeen;
};

int OpenSection(Parser* ps, Span name, int lineNo)
{
    Phonebook* pb = ps->Pb;
    // Set before any check, so that every early return leaves the section skipped and its keys
    // cannot land in the entry before it. The function returns 0 only when memory runs out.
    ps->Kind = SEC_SKIP;
    ps->Entry = NULL;
    ps->KeysSeen = 0;
    if (SpanIs(name, "rassim") || SpanIs(name, "lines")) {
        int* seen = SpanIs(name, "rassim") ? &ps->SettingsSeen : &ps->LinesSeen;
        if (*seen) {
            PbkAddProblem(pb, lineNo, "section [%.*s] repeated; ignored", (int)name.Length, name.Text);
            return 1;
        }
        *seen = 1;
        ps->Kind = SpanIs(name, "rassim") ? SEC_SETTINGS : SEC_LINES;
        return 1;
    }
    if (name.Length == 0) {
        PbkAddProblem(pb, lineNo, "section without a name; ignored");
        return 1;
    }
    if (name.Length > RAS_MaxEntryName) {
        PbkAddProblem(pb, lineNo, "entry name longer than %d characters; section ignored", RAS_MaxEntryName);
        return 1;
    }
    // PbkFindEntry needs a terminated text. The length was checked above, so Store cannot fail
    // here.
    char candidate[RAS_MaxEntryName + 1];
    Store(candidate, sizeof candidate, name);
    if (PbkFindEntry(pb, candidate)) {
        PbkAddProblem(pb, lineNo, "entry [%s] repeated; ignored", candidate);
        return 1;
    }
    if (pb->EntryCount >= PBK_MAX_ENTRIES) {
        PbkAddProblem(pb, lineNo, "more than %d entries; the rest is ignored", PBK_MAX_ENTRIES);
        return 1;
    }
    PbkEntry* grown = Grow(pb->Entries, pb->EntryCount, &ps->EntryCapacity);
    if (!grown)
        return 0;
    pb->Entries = grown;
    PbkEntry* e = &pb->Entries[pb->EntryCount++];
    // Grow leaves new room uncleared, and the later fields, flags and `Corrupt` rely on starting
    // at zero.
    memset(e, 0, sizeof *e);
    strcpy(e->Name, candidate);
    e->LineNo = lineNo;
    ps->Kind = SEC_ENTRY;
    ps->Entry = e;
    return 1;
}

// The bit is set before the value is stored, so the first of a repeated key counts even when it is
// bad. Password stands apart from the table because it must be unprotected first. Unknown keys are
// passed over in silence.
void EntryValue(Parser* ps, Span key, Span value, int lineNo)
{
    struct KeyField {
        const char* Key;
        DWORD Bit;
        size_t Offset;
        DWORD Size;
    };
    static const KeyField fields[] = {
        { "PhoneNumber",           KEY_PHONE,      offsetof(PbkEntry, PhoneNumber), RAS_MaxPhoneNumber + 1 },
        { "AlternatePhoneNumbers", KEY_ALTERNATES, offsetof(PbkEntry, Alternates),  PBK_MAX_ALTERNATES + 1 },
        { "UserName",              KEY_USER,       offsetof(PbkEntry, UserName),    UNLEN + 1 },
        { "Domain",                KEY_DOMAIN,     offsetof(PbkEntry, Domain),      DNLEN + 1 },
    };
    PbkEntry* e = ps->Entry;
    if (SpanIs(key, "Password")) {
        if (ps->KeysSeen & KEY_PASSWORD)
            return;
        ps->KeysSeen |= KEY_PASSWORD;
        char raw[kMaxPasswordValue + 1];
        if (!Store(raw, sizeof raw, value) || !PbkUnprotectPassword(raw, e->Password, sizeof e->Password)) {
            PbkAddProblem(ps->Pb, lineNo, "[%s] Password is too long or cannot be read", e->Name);
            e->Corrupt = 1;
            return;
        }
        e->HasPassword = 1;
        return;
    }
    for (const KeyField& f : fields) {
        if (!SpanIs(key, f.Key))
            continue;
        if (ps->KeysSeen & f.Bit)
            return;
        ps->KeysSeen |= f.Bit;
        if (!Store((char*)e + f.Offset, f.Size, value)) {
            PbkAddProblem(ps->Pb, lineNo, "[%s] %s is longer than %lu characters", e->Name, f.Key, f.Size - 1);
            e->Corrupt = 1;
        } else if (f.Bit == KEY_ALTERNATES) {
            // Walks the list once just to test it, so that a number too long to dial marks the
            // entry now.
            const char* cursor = e->Alternates;
            char number[RAS_MaxPhoneNumber + 1];
            int r;
            while ((r = PbkNextAlternate(&cursor, number, sizeof number)) > 0)
                ;
            if (r < 0) {
                PbkAddProblem(ps->Pb, lineNo, "[%s] an alternate number is longer than %d characters", e->Name,
                           RAS_MaxPhoneNumber);
                e->Corrupt = 1;
            }
        }
        return;
    }
}

int LineValue(Parser* ps, Span key, Span value, int lineNo)
{
    Phonebook* pb = ps->Pb;
    if (key.Length > RAS_MaxPhoneNumber || value.Length > PBK_MAX_BEHAVIOUR) {
        PbkAddProblem(pb, lineNo, "[lines] number or behaviour too long; ignored");
        return 1;
    }
    // The first line for a number wins, ignoring case, and a repeat is dropped without a note.
    for (int i = 0; i < pb->LineCount; i++)
        if (SpanIs(key, pb->Lines[i].Number))
            return 1;
    if (pb->LineCount >= PBK_MAX_LINES) {
        PbkAddProblem(pb, lineNo, "more than %d lines; the rest is ignored", PBK_MAX_LINES);
        return 1;
    }
    PbkLine* grown = Grow(pb->Lines, pb->LineCount, &ps->LineCapacity);
    if (!grown)
        return 0;
    pb->Lines = grown;
    PbkLine* line = &pb->Lines[pb->LineCount++];
    memset(line, 0, sizeof *line);
    Store(line->Number, sizeof line->Number, key);
    Store(line->Behaviour, sizeof line->Behaviour, value);
    line->LineNo = lineNo;
    return 1;
}

int ParseLine(Parser* ps, Span line, int lineNo)
{
    line = Trim(line);
    // Comments are known only at the start of a line: "PhoneNumber=1 ; x" keeps "1 ; x" as its
    // value.
    if (line.Length == 0 || line.Text[0] == ';' || line.Text[0] == '#')
        return 1;
    if (line.Text[0] == '[') {
        const char* close = NULL;
        // Looks for the last ']', so "[a]b]" names "a]b" and text behind the bracket is ignored.
        // HeaderName in phonebook_edit.cpp follows the same rule and must change with this one.
        for (DWORD i = line.Length; i > 1; i--)
            if (line.Text[i - 1] == ']') {
                close = line.Text + i - 1;
                break;
            }
        if (!close) {
            PbkAddProblem(ps->Pb, lineNo, "section header without ']'; section ignored");
            ps->Kind = SEC_SKIP;
            return 1;
        }
        Span name = { line.Text + 1, (DWORD)(close - line.Text - 1) };
        return OpenSection(ps, Trim(name), lineNo);
    }
    // The first '=' divides the line, so "UserName=a=b" gives the value "a=b".
    const char* eq = (const char*)memchr(line.Text, '=', line.Length);
    if (!eq) {
        PbkAddProblem(ps->Pb, lineNo, "line is neither a section nor key=value; ignored");
        return 1;
    }
    Span key = Trim(Span{ line.Text, (DWORD)(eq - line.Text) });
    Span value = Trim(Span{ eq + 1, (DWORD)(line.Text + line.Length - eq - 1) });
    // Quotes come off after trimming, so a quoted value can keep blanks at its ends. The length
    // test leaves a single quote character alone.
    if (value.Length >= 2 && value.Text[0] == '"' && value.Text[value.Length - 1] == '"') {
        value.Text++;
        value.Length -= 2;
    }
    switch (ps->Kind) {
    case SEC_ENTRY:
        EntryValue(ps, key, value, lineNo);
        return 1;
    case SEC_SETTINGS:
        if (SpanIs(key, "Devices") && !(ps->KeysSeen & KEY_DEVICES)) {
            ps->KeysSeen |= KEY_DEVICES;
            if (!ParseDevices(value, &ps->Pb->Devices)) {
                PbkAddProblem(ps->Pb, lineNo, "Devices must be a number from 0 to %d; 1 is used", PBK_MAX_DEVICES);
                ps->Pb->Devices = 1;
            }
        } else if (SpanIs(key, "ExtraDevices") && !(ps->KeysSeen & KEY_EXTRA_DEVICES)) {
            ps->KeysSeen |= KEY_EXTRA_DEVICES;
            ParseExtraDevices(ps->Pb, value, lineNo);
        }
        if (SpanIs(key, "Notices") && !(ps->KeysSeen & KEY_NOTICES)) {
            ps->KeysSeen |= KEY_NOTICES;
            if (SpanIs(value, "windows"))
                ps->Pb->WindowsNotices = 1;
            else if (!SpanIs(value, "all"))
                PbkAddProblem(ps->Pb, lineNo, "Notices must be all or windows; all is used");
        }
        return 1;
    case SEC_LINES:
        return LineValue(ps, key, value, lineNo);
    case SEC_NONE:
        PbkAddProblem(ps->Pb, lineNo, "key outside any section; ignored");
        return 1;
    case SEC_SKIP:
        return 1;
    }
    return 1;
}

}  // namespace

const char* PbkDeviceKindWord(BYTE kind)
{
    return kind < kDeviceKindCount ? kDeviceKinds[kind].Word : 0;
}

const char* PbkDeviceKindType(BYTE kind)
{
    return kind < kDeviceKindCount ? kDeviceKinds[kind].Type : 0;
}

void PbkAddProblem(Phonebook* pb, int lineNo, const char* format, ...)
{
    if (pb->ProblemCount < PBK_MAX_PROBLEMS) {
        char* out = pb->Problems[pb->ProblemCount];
        int n = _snprintf(out, PBK_PROBLEM_SIZE, "line %d: ", lineNo);
        if (n < 0)
            n = 0;
        va_list args;
        va_start(args, format);
        _vsnprintf(out + n, PBK_PROBLEM_SIZE - n, format, args);
        va_end(args);
        // _vsnprintf writes no terminator when the message is cut.
        out[PBK_PROBLEM_SIZE - 1] = 0;
    }
    pb->ProblemCount++;
}

// `pb` must hold no entries or lines yet, since the capacities in Parser start at 0. It is not
// cleared here, so that the path and Exists set by PbkLoad remain.
DWORD PbkParseText(const char* text, DWORD length, Phonebook* pb)
{
    Parser ps = {};
    ps.Pb = pb;
    ps.Kind = SEC_NONE;
    pb->Devices = 1;   // unless [rassim] says otherwise
    DWORD pos = 0;
    // A UTF-8 byte order mark would otherwise stand before the first '[' and hide that header.
    if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;
    int lineNo = 0;
    while (pos < length) {
        DWORD start = pos;
        // A zero byte ends a line too, so no span contains one and a stored field's strlen equals
        // its span's length. \r\n counts as one line end, which keeps the line numbers right.
        while (pos < length && text[pos] != '\n' && text[pos] != '\r' && text[pos] != 0)
            pos++;
        Span line = { text + start, pos - start };
        if (pos < length && text[pos] == '\r' && pos + 1 < length && text[pos + 1] == '\n')
            pos++;
        pos++;
        lineNo++;
        if (!ParseLine(&ps, line, lineNo))
            return ERROR_NOT_ENOUGH_MEMORY;
    }
    return 0;
}

// Clears `pb` without freeing, so an earlier parse in it must go through PbkFree first.
DWORD PbkParse(const char* text, DWORD length, Phonebook* pb)
{
    memset(pb, 0, sizeof *pb);
    pb->Exists = 1;
    return PbkParseText(text, length, pb);
}

// Resetting the pointers and counts makes a second call harmless and lets later lookups find
// nothing. The path and the problems stay readable.
void PbkFree(Phonebook* pb)
{
    if (pb->Entries)
        HeapFree(GetProcessHeap(), 0, pb->Entries);
    if (pb->Lines)
        HeapFree(GetProcessHeap(), 0, pb->Lines);
    pb->Entries = NULL;
    pb->Lines = NULL;
    pb->EntryCount = 0;
    pb->LineCount = 0;
}

// The result points into Entries and is valid until PbkFree. OpenSection refuses names that differ
// only in case, so at most one entry matches.
const PbkEntry* PbkFindEntry(const Phonebook* pb, const char* name)
{
    for (int i = 0; i < pb->EntryCount; i++)
        if (_stricmp(pb->Entries[i].Name, name) == 0)
            return &pb->Entries[i];
    return NULL;
}

// From " 12 ; ;34" the first call gives "12" and leaves the cursor at the ';', the second gives
// "34", the third returns 0. The cursor moves on before the length is judged, so a caller can
// continue after -1.
int PbkNextAlternate(const char** cursor, char* number, DWORD size)
{
    const char* p = *cursor;
    for (;;) {
        while (*p == ';' || IsBlank(*p))
            p++;
        if (!*p) {
            *cursor = p;
            return 0;
        }
        const char* start = p;
        while (*p && *p != ';')
            p++;
        Span item = Trim(Span{ start, (DWORD)(p - start) });
        *cursor = p;
        if (item.Length == 0)
            continue;
        return Store(number, size, item) ? 1 : -1;
    }
}

const PbkLine* PbkMatchLine(const Phonebook* pb, const char* dialed)
{
    size_t dialedLength = strlen(dialed);
    const PbkLine* best = NULL;
    size_t bestLength = 0;
    for (int i = 0; i < pb->LineCount; i++) {
        const PbkLine* line = &pb->Lines[i];
        size_t n = strlen(line->Number);
        // Skips an empty number, which would match everything, one longer than the dialed text,
        // and one no longer than the best so far.
        if (n == 0 || n > dialedLength || n <= bestLength)
            continue;
        // Compares the tail: for "5551234" and the line "1234" it starts at 7 - 4 = 3 and matches;
        // a line "34" matches too but loses to the longer one.
        if (_stricmp(dialed + dialedLength - n, line->Number) == 0) {
            best = line;
            bestLength = n;
        }
    }
    return best;
}
