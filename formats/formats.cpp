// orvanta1: conversions between the stored units (milliseconds, millionths of a currency unit)
// and their texts. Registry values, dialog fields and log lines all go through these functions,
// so the same value always has the same text. No state, no allocation, no window or registry.
#include "formats/orvanta1.h"
#include <string.h>

static const unsigned long kRateLimit32 = 0xFFFFFFFFul / 3600;  // largest rate whose × 3600 fits
static const unsigned long kWholeUnitsCeiling = 999999;         // six characters

static int IsDigit(char c) { return c >= '0' && c <= '9'; }

static const char* SkipBlanks(const char* p)
{
    while (*p == ' ')
        p++;
    return p;
}

// Decimal value of the digits in [from, to); 0 when a character is not a digit. Unsigned 32-bit
// arithmetic without overflow check, as every stored count is read.
static int ReadDigits(const char* from, const char* to, unsigned long* value)
{
    unsigned long v = 0;
    for (const char* p = from; p < to; p++) {
        if (!IsDigit(*p))
            return 0;
        v = v * 10 + (unsigned long)(*p - '0');
    }
    *value = v;
    return 1;
}

// Writes value in decimal, at least two digits.
static char* WriteTwoDigitsAtLeast(char* out, unsigned long value)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    if (n < 2)
        digits[n++] = '0';
    while (n)
        *out++ = digits[--n];
    return out;
}

// The two-decimal form "###.##" with at most two leading zeros dropped (0.50, 5.00, 123.45).
// units must be below 1000.
static void WriteHundredths(char* buffer, unsigned long units, unsigned long tenths,
                            unsigned long hundredths)
{
    char text[7];
    text[0] = (char)('0' + units / 100);
    text[1] = (char)('0' + units / 10 % 10);
    text[2] = (char)('0' + units % 10);
    text[3] = '.';
    text[4] = (char)('0' + tenths);
    text[5] = (char)('0' + hundredths);
    text[6] = 0;
    const char* p = text;
    if (*p == '0') {
        p++;
        if (*p == '0')
            p++;
    }
    memcpy(buffer, p, (size_t)(text + 7 - p));
}

// Values of 1000 units and more do not fit the three integer positions of the two-decimal
// form: they are shown as whole units without decimals ("1000" ... "4294" for amounts; rates
// likewise), the decimals cut off after the usual rounding to hundredths. A rate of a million
// units per hour or more, far beyond any tariff, shows the six-character ceiling "999999".
// At most seven bytes are written, like the two-decimal form.
static void WriteWholeUnits(char* buffer, unsigned long long units)
{
    unsigned long v = units > kWholeUnitsCeiling ? kWholeUnitsCeiling : (unsigned long)units;
    char digits[8];
    int n = 0;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *buffer++ = digits[--n];
    *buffer = 0;
}

// Splits an amount given in thousandths into units, tenths and hundredths, rounding the
// hundredths up when the dropped part exceeds half of one (roundUp), and prints it.
static void PrintTwoDecimals(char* buffer, unsigned long long units, unsigned long tenths,
                             unsigned long hundredths, int roundUp)
{
    if (roundUp) {
        if (++hundredths == 10) {
            hundredths = 0;
            if (++tenths == 10) {
                tenths = 0;
                hundredths = 0;
                units++;
            }
        }
    }
    if (units >= 1000)
        WriteWholeUnits(buffer, units);
    else
        WriteHundredths(buffer, (unsigned long)units, tenths, hundredths);
}

