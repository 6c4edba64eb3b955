// The corrupted store of the hostile-store tests and the check of what the program left of it
// (see hostile_store.h). The rules of the check are written out here from the stored forms, not
// taken from the program's readers; only the value texts and the older password form, whose
// readers are tested on their own, are converted with the program's functions.
#include "support/hostile_store.h"
#include "common/records.h"
#include "formats/orvanta1.h"
#include "program/store/password.h"
#include <wincrypt.h>
#include <stdio.h>
#include <string.h>
#include <random>

namespace {

// WriteHostileStore deletes this whole tree under HKEY_CURRENT_USER before it fills it, so
// anything the current user's hive held there is lost.
const char* const kProgramPath = "Software\\Menkor\\Orvanta";
// This array and the next two are indexed together by list number, so their entries must stay in
// the same order as the LIST_ constants; LIST_TIMERS in particular has to select "Timers".
const char* const kListKeys[LIST_KINDS] = {"LogRecords", "RunApplications", "Timers"};
const char* const kListPrefixes[LIST_KINDS] = {"rec", "RunApp", "Timer"};
const DWORD kListSizes[LIST_KINDS] = {sizeof(LogRecord), sizeof(AppRecord), sizeof(TimerRecord)};
// The size counts the terminator: ReadableText accepts a phone text of up to 128 characters and
// refuses 129.
const DWORD kPhoneSlot = 129;

// The order carries meaning. IsDwordForm takes the forms up to F_POSITION as numbers, so a new
// number form belongs before F_POSITION and a new text form after it.
enum Form {
    F_DWORD,     // REG_DWORD kept as read
    F_COUNTER,   // REG_DWORD that the calendar roll-over may clear
    F_TIMEOUT,   // REG_DWORD raised to 1000
    F_FREE_FROM_TO, F_WEEKEND_ON, F_NIGHT_ON,   // switches cleared by the values they depend on
    F_DATE,      // global date value: today's after the run
    F_POSITION,  // window corner: on the screen after the run
    F_TEXT, F_MODE, F_SYMBOL, F_PASSWORD, F_RATE, F_TIME,
};

// One row drives both sides: HostileValue picks its damage from Form and Size, and the check takes
// from Default or Text what a value that cannot be read must turn into. Text must not be NULL for
// F_TEXT, F_MODE and F_SYMBOL, because the check assigns it to a std::string.
struct Catalogued {
    const char* Name;
    Form Form;
    DWORD Size;          // field size of a text
    DWORD Default;       // value of a new record or the global default
    const char* Text;    // default of a text
};

// The row order decides which random numbers a value gets. Inserting or moving a row changes the
// rest of the store that a given seed produces.
const Catalogued kProgramValues[] = {
    {"FirstWeekDay", F_DWORD, 4, 1, NULL},       {"CurrentDay", F_DATE, 4, 0, NULL},
    {"CurrentDayOfWeek", F_DATE, 4, 0, NULL},    {"CurrentMonth", F_DATE, 4, 0, NULL},
    {"CurrentYear", F_DATE, 4, 0, NULL},         {"AlwaysTop", F_DWORD, 4, 0, NULL},
    {"StatusLine", F_DWORD, 4, 1, NULL},         {"Customize", F_DWORD, 4, 1, NULL},
    {"XPos", F_POSITION, 4, 0, NULL},            {"YPos", F_POSITION, 4, 0, NULL},
    {"ConfirmHungup", F_DWORD, 4, 1, NULL},
};

// "LogRecords" and "RunApplications" are numbers here and also names of list subkeys. The registry
// keeps values and subkeys apart, so the two do not collide.
const Catalogued kEntryValues[] = {
    {"UserName", F_TEXT, 257, 0, ""},            {"UserPassword", F_PASSWORD, 257, 0, ""},
    {"Domain", F_TEXT, 16, 0, ""},               {"DialingMode", F_MODE, 3, 0, " "},
    {"Prefix", F_TEXT, 17, 0, ""},               {"Timeout", F_TIMEOUT, 4, 1000, NULL},
    {"MinimumRate", F_RATE, 32, 0, NULL},        {"FreeHours", F_TIME, 32, 0, NULL},
    {"DayFreeHours", F_COUNTER, 4, 0, NULL},     {"NightFreeHours", F_COUNTER, 4, 0, NULL},
    {"WeekendFreeHours", F_COUNTER, 4, 0, NULL}, {"HoursForMinimumRate", F_DWORD, 4, 0, NULL},
    {"FreeHoursFromTo", F_FREE_FROM_TO, 4, 0, NULL},
    {"StartFreeHours", F_TIME, 32, 0, NULL},     {"EndFreeHours", F_TIME, 32, 0, NULL},
    {"DayRate", F_RATE, 32, 0, NULL},            {"NightRate", F_RATE, 32, 0, NULL},
    {"WeekendRate", F_RATE, 32, 0, NULL},        {"CurrencySymbol", F_SYMBOL, 8, 0, "$"},
    {"EnableWeekendRate", F_WEEKEND_ON, 4, 0, NULL},
    {"StartDayRate", F_TIME, 32, 0, NULL},       {"EndDayRate", F_TIME, 32, 0, NULL},
    {"EnableNightRate", F_NIGHT_ON, 4, 0, NULL},
    {"DayCounter", F_COUNTER, 4, 0, NULL},       {"NightCounter", F_COUNTER, 4, 0, NULL},
    {"WeekendCounter", F_COUNTER, 4, 0, NULL},   {"TodayDayCounter", F_COUNTER, 4, 0, NULL},
    {"TodayNightCounter", F_COUNTER, 4, 0, NULL}, {"TodayWeekendCounter", F_COUNTER, 4, 0, NULL},
    {"WeekDayCounter", F_COUNTER, 4, 0, NULL},   {"WeekNightCounter", F_COUNTER, 4, 0, NULL},
    {"WeekWeekendCounter", F_COUNTER, 4, 0, NULL}, {"MonthCost", F_COUNTER, 4, 0, NULL},
    {"HungUpOnExit", F_DWORD, 4, 1, NULL},       {"LogRecords", F_DWORD, 4, 0, NULL},
    {"CopiIPToClipboard", F_DWORD, 4, 0, NULL},  {"Autodial", F_DWORD, 4, 0, NULL},
    {"RestoreConnection", F_DWORD, 4, 0, NULL},  {"AutoRedile", F_DWORD, 4, 0, NULL},
    {"RedileAfter", F_DWORD, 4, 10000, NULL},    {"EmulateBussy", F_DWORD, 4, 0, NULL},
    {"DialingPeriod", F_DWORD, 4, 40000, NULL},  {"UseSound", F_DWORD, 4, 0, NULL},
    {"RunApplications", F_DWORD, 4, 0, NULL},    {"UseTimers", F_DWORD, 4, 0, NULL},
    {"ShowMinutelyRates", F_DWORD, 4, 0, NULL},  {"RoundSeconds", F_DWORD, 4, 0, NULL},
};

// Values of the connection key that start-up and exit leave alone (PrevMonthStat only until a
// new month), and the names of stray values nothing of the program uses.
const char* const kUntouchedEntryValues[] = {"OpenSound", "CloseSound", "PrevMonthStat"};
// A name longer than the 255 characters that enumerations of the program take is among them: it
// sorts before the program's own names.
const std::string kLongName = "A" + std::string(299, '0');
// Several names resemble real ones. "rec000" and "Timer000" are list names put outside their
// lists, "AltPhone" has no digits and "AltPhone0000" has one too many for IsIndexed. The long name
// is held by pointer, so kLongName must stay defined above this array.
const char* const kStrayNames[] = {"Hostile Stray", "AltPhone", "rec000", "Timer000", "AltPhone0000",
                                   kLongName.c_str()};

// The standard fixes the sequence of this generator, so a seed brings back the same choices in the
// same build. The protected password bytes still differ between runs, because the Windows data
// protection salts them.
typedef std::mt19937 Rng;

// Gives 0 to n - 1, and 0 without drawing a number when n is 0. Used as a condition it sets odds:
// Below(rng, 4) is true three times in four, !Below(rng, 5) once in five.
DWORD Below(Rng& rng, DWORD n) { return n ? (DWORD)(rng() % n) : 0; }

// Printable bytes run from 0x20 to 0x7E; the others cover 0 to 255, so they can hold NULs in the
// middle of a value.
std::string RandomBytes(Rng& rng, DWORD n, bool printable)
{
    std::string s(n, '\0');
    for (DWORD i = 0; i < n; i++)
        s[i] = printable ? (char)(' ' + Below(rng, 95)) : (char)Below(rng, 256);
    return s;
}

// Copies the number in memory order, which on Windows is the little-endian order of REG_DWORD: 1
// becomes 01 00 00 00.
std::string Dword(DWORD v) { return std::string((const char*)&v, 4); }
// The terminator becomes part of the string's size, since Put stores exactly Bytes.size() bytes:
// "ab" gives 3 bytes.
std::string Sz(const std::string& text) { return text + '\0'; }

// Encrypts for the current Windows user, so the check must run under the same account to decrypt
// it. With the UI forbidden a failure returns at once and yields an empty string. The output
// buffer belongs to the caller and is released with LocalFree.
std::string Protected(const std::string& plain)
{
    DATA_BLOB in = {(DWORD)plain.size(), (BYTE*)plain.data()};
    DATA_BLOB out = {0, NULL};
    if (!CryptProtectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::string();
    std::string blob((const char*)out.pbData, out.cbData);
    LocalFree(out.pbData);
    return blob;
}

// A value of the right type and form, as the program would have written it.
RegValue SoundValue(Rng& rng, const Catalogued& c, const SYSTEMTIME& today)
{
    RegValue v;
    char text[64];
    switch (c.Form) {
    // Three times in four the value is today's, otherwise 0 to 39. A random year is thus below
    // 1601 and makes the kept date invalid in the check, while a random day or month beside
    // today's year can give a valid date later than today.
    case F_DATE: {
        DWORD todays[] = {today.wDay, today.wDayOfWeek, today.wMonth, today.wYear};
        const char* names[] = {"CurrentDay", "CurrentDayOfWeek", "CurrentMonth", "CurrentYear"};
        DWORD value = Below(rng, 40);
        for (int i = 0; i < 4; i++)
            if (strcmp(c.Name, names[i]) == 0 && Below(rng, 4))
                value = todays[i];
        v.Type = REG_DWORD;
        v.Bytes = Dword(value);
        return v;
    }
    case F_TEXT:
        v.Type = REG_SZ;
        v.Bytes = Sz(RandomBytes(rng, Below(rng, c.Size), true));
        return v;
    // The field of 3 bytes just holds "TP" with its terminator. The check expects the first
    // character of what was read, so "TP" must come back as "T" and the empty text as the default
    // " ".
    case F_MODE: {
        const char* modes[] = {"T", "P", " ", "", "TP"};
        v.Type = REG_SZ;
        v.Bytes = Sz(modes[Below(rng, 5)]);
        return v;
    }
    // Two stored forms occur: terminated text, or exactly 8 bytes padded with NULs. "abc" gives 4
    // bytes in the first and 8 in the second; a symbol of 8 characters has no terminator at all in
    // the second.
    case F_SYMBOL: {
        std::string s = RandomBytes(rng, 1 + Below(rng, 8), true);
        v.Type = REG_SZ;
        v.Bytes = Below(rng, 2) ? Sz(s) : (s + std::string(8, '\0')).substr(0, 8);
        return v;
    }
    case F_PASSWORD: {
        // Lengths are 0 to 39, or 230 to 269 once in eight. The long ones lie on both sides of the
        // limit of 256 characters, past which LoadedPassword expects an empty password.
        std::string plain = RandomBytes(rng, Below(rng, 40) + (Below(rng, 8) ? 0 : 230), true);
        if (Below(rng, 2)) {
            v.Type = REG_BINARY;
            v.Bytes = Protected(plain);
        } else {   // the older scrambled text
            std::string stored(plain.size(), '\0');
            ScramblePassword(plain.data(), &stored[0], (DWORD)plain.size());
            v.Type = REG_SZ;
            v.Bytes = Sz(stored);
        }
        return v;
    }
    // Both separators occur, and the comma form does not pad its second number: 12 and 5 give
    // "12.05" or "12,5", which need not mean the same rate.
    case F_RATE:
        snprintf(text, sizeof text, Below(rng, 2) ? "%lu.%02lu" : "%lu,%lu", Below(rng, 1000), Below(rng, 100));
        v.Type = REG_SZ;
        v.Bytes = Sz(text);
        return v;
    // Hours go up to 29, so some texts lie past 23:59. What they load as is left to
    // ReadTimeFromString in the check.
    case F_TIME:
        snprintf(text, sizeof text, "%lu:%02lu", Below(rng, 30), Below(rng, 60));
        v.Type = REG_SZ;
        v.Bytes = Sz(text);
        return v;
    // Two draws in three take a number at an edge, such as 999 and 1000 around the lowest Timeout,
    // or 0xFFFFFFFF, which is -1 as a window corner. The rest spread over all 32 bits.
    default: {
        const DWORD usual[] = {0, 1, 2, 999, 1000, 60000, 0xFFFFFFFF, c.Default};
        v.Type = REG_DWORD;
        v.Bytes = Dword(Below(rng, 3) ? usual[Below(rng, 8)] : (DWORD)rng());
        return v;
    }
    }
}

bool IsDwordForm(Form f) { return f <= F_POSITION; }

// Any value for a catalogued name: a sound one, or one of the ways a store gets broken.
bool HostileValue(Rng& rng, const Catalogued& c, const SYSTEMTIME& today, RegValue* v)
{
    // A number has no text field, so its broken texts are measured against 16 bytes instead of its
    // Size of 4.
    DWORD textSize = IsDwordForm(c.Form) ? 16 : c.Size;
    // Three draws in ten give a sound value, and absence and the six kinds of damage take one in
    // ten each. When the result is false, *v is left as it was and the caller must not write it.
    switch (Below(rng, 10)) {
    case 0:
    case 1:
    case 2:
        *v = SoundValue(rng, c, today);
        return true;
    case 3:   // absent
        return false;
    case 4:   // a DWORD stored as text, a text stored as DWORD
        if (IsDwordForm(c.Form)) {
            v->Type = REG_SZ;
            v->Bytes = Sz(std::to_string(Below(rng, 2) ? Below(rng, 100) : (DWORD)rng()));
        } else {
            v->Type = REG_DWORD;
            v->Bytes = Dword((DWORD)rng());
        }
        return true;
    case 5:   // REG_DWORD of another size
        v->Type = REG_DWORD;
        // The sizes are 0 to 3 or 5 to 16, not 4, so ReadableDword refuses all of these and the
        // default is expected.
        v->Bytes = RandomBytes(rng, Below(rng, 2) ? Below(rng, 4) : 5 + Below(rng, 12), false);
        return true;
    case 6:   // text without terminator, up to and beyond the field
        // For a field of 129 bytes this gives 1 to 132 bytes. Up to 128 still count as readable
        // although no terminator was written; from 129 on the default is expected.
        v->Type = REG_SZ;
        v->Bytes = RandomBytes(rng, 1 + Below(rng, textSize + 4), Below(rng, 2) != 0);
        // A NUL among the random bytes would end the text early and turn it into a terminated one.
        for (char& ch : v->Bytes)
            if (!ch)
                ch = 'x';
        return true;
    case 7:   // oversize binary
        v->Type = REG_BINARY;
        // The large sizes, 1000 to 5999, lie on both sides of the 4096 bytes up to which
        // LoadedPassword tries to decrypt a value.
        v->Bytes = RandomBytes(rng, Below(rng, 2) ? Below(rng, 64) : 1000 + Below(rng, 5000), false);
        return true;
    case 8: {   // terminated text at the edge of the field
        // Lengths run from two below the field size to one above it. A field of 129 gets 127 to
        // 130 characters: 127 and 128 fit with their terminator, 129 and 130 do not.
        DWORD length = textSize >= 2 ? textSize - 2 + Below(rng, 4) : Below(rng, 4);
        v->Type = REG_SZ;
        v->Bytes = Sz(RandomBytes(rng, length, true));
        return true;
    }
    default: {   // another type
        const DWORD types[] = {REG_EXPAND_SZ, REG_MULTI_SZ, REG_QWORD, REG_NONE, REG_BINARY, 0x7777};
        v->Type = types[Below(rng, 6)];
        // Half of these have 4 bytes, the right size for a number under the wrong type, so a
        // reader that looks at the size alone would take them.
        v->Bytes = RandomBytes(rng, Below(rng, 2) ? 4 : Below(rng, 80), false);
        return true;
    }
    }
}

// A phone number value: mostly a number (sometimes marked, sometimes at the slot's edge).
RegValue PhoneValue(Rng& rng, const SYSTEMTIME& today)
{
    RegValue v;
    DWORD kind = Below(rng, 6);
    if (kind < 3) {
        // Just 40 different numbers exist, so one phone often occurs twice in a store, also once
        // marked and once unmarked. PhoneKey treats such a pair as the same number.
        std::string number = std::to_string(5550000 + Below(rng, 40));
        if (kind == 1)
            number += " Disabled";
        // Gives 127 to 130 digits; 128 is the longest that still fits the slot with its
        // terminator.
        if (kind == 2)
            number = std::string(kPhoneSlot - 2 + Below(rng, 4), '7');
        v.Type = REG_SZ;
        v.Bytes = Sz(number);
        return v;
    }
    static const Catalogued phone = {"AltPhone", F_TEXT, kPhoneSlot, 0, ""};
    // The caller writes the result in any case, so an absent value becomes an empty text here.
    // Gaps in the numbering come from ListIndexes alone.
    if (!HostileValue(rng, phone, today, &v)) {
        v.Type = REG_SZ;
        v.Bytes = Sz("");
    }
    return v;
}

// A list record value: its own size and type mostly, random bytes (timers also with sensible
// kinds and times), or a wrong size or type.
RegValue ListValue(Rng& rng, int list)
{
    RegValue v;
    DWORD size = kListSizes[list];
    // Six in ten have the right size and type, three a wrong size and one a wrong type. For timers
    // half of the well-sized ones also get sensible fields.
    DWORD kind = Below(rng, 10);
    v.Type = REG_BINARY;
    if (kind < 6) {
        v.Bytes = RandomBytes(rng, size, false);
        if (list == LIST_TIMERS && kind < 3) {
            TimerRecord r = {};
            memcpy(&r, v.Bytes.data(), sizeof r);
            // Sets one bit from 1 to 6 and leaves bit 0 to chance: a draw of 2 gives 8, or 9 with
            // bit 0. Fields not set here keep their random bytes.
            r.TimerFlags = (1u << (1 + Below(rng, 6))) | Below(rng, 2);
            r.TimerTime = Below(rng, 2) ? Below(rng, 86400000) : Below(rng, 5);
            r.WeekdayMask = Below(rng, 128);
            v.Bytes.assign((const char*)&r, sizeof r);
        }
    } else if (kind < 9) {
        // The sizes next to the record's own and its triple catch a reader that tests for a
        // minimum, or for a multiple, instead of equality.
        const DWORD sizes[] = {0, 1, 4, size - 1, size + 1, size * 3};
        v.Bytes = RandomBytes(rng, sizes[Below(rng, 6)], false);
    } else {
        v.Type = Below(rng, 2) ? REG_SZ : REG_DWORD;
        // Half of these have exactly the record's size, so that the type is the one thing wrong
        // with them.
        v.Bytes = RandomBytes(rng, Below(rng, 2) ? 4 : size, false);
    }
    return v;
}

// Above 999 the hundreds place runs past '9' in the character table: 1000 gives ":00" and 1002
// gives ":02". IsIndexed and the index computed in CheckPhones follow the same rule and must
// change together with this.
std::string IndexedName(const char* prefix, DWORD n)
{
    char name[64];
    snprintf(name, sizeof name, "%s%c%c%c", prefix, (char)('0' + n / 100), (char)('0' + n % 100 / 10),
             (char)('0' + n % 10));
    return name;
}

// Indexes of a numbered list: mostly from 0 with gaps now and then, and stray far ones.
std::vector<DWORD> ListIndexes(Rng& rng)
{
    // The indexes rise without repeating. Three entries with a gap before the second give 0, 2, 3;
    // a gap before the first makes the list start at 1, so a reader that stops at the first
    // missing index finds nothing.
    std::vector<DWORD> indexes;
    DWORD count = Below(rng, 6);
    DWORD next = 0;
    for (DWORD i = 0; i < count; i++) {
        if (!Below(rng, 5))
            next++;   // a gap
        indexes.push_back(next++);
    }
    if (!Below(rng, 4))
        indexes.push_back(Below(rng, 2) ? 999 : 1000 + Below(rng, 3));
    return indexes;
}

// The result is not looked at: WriteHostileStore reads the keys back afterwards, so the check
// starts from what the registry really took.
void Put(HKEY key, const std::string& name, const RegValue& v)
{
    RegSetValueExA(key, name.c_str(), 0, v.Type, (const BYTE*)v.Bytes.data(), (DWORD)v.Bytes.size());
}

// Opens the key if it exists already. The caller closes the handle; NULL means failure.
HKEY Create(HKEY parent, const char* path)
{
    HKEY key = NULL;
    if (RegCreateKeyExA(parent, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL) != ERROR_SUCCESS)
        return NULL;
    return key;
}

// Asks for read access alone, so the check cannot alter the store it judges. The caller closes the
// handle.
HKEY Open(HKEY parent, const char* path)
{
    HKEY key = NULL;
    if (RegOpenKeyExA(parent, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return NULL;
    return key;
}

// RegDeleteKeyA refuses a key that still has subkeys, so the children go first. The enumeration
// stays at index 0 because each deletion moves the remaining children down by one.
void DeleteTree(HKEY parent, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char child[256];
        for (;;) {
            DWORD length = sizeof child;
            if (RegEnumKeyExA(key, 0, child, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
                break;
            DeleteTree(key, child);
        }
        RegCloseKey(key);
    }
    RegDeleteKeyA(parent, name);
}

// ---- the check ----

struct Problems {
    // One line per finding. The checks carry on after adding one, so a single run reports all of
    // them, and an empty text means success.
    std::string Text;
    void Add(const char* where, const std::string& name, const std::string& what)
    {
        Text += std::string(where) + " \"" + name + "\": " + what + "\n";
    }
};

// Returns a pointer into the map, valid as long as the map is. NULL stands for an absent value,
// which ReadableDword, ReadableText, IsSz, Describe and LoadedPassword accept.
const RegValue* Find(const RegValues& values, const std::string& name)
{
    auto it = values.find(name);
    return it == values.end() ? NULL : &it->second;
}

// *value stays untouched when the stored value is refused. The callers rely on this: they put the
// default in first and keep it if the read fails.
bool ReadableDword(const RegValue* v, DWORD* value)
{
    if (!v || v->Type != REG_DWORD || v->Bytes.size() != 4)
        return false;
    memcpy(value, v->Bytes.data(), 4);
    return true;
}

// A REG_SZ that a field of `size` bytes takes: at most size + 1 bytes stored (a terminator the
// registry adds), and the text before the first NUL shorter than the field.
bool ReadableText(const RegValue* v, DWORD size, std::string* text)
{
    // With a field of 16, fifteen characters pass in 15 bytes, in 16 with a terminator and in 17
    // with a second one. Sixteen characters pass this line but are refused by the length test
    // below.
    if (!v || v->Type != REG_SZ || v->Bytes.size() > size + 1)
        return false;
    // The stored bytes may hold no NUL, so the search is bounded by their count.
    size_t length = strnlen(v->Bytes.data(), v->Bytes.size());
    if (length >= size)
        return false;
    *text = v->Bytes.substr(0, length);
    return true;
}

std::string Describe(const RegValue* v)
{
    if (!v)
        return "missing";
    char head[48];
    snprintf(head, sizeof head, "type %lu, %u bytes", v->Type, (unsigned)v->Bytes.size());
    std::string s = head;
    // The text is shown up to its first NUL; the byte count printed before it tells whether more
    // follows.
    if (v->Type == REG_SZ)
        s += ", \"" + std::string(v->Bytes.c_str()) + "\"";
    if (v->Type == REG_DWORD && v->Bytes.size() == 4) {
        DWORD d;
        memcpy(&d, v->Bytes.data(), 4);
        s += ", " + std::to_string(d);
    }
    return s;
}

// Stricter than ReadableText: exactly one terminator and nothing behind it. A text the program
// could read but left stored without a terminator or with extra bytes therefore counts as a
// problem.
bool IsSz(const RegValue* v, const std::string& text)
{
    return v && v->Type == REG_SZ && v->Bytes == Sz(text);
}

// *ok separates a failed decryption from a password that is really empty, since both return an
// empty string.
std::string Unprotect(const std::string& blob, bool* ok)
{
    DATA_BLOB in = {(DWORD)blob.size(), (BYTE*)blob.data()};
    DATA_BLOB out = {0, NULL};
    *ok = CryptUnprotectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out) != 0;
    if (!*ok)
        return std::string();
    std::string plain((const char*)out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

// The password the program holds after reading the stored value (the record's own is empty).
std::string LoadedPassword(const RegValue* v)
{
    // A binary value above 4096 bytes falls through to ReadableText, which refuses its type, and
    // ends as an empty password like a blob that fails to decrypt or holds 257 characters or more.
    if (v && v->Type == REG_BINARY && v->Bytes.size() <= 4096) {
        bool ok;
        std::string plain = Unprotect(v->Bytes, &ok);
        return ok && plain.size() < 257 ? plain : std::string();
    }
    std::string stored;
    if (ReadableText(v, 257, &stored)) {
        std::string plain(stored.size(), '\0');
        UnscramblePassword(stored.data(), &plain[0], (DWORD)stored.size());
        return plain;
    }
    return std::string();
}

// The key under which two phones count as one: the disabled marker is cut off and letters are
// lowered. The cast keeps characters above 0x7F from reaching tolower as negative numbers.
std::string PhoneKey(std::string number)
{
    if (IsPhoneDisabled(number.c_str()))
        number.resize(number.size() - PHONE_MARKER_LEN);
    for (char& c : number)
        c = (char)tolower((unsigned char)c);
    return number;
}

// The first index character may be anything from '0' up, because IndexedName writes 1000 as ":00".
// "AltPhone:00" is accepted, "AltPhone0000" is refused for its length. The prefix is compared
// without case, as registry names are.
bool IsIndexed(const std::string& name, const char* prefix)
{
    size_t n = strlen(prefix);
    return name.size() == n + 3 && _strnicmp(name.c_str(), prefix, n) == 0 && name[n] >= '0' &&
           isdigit((unsigned char)name[n + 1]) && isdigit((unsigned char)name[n + 2]);
}

void CheckPhones(const HostileStore& w, const RegValues& after, const std::vector<std::string>& phonebook,
                 Problems* p)
{
    // The numbers the program reads: "PrimaryPhone", then AltPhone000... up to the first missing.
    std::vector<std::string> expected = phonebook;
    // An unreadable value does not end the walk; the first absent index does. With 000, 001 and
    // 003 stored, 003 is not read and its number is not expected later.
    std::vector<std::string> walk;
    if (Find(w.Entry, "PrimaryPhone"))
        walk.push_back("PrimaryPhone");
    for (DWORD i = 0; Find(w.Entry, IndexedName("AltPhone", i)); i++)
        walk.push_back(IndexedName("AltPhone", i));
    for (const std::string& name : walk) {
        std::string number;
        if (ReadableText(Find(w.Entry, name), kPhoneSlot, &number))
            expected.push_back(number);
    }
    // Runs parallel to expected, so that keys[i] can be compared while expected[i] is reported in
    // its original spelling.
    std::vector<std::string> keys;
    for (const std::string& n : expected)
        keys.push_back(PhoneKey(n));

    // The length of the unbroken run from 000. An indexed phone at or above it lies behind a gap,
    // which is reported in the loop below.
    DWORD count = 0;
    while (Find(after, IndexedName("AltPhone", count)))
        count++;
    for (auto& kv : after) {
        if (kv.first == "PrimaryPhone" || kv.first == "AltPhoneNum")
            p->Add("entry", kv.first, "older phone value left behind");
        DWORD index = 0;
        if (IsIndexed(kv.first, "AltPhone")) {
            // 8 is the length of "AltPhone". The sum undoes IndexedName also above 999: for ":02"
            // the first place counts 10, which gives 1002.
            index = (kv.first[8] - '0') * 100 + (kv.first[9] - '0') * 10 + (kv.first[10] - '0');
            if (index >= count)
                p->Add("entry", kv.first, "phone behind a gap");
        }
    }
    std::vector<std::string> stored;
    for (DWORD i = 0; i < count; i++) {
        std::string name = IndexedName("AltPhone", i), number;
        const RegValue* v = Find(after, name);
        // Readable is not enough here: the repaired value must hold the number and exactly one
        // terminator.
        if (!ReadableText(v, kPhoneSlot, &number) || v->Bytes.size() != number.size() + 1) {
            p->Add("entry", name, "unreadable phone: " + Describe(v));
            continue;
        }
        stored.push_back(PhoneKey(number));
        bool known = false;
        for (const std::string& k : keys)
            known = known || k == stored.back();
        if (!known)
            p->Add("entry", name, "a number that was never stored: \"" + number + "\"");
    }
    // Together with the search above this compares sets of numbers, not counts or order, so
    // merging duplicates passes. An empty but readable stored phone is expected to survive as
    // well.
    for (size_t i = 0; i < expected.size(); i++) {
        bool kept = false;
        for (const std::string& s : stored)
            kept = kept || s == keys[i];
        if (!kept)
            p->Add("entry", "AltPhone", "number lost: \"" + expected[i] + "\"");
    }
}

// Timers may be rewritten (once-timers that are past are removed): then the list holds only
// records of the old valid ones, at the indexes from 000 on.
void CheckList(const HostileStore& w, int list, HKEY entryKey, Problems* p)
{
    // A missing subkey counts as an empty list, so a list that was not created, or was created
    // without values, passes when it is absent afterwards.
    HKEY key = Open(entryKey, kListKeys[list]);
    RegValues after = key ? ReadAllValues(key) : RegValues();
    if (key)
        RegCloseKey(key);
    const RegValues& before = w.Lists[list];
    if (after.size() == before.size() && std::equal(after.begin(), after.end(), before.begin(),
        [](const std::pair<const std::string, RegValue>& a, const std::pair<const std::string, RegValue>& b) {
            return a.first == b.first && a.second.Type == b.second.Type && a.second.Bytes == b.second.Bytes;
        }))
        return;
    // The other two lists must match the stored ones byte for byte, including their damaged
    // records and stray names.
    if (list != LIST_TIMERS) {
        p->Add("list", kListKeys[list], "changed without a connection");
        return;
    }
    // There are as many names tried as values present, so finding them all proves that the list
    // has no gap and no other name. Of three values with one called "stray", one of Timer000 to
    // Timer002 is missing and gets reported.
    for (DWORD i = 0; i < after.size(); i++) {
        std::string name = IndexedName(kListPrefixes[list], i);
        const RegValue* v = Find(after, name);
        bool known = false;
        // A rewritten record must equal, byte for byte, an old one with a proper name, binary type
        // and the full record size. Damaged records must not come back.
        for (auto& kv : before)
            known = known || (v && kv.second.Type == REG_BINARY && kv.second.Bytes.size() == kListSizes[list] &&
                              IsIndexed(kv.first, kListPrefixes[list]) && kv.second.Bytes == v->Bytes &&
                              v->Type == REG_BINARY);
        if (!known)
            p->Add("timers", name, "rewritten list holds a record that was not a stored one: " + Describe(v));
    }
}

}  // namespace

RegValues ReadAllValues(HKEY key)
{
    RegValues values;
    // Must hold the 300 characters of kLongName. A buffer too small for a name makes RegEnumValueA
    // fail, which ends the loop and would hide the values after it.
    char name[1024];
    for (DWORD i = 0;; i++) {
        // RegEnumValueA overwrites the length with that of the name found, so it has to be set
        // again for each value.
        DWORD length = sizeof name, type = 0, size = 0;
        LONG rc = RegEnumValueA(key, i, name, &length, NULL, &type, NULL, &size);
        if (rc != ERROR_SUCCESS)
            break;
        RegValue v;
        v.Type = type;
        v.Bytes.resize(size);
        DWORD got = size;
        // The enumeration supplies type and size, this call the bytes. An empty value has no
        // buffer to point to and passes NULL; the final size is the count the query reports.
        if (RegQueryValueExA(key, name, NULL, &type, size ? (BYTE*)&v.Bytes[0] : NULL, &got) == ERROR_SUCCESS)
            v.Bytes.resize(got);
        values[name] = v;
    }
    return values;
}

// Builds the store and records it for CheckRepairedStore: it clears the old tree, writes
// catalogued values, phones, lists and strays, and then reads the keys back into *written. The
// program must run between the two calls, and both need the same entry name. It returns false when
// a key cannot be created.
bool WriteHostileStore(const char* entry, DWORD seed, const SYSTEMTIME& today, HostileStore* written)
{
    Rng rng(seed);
    *written = HostileStore();
    // Kept so that the report can name the seed that rebuilds this store.
    written->Seed = seed;
    DeleteTree(HKEY_CURRENT_USER, kProgramPath);
    HKEY program = Create(HKEY_CURRENT_USER, kProgramPath);
    HKEY entries = program ? Create(program, "Entries") : NULL;
    HKEY key = entries ? Create(entries, entry) : NULL;
    if (!key) {
        for (HKEY k : {program, entries})
            if (k)
                RegCloseKey(k);
        return false;
    }
    RegValue v;
    for (const Catalogued& c : kProgramValues)
        if (HostileValue(rng, c, today, &v))
            Put(program, c.Name, v);
    for (const Catalogued& c : kEntryValues)
        if (HostileValue(rng, c, today, &v))
            Put(key, c.Name, v);
    static const Catalogued sound = {"Sound", F_TEXT, 512, 0, ""};
    // These two are not in the catalogue, because the check wants them unchanged whatever they
    // hold and not replaced by a default.
    for (const char* name : {"OpenSound", "CloseSound"})
        if (HostileValue(rng, sound, today, &v))
            Put(key, name, v);
    if (Below(rng, 2)) {
        v.Type = Below(rng, 4) ? REG_BINARY : REG_SZ;
        // Half of these have the size of the real structure, the others 0 to 119 bytes; the type
        // is wrong once in four.
        v.Bytes = RandomBytes(rng, Below(rng, 2) ? sizeof(PrevMonthStat) : Below(rng, 120), false);
        Put(key, "PrevMonthStat", v);
    }

    if (Below(rng, 2))
        Put(key, "PrimaryPhone", PhoneValue(rng, today));
    if (Below(rng, 3) == 0) {
        v.Type = Below(rng, 2) ? REG_DWORD : REG_SZ;
        v.Bytes = RandomBytes(rng, 4, false);
        Put(key, "AltPhoneNum", v);
    }
    for (DWORD i : ListIndexes(rng))
        Put(key, IndexedName("AltPhone", i), PhoneValue(rng, today));

    for (int list = 0; list < LIST_KINDS; list++) {
        // One list in four gets no subkey at all. Its entry in written->Lists stays empty and
        // ListExists stays false.
        if (!Below(rng, 4))
            continue;
        HKEY sub = Create(key, kListKeys[list]);
        if (!sub)
            continue;
        for (DWORD i : ListIndexes(rng))
            Put(sub, IndexedName(kListPrefixes[list], i), ListValue(rng, list));
        // Once in six the list also gets a value whose name does not belong to it, the long one
        // among them.
        if (!Below(rng, 6))
            Put(sub, Below(rng, 2) ? "stray" : kLongName, ListValue(rng, list));
        written->Lists[list] = ReadAllValues(sub);
        written->ListExists[list] = true;
        RegCloseKey(sub);
    }

    // Stray values of names the program does not use: in the program key and the entry key.
    for (HKEY k : {program, key}) {
        const char* name = kStrayNames[Below(rng, sizeof kStrayNames / sizeof kStrayNames[0])];
        v.Type = Below(rng, 2) ? REG_BINARY : REG_SZ;
        v.Bytes = RandomBytes(rng, Below(rng, 40), false);
        Put(k, name, v);
    }

    // This has to follow the last Put, or the check would report later values as changes. The keys
    // are read back because the ANSI calls convert text through the code page and may add a
    // terminator, so the stored bytes can differ from those written.
    written->Program = ReadAllValues(program);
    written->Entry = ReadAllValues(key);
    RegCloseKey(key);
    RegCloseKey(entries);
    RegCloseKey(program);
    return true;
}

// Derives from the recorded store what the program must have left and compares it with the
// registry now. The order is date, program values, record values, untouched and stray values,
// phones, lists. `today` must be the date the program saw. An empty result means no problem;
// otherwise the text starts with the seed.
std::string CheckRepairedStore(const char* entry, const HostileStore& w, const SYSTEMTIME& today,
                               const std::vector<std::string>& phonebookNumbers, bool windowPlaced)
{
    Problems p;
    HKEY program = Open(HKEY_CURRENT_USER, kProgramPath);
    HKEY entries = program ? Open(program, "Entries") : NULL;
    HKEY key = entries ? Open(entries, entry) : NULL;
    // Without the connection key nothing else can be compared, so this is the one finding that
    // ends the check early.
    if (!key) {
        p.Add("key", entry, "the program key, \"Entries\" or the connection key is gone");
        for (HKEY k : {program, entries})
            if (k)
                RegCloseKey(k);
        return p.Text;
    }
    RegValues pa = ReadAllValues(program), ea = ReadAllValues(key);

    // The date the program kept before it looked at the clock: each stored value it could
    // read, today's for the others. A month or a year apart, the roll-over closes the month.
    DWORD kept[4] = {today.wDay, today.wDayOfWeek, today.wMonth, today.wYear};
    // Same order as kept and todays. Index 1 is the weekday, which the comparison further down
    // leaves out by its number.
    const char* dateNames[4] = {"CurrentDay", "CurrentDayOfWeek", "CurrentMonth", "CurrentYear"};
    for (int i = 0; i < 4; i++)
        ReadableDword(Find(w.Program, dateNames[i]), &kept[i]);
    // Any difference counts, earlier or later. It permits PrevMonthStat to have been rewritten.
    bool newMonth = kept[2] != today.wMonth || kept[3] != today.wYear;
    // A kept date later than today (a clock set back) stays until the local date passes it; any
    // other, and every weekday, becomes today's.
    static const BYTE kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes kDays, so an arbitrary stored number cannot read
    // outside the table. February counts 29 days in any year.
    bool keptValid = kept[3] >= 1601 && kept[3] <= 30827 && kept[2] >= 1 && kept[2] <= 12 && kept[0] >= 1 &&
                     kept[0] <= kDays[kept[2] - 1];
    // Packing year, month and day into one number makes the comparison follow the calendar: day 1
    // of month 3 gives 769 and beats day 31 of month 2 with 543. This works because a valid day
    // and month fit in 8 bits each.
    bool keptLater = keptValid && (kept[3] << 16 | kept[2] << 8 | kept[0]) >
                                      ((DWORD)today.wYear << 16 | (DWORD)today.wMonth << 8 | today.wDay);

    for (const Catalogued& c : kProgramValues) {
        const RegValue* v = Find(pa, c.Name);
        // `before` is what the program held after loading: the stored number if it was readable,
        // otherwise the default.
        DWORD value = 0, before = c.Default;
        ReadableDword(Find(w.Program, c.Name), &before);
        if (!ReadableDword(v, &value)) {
            p.Add("program", c.Name, "not a 4-byte REG_DWORD: " + Describe(v));
            continue;
        }
        if (c.Form == F_DATE) {
            DWORD todays[] = {today.wDay, today.wDayOfWeek, today.wMonth, today.wYear};
            for (int i = 0; i < 4; i++) {
                DWORD expected = keptLater && i != 1 ? kept[i] : todays[i];
                if (strcmp(c.Name, dateNames[i]) == 0 && value != expected)
                    p.Add("program", c.Name, "is " + std::to_string(value) + ", the date seen was " +
                                                 std::to_string(todays[i]) + ", expected " +
                                                 std::to_string(expected));
            }
        } else if (c.Form == F_POSITION && windowPlaced && value != before) {
            // A corner the window was placed at comes back on the screen; an unused one stays.
            int limit = GetSystemMetrics(strcmp(c.Name, "XPos") == 0 ? SM_CXSCREEN : SM_CYSCREEN);
            // The stored number is taken as signed, so 0xFFFFFFFF is -1 and counts as off the
            // screen.
            if ((LONG)value < 0 || (LONG)value >= limit)
                p.Add("program", c.Name, "off the screen: " + std::to_string((LONG)value));
        } else if (value != before) {
            p.Add("program", c.Name, "was " + std::to_string(before) + ", is " + std::to_string(value));
        }
    }

    // What the record holds after the load: every readable value, the record's own for the rest.
    std::map<std::string, DWORD> numbers;
    for (const Catalogued& c : kEntryValues) {
        DWORD value = c.Default;
        std::string text;
        const RegValue* b = Find(w.Entry, c.Name);
        if (IsDwordForm(c.Form))
            ReadableDword(b, &value);
        else if (c.Form == F_RATE && ReadableText(b, 32, &text))
            ReadRateFromString(text.c_str(), &value);
        else if (c.Form == F_TIME && ReadableText(b, 32, &text))
            ReadTimeFromString(text.c_str(), &value);
        numbers[c.Name] = value;
    }
    // The next four rules use the loaded numbers, not the stored ones. If both StartFreeHours and
    // EndFreeHours were unreadable, both are 0 and thus equal, so FreeHoursFromTo is expected as 0
    // even if 1 was stored. A Timeout of 999 becomes 1000.
    if (numbers["Timeout"] < 1000)
        numbers["Timeout"] = 1000;
    if (numbers["StartFreeHours"] == numbers["EndFreeHours"])
        numbers["FreeHoursFromTo"] = 0;
    if (numbers["WeekendRate"] == 0)
        numbers["EnableWeekendRate"] = 0;
    if (numbers["StartDayRate"] == numbers["EndDayRate"])
        numbers["EnableNightRate"] = 0;

    // WriteHostileStore does not write this value, so finding it shows that the program saved the
    // record.
    if (!IsSz(Find(ea, "EntryName"), entry))
        p.Add("entry", "EntryName", Describe(Find(ea, "EntryName")));
    for (const Catalogued& c : kEntryValues) {
        const RegValue* b = Find(w.Entry, c.Name);
        const RegValue* v = Find(ea, c.Name);
        DWORD value = 0;
        std::string text, wanted;
        char printed[32];
        switch (c.Form) {
        case F_TEXT:
            wanted = ReadableText(b, c.Size, &text) ? text : c.Text;
            if (!IsSz(v, wanted))
                p.Add("entry", c.Name, "should be \"" + wanted + "\": " + Describe(v));
            break;
        case F_MODE:
            // An empty mode is treated like an unreadable one: both fall back to the default.
            wanted = ReadableText(b, c.Size, &text) && !text.empty() ? text.substr(0, 1) : c.Text;
            if (!IsSz(v, wanted))
                p.Add("entry", c.Name, "should be \"" + wanted + "\": " + Describe(v));
            break;
        case F_SYMBOL:
            // The symbol field has no place for a terminator, so all 8 characters are allowed; the
            // 1 added lets ReadableText accept a length equal to the field size.
            wanted = ReadableText(b, c.Size + 1, &text) ? text : c.Text;
            // Eight characters are stored without a terminator; reading the text back through the
            // ANSI interface may add one.
            wanted.resize(8, '\0');
            if (!v || v->Type != REG_SZ || (v->Bytes != wanted && v->Bytes != wanted + '\0'))
                p.Add("entry", c.Name, "should be the 8 bytes of \"" + std::string(wanted.c_str()) + "\": " + Describe(v));
            break;
        // The older scrambled form must have been converted, so a value that is not binary fails
        // even when its password is right. Protected bytes differ at each encryption, which is why
        // the decrypted texts are compared. An empty password also needs a valid blob.
        case F_PASSWORD: {
            wanted = LoadedPassword(b);
            // The password counts up to its first NUL, since unscrambling may produce one inside
            // the text.
            wanted.resize(strnlen(wanted.c_str(), wanted.size()));
            bool ok = false;
            std::string plain = v && v->Type == REG_BINARY ? Unprotect(v->Bytes, &ok) : std::string();
            if (!ok || plain != wanted)
                p.Add("entry", c.Name, "not the protected password read: " + Describe(v));
            break;
        }
        // The text must be the printed form of the loaded number, not the stored spelling, so a
        // rate written with another separator or padding may come back changed.
        case F_RATE:
            PrintRateToString(numbers[c.Name], printed, 3);
            if (!IsSz(v, printed))
                p.Add("entry", c.Name, std::string("should be \"") + printed + "\": " + Describe(v));
            break;
        case F_TIME:
            PrintTimeToString(numbers[c.Name], printed, 0);
            if (!IsSz(v, printed))
                p.Add("entry", c.Name, std::string("should be \"") + printed + "\": " + Describe(v));
            break;
        default:
            if (!ReadableDword(v, &value)) {
                p.Add("entry", c.Name, "not a 4-byte REG_DWORD: " + Describe(v));
            } else if (value != numbers[c.Name] && !(c.Form == F_COUNTER && value == 0)) {
                p.Add("entry", c.Name, "should be " + std::to_string(numbers[c.Name]) + ": " + Describe(v));
            }
            break;
        }
    }

    for (const char* name : kUntouchedEntryValues) {
        const RegValue* b = Find(w.Entry, name);
        const RegValue* v = Find(ea, name);
        // Absent before and after counts as unchanged; a value that appeared or vanished does not.
        bool same = (!b && !v) || (b && v && b->Type == v->Type && b->Bytes == v->Bytes);
        // After a change of month a new statistic is accepted by its type and exact size alone;
        // its contents are not compared.
        bool newStat = strcmp(name, "PrevMonthStat") == 0 && newMonth && v && v->Type == REG_BINARY &&
                       v->Bytes.size() == sizeof(PrevMonthStat);
        if (!same && !newStat)
            p.Add("entry", name, "changed: was " + Describe(b) + ", is " + Describe(v));
    }
    for (const RegValues* values : {&w.Program, &w.Entry}) {
        // The address tells which of the two recorded sets is being looked at, and so which
        // current set belongs to it.
        const RegValues& after = values == &w.Program ? pa : ea;
        for (const char* name : kStrayNames) {
            const RegValue* b = Find(*values, name);
            const RegValue* v = Find(after, name);
            if (b && !(v && v->Type == b->Type && v->Bytes == b->Bytes))
                p.Add("stray", name, "changed: was " + Describe(b) + ", is " + Describe(v));
        }
    }
    CheckPhones(w, ea, phonebookNumbers, &p);
    for (int list = 0; list < LIST_KINDS; list++)
        CheckList(w, list, key, &p);

    // The keys stay open until here because CheckList opens its subkeys through the connection
    // key.
    RegCloseKey(key);
    RegCloseKey(entries);
    RegCloseKey(program);
    if (!p.Text.empty()) {
        char head[64];
        snprintf(head, sizeof head, "seed %lu:\n", w.Seed);
        return head + p.Text;
    }
    return std::string();
}
