// Native stand-in for the few Windows names used by the code that the fuzzers build for Linux
// (rassim's phonebook and line parsers). Only the fuzz build has this folder on its include path.
#pragma once
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

typedef unsigned long DWORD;   // 32 bits with -m32, as in the Windows build
typedef unsigned long long ULONGLONG;
typedef unsigned char BYTE;
typedef int BOOL;
typedef void* HANDLE;
static_assert(sizeof(DWORD) == 4, "the fuzzers are built with -m32");

#define MAX_PATH                260
#define NO_ERROR                0L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define HEAP_ZERO_MEMORY        0x00000008

// The process heap is the C heap, so that AddressSanitizer sees every block at its exact size.
inline HANDLE GetProcessHeap() { return (HANDLE)1; }
inline void* HeapAlloc(HANDLE, DWORD flags, size_t size)
{
    return (flags & HEAP_ZERO_MEMORY) ? calloc(1, size ? size : 1) : malloc(size ? size : 1);
}
inline void* HeapReAlloc(HANDLE, DWORD flags, void* block, size_t size)
{
    size_t old = malloc_usable_size(block);
    void* grown = realloc(block, size ? size : 1);
    if (grown && (flags & HEAP_ZERO_MEMORY) && size > old)
        memset((char*)grown + old, 0, size - old);
    return grown;
}
inline BOOL HeapFree(HANDLE, DWORD, void* block)
{
    free(block);
    return 1;
}

#define _stricmp   strcasecmp
#define _strnicmp  strncasecmp
#define _snprintf  snprintf
#define _vsnprintf vsnprintf
