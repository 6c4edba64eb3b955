// A bounded text builder over a caller's buffer: each put copies what fits, the text is always
// terminated, and Cut remembers that something did not fit. Used wherever the program and the
// settings library put a text together from parts.
#pragma once
#include <stddef.h>

struct TextBuilder {
    char*  Buffer;
    size_t Size;     // bytes of Buffer, the terminator included
    size_t Length;   // characters written; Buffer[Length] is the terminator (when Size > 0)
    bool   Cut;      // a put did not fit, or the text it continued had no terminator
};

// An empty text in `buffer` of `size` bytes. A size of 0 writes nothing: every later put that has
// a character to write is a cut.
TextBuilder TextOver(char* buffer, size_t size);

// Continues the terminated text already in `buffer`; a buffer with no terminator within `size`
// is terminated at its last byte and counts as cut.
TextBuilder TextAfter(char* buffer, size_t size);

// The text (nothing for a null pointer).
void Put(TextBuilder* out, const char* text);

// At most `count` characters of the text, fewer when it ends before them.
void PutCount(TextBuilder* out, const char* text, size_t count);

// `count` copies of the character (blanks that pad a column, for instance).
void PutRepeated(TextBuilder* out, char c, size_t count);

// The value in decimal, with leading zeros to at least `minDigits` digits.
void PutNumber(TextBuilder* out, unsigned long value, int minDigits = 0);

// The value in decimal, a minus sign before a negative one.
void PutSigned(TextBuilder* out, long value);
