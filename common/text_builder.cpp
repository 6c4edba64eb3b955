// The bounded text builder (see text_builder.h).
#include "common/text_builder.h"
#include <string.h>

TextBuilder TextOver(char* buffer, size_t size)
{
    TextBuilder out = {buffer, size, 0, false};
    if (size > 0)
        buffer[0] = 0;
    return out;
}

TextBuilder TextAfter(char* buffer, size_t size)
{
    TextBuilder out = {buffer, size, 0, false};
    if (size == 0)
        return out;
    out.Length = strnlen(buffer, size);
    if (out.Length == size) {
        out.Length = size - 1;
        buffer[out.Length] = 0;
        out.Cut = true;
    }
    return out;
}

// How many of `n` characters fit, the terminator kept aside; fewer is a cut.
static size_t Fitting(TextBuilder* out, size_t n)
{
    size_t room = out->Size > out->Length + 1 ? out->Size - out->Length - 1 : 0;
    if (n > room) {
        out->Cut = true;
        return room;
    }
    return n;
}

void PutCount(TextBuilder* out, const char* text, size_t count)
{
    size_t n = text ? Fitting(out, strnlen(text, count)) : 0;
    if (n == 0)
        return;
    memcpy(out->Buffer + out->Length, text, n);
    out->Length += n;
    out->Buffer[out->Length] = 0;
}

void Put(TextBuilder* out, const char* text)
{
    PutCount(out, text, (size_t)-1);
}

void PutRepeated(TextBuilder* out, char c, size_t count)
{
    size_t n = Fitting(out, count);
    if (n == 0)
        return;
    memset(out->Buffer + out->Length, c, n);
    out->Length += n;
    out->Buffer[out->Length] = 0;
}

void PutNumber(TextBuilder* out, unsigned long value, int minDigits)
{
    char digits[3 * sizeof value];
    size_t n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    if (minDigits > 0 && (size_t)minDigits > n)
        PutRepeated(out, '0', (size_t)minDigits - n);
    char text[sizeof digits];
    for (size_t i = 0; i < n; i++)
        text[i] = digits[n - 1 - i];
    PutCount(out, text, n);
}

void PutSigned(TextBuilder* out, long value)
{
    if (value < 0) {
        Put(out, "-");
        // -(value + 1) + 1 keeps the most negative value within range.
        PutNumber(out, (unsigned long)-(value + 1) + 1);
    } else {
        PutNumber(out, (unsigned long)value);
    }
}