extern "C" {

void PrintTimeToString(unsigned long ms, char* buffer, int withSeconds)
{
    if (!buffer)
        return;
    unsigned long s = ms / 1000;
    char* out = WriteTwoDigitsAtLeast(buffer, s / 3600);
    *out++ = ':';
    out = WriteTwoDigitsAtLeast(out, s % 3600 / 60);
    if (withSeconds) {
        *out++ = ':';
        out = WriteTwoDigitsAtLeast(out, s % 60);
    }
    *out = 0;
}

int ReadTimeFromString(const char* text, unsigned long* ms)
{
    if (!text || !ms)
        return 0;
    const char* p = SkipBlanks(text);
    unsigned long fields[3] = {0, 0, 0};
    for (int i = 0; i < 3; i++) {
        const char* end = strchr(p, ':');
        if (!end)
            end = p + strlen(p);
        if (!ReadDigits(p, end, &fields[i]))
            return 0;
        if (*end != ':')
            break;
        p = end + 1;  // after a third ':' nothing is looked at
    }
    *ms = (fields[0] * 3600 + fields[1] * 60 + fields[2]) * 1000;
    return 1;
}

void PrintRateToString(unsigned long rate, char* buffer, int width)
{
    (void)width;
    if (!buffer)
        return;
    // Thousandths of a currency unit per hour. The product is taken in 32 bits as stored rates
    // always were; a rate so large that it would wrap (over 1193046, above 4294 units an hour)
    // is computed in 64 bits and lands in the whole-unit form.
    unsigned long long t;
    if (rate <= kRateLimit32)
        t = (unsigned long)(rate * 3600) / 1000;
    else
        t = (unsigned long long)rate * 3600 / 1000;
    PrintTwoDecimals(buffer, t / 1000, (unsigned long)(t % 1000 / 100),
                     (unsigned long)(t % 100 / 10), t % 10 > 5);
}

int ReadRateFromString(const char* text, unsigned long* rate)
{
    if (!text || !rate)
        return 0;
    const char* separator = text + strcspn(text, ".,");
    if (separator - text > 3) {
        *rate = 0;
        return 0;
    }
    unsigned long units;
    if (!ReadDigits(SkipBlanks(text), separator, &units))
        return 0;
    unsigned long fraction = 0;  // hundredths
    if (*separator) {
        const char* decimals = separator + 1;
        size_t used = strlen(decimals);
        if (used > 3)
            used = 3;
        unsigned long digits;
        if (!ReadDigits(decimals, decimals + used, &digits))
            return 0;
        if (used == 1)
            fraction = digits * 10;
        else if (used == 2)
            fraction = digits;
        else if (used == 3)
            fraction = digits / 10 + (digits % 10 >= 5 ? 1 : 0);
    }
    // A third decimal that rounds 999.995 and above up to 1000.00 leaves the three integer
    // positions: no text of the form stands for that rate, so it would be stored as one that
    // cannot be read back. It fails like any other text outside the form.
    if (units * 100 + fraction > 99999)
        return 0;
    // d = value × 100000; the rate is d / 360 rounded half up.
    unsigned long d = (units * 100 + fraction) * 1000;
    *rate = d / 360 + ((d / 36) % 10 >= 5 ? 1 : 0);
    return 1;
}

void PrintCostToString(unsigned long amount, char* buffer)
{
    if (!buffer)
        return;
    PrintTwoDecimals(buffer, amount / 1000000, amount % 1000000 / 100000, amount % 100000 / 10000,
                     amount % 10000 > 5000);
}

void PrintNumberToString(unsigned long value, char* buffer, int minDigits)
{
    if (!buffer)
        return;
    if (minDigits < 0) {
        buffer[0] = 0;
        return;
    }
    int n = 0;
    do {
        buffer[n++] = (char)('0' + value % 10);
        value /= 10;
        minDigits--;
    } while (value || minDigits > 0);
    buffer[n] = 0;
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        char c = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = c;
    }
}

int ReadNumberFromString(const char* text, unsigned long* value)
{
    if (!text || !value)
        return 0;
    const char* p = SkipBlanks(text);
    return ReadDigits(p, p + strlen(p), value);
}

int IsPhoneDisabled(const char* phone)
{
    if (!phone)
        return 0;
    size_t n = strlen(phone);
    return n > PHONE_MARKER_LEN && strcmp(phone + n - PHONE_MARKER_LEN, PHONE_MARKER) == 0;
}

// A phone number lives in a 129-byte slot: only a number of at most 119 characters has room
// for the marker, and a longer one is left as it is rather than written past its slot.
void DisablePhone(char* phone)
{
    static const size_t kMaxMarkedNumber = 129 - 1 - PHONE_MARKER_LEN;
    if (!phone || IsPhoneDisabled(phone))
        return;
    // An empty string has no number to switch off: marked, it would be the marker alone, which
    // does not count as disabled, and every further call would append the marker again.
    size_t n = strlen(phone);
    if (n == 0 || n > kMaxMarkedNumber)
        return;
    memcpy(phone + n, PHONE_MARKER, PHONE_MARKER_LEN + 1);
}

void EnablePhone(char* phone)
{
    if (IsPhoneDisabled(phone))
        phone[strlen(phone) - PHONE_MARKER_LEN] = 0;
}

}  // extern "C"
