// Helpers of the fuzz targets: inputs copied into heap blocks of their exact size, so that
// AddressSanitizer reports the first byte read or written beyond them, and a check that stops the
// run with the failed condition and the input's own words.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define FUZZ_CHECK(condition, ...)                                                   \
    do {                                                                             \
        if (!(condition)) {                                                          \
            fprintf(stderr, "check failed at %s:%d: %s\n  ", __FILE__, __LINE__, #condition); \
            fprintf(stderr, __VA_ARGS__);                                            \
            fprintf(stderr, "\n");                                                   \
            abort();                                                                 \
        }                                                                            \
    } while (0)

// The input as a text: its bytes up to the first NUL (or all of them) and a terminator, in a
// block of exactly that many bytes. Free with free().
inline char* ExactText(const uint8_t* data, size_t size, size_t maxLength = (size_t)-1)
{
    size_t length = strnlen((const char*)data, size);
    if (length > maxLength)
        length = maxLength;
    char* text = (char*)malloc(length + 1);
    memcpy(text, data, length);
    text[length] = 0;
    return text;
}

// The first four bytes of the input as a little-endian 32-bit value (missing bytes are 0).
inline unsigned long InputValue(const uint8_t* data, size_t size)
{
    unsigned long v = 0;
    for (size_t i = 0; i < 4 && i < size; i++)
        v |= (unsigned long)data[i] << (8 * i);
    return v;
}
