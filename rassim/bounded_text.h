// Bounded copies and lengths of texts in fixed fields, used wherever rassim copies a caller's or
// a file's text. Plain C on char buffers, shared by the phonebook parser's native build.
#pragma once
#include <windows.h>

// Bounded copy: at most size - 1 bytes of `src`, always terminated. Returns 1 when all of it fit.
int RsCopy(char* dst, DWORD size, const char* src);

// Length of a text in a fixed field of `size` bytes, or -1 when the field holds no terminator.
int RsFieldLength(const char* field, DWORD size);
