// Output of the command line to a redirected handle or the parent's console.
#include "program/shell/console_output.h"
#include "program/shell/app.h"
#include "program/shell/newer_calls.h"
#include <string.h>

// A file, a pipe, or a character device that is not a console (NUL, which a batch file's
// "2>nul" gives, or a serial port).
static bool IsRedirected(HANDLE h)
{
    if (!h || h == INVALID_HANDLE_VALUE)
        return false;
    DWORD type = GetFileType(h);
    DWORD mode;
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || (type == FILE_TYPE_CHAR && !GetConsoleMode(h, &mode));
}

// The console of the parent process, attached once. A program that already has one (ERROR_ACCESS_
// DENIED) keeps it.
static HANDLE ConsoleOutput()
{
    static HANDLE console = INVALID_HANDLE_VALUE;
    static bool tried;
    if (!tried) {
        tried = true;
        if (AttachParentConsole() || GetLastError() == ERROR_ACCESS_DENIED)
            console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  NULL, OPEN_EXISTING, 0, NULL);
    }
    return console;
}

// Writes the text with "\r\n" line ends. 0 when there is nowhere to write it.
static int Write(DWORD which, const char* text)
{
    HANDLE h = GetStdHandle(which);
    if (IsRedirected(h)) {
        DWORD written;
        for (const char* p = text; *p;) {
            const char* end = strchr(p, '\n');
            size_t n = end ? (size_t)(end - p) : strlen(p);
            WriteFile(h, p, (DWORD)n, &written, NULL);
            if (!end)
                break;
            WriteFile(h, "\r\n", 2, &written, NULL);
            p = end + 1;
        }
        return 1;
    }
    HANDLE console = ConsoleOutput();
    if (console == INVALID_HANDLE_VALUE)
        return 0;
    for (const char* p = text; *p;) {
        const char* end = strchr(p, '\n');
        int n = end ? (int)(end - p) : (int)strlen(p);
        WCHAR wide[1024];
        while (n > 0) {
            // A piece of at most 512 bytes: one byte of the code page is one UTF-16 unit.
            int piece = n < 512 ? n : 512;
            int units = MultiByteToWideChar(CP_ACP, 0, p, piece, wide, 1024);
            DWORD written;
            WriteConsoleW(console, wide, (DWORD)units, &written, NULL);
            p += piece;
            n -= piece;
        }
        if (!end)
            break;
        DWORD written;
        WriteConsoleW(console, L"\r\n", 2, &written, NULL);
        p = end + 1;
    }
    return 1;
}

void PrintOut(const char* text)
{
    Write(STD_OUTPUT_HANDLE, text);
}

void PrintError(const char* text)
{
    char line[1024];
    lstrcpynA(line, text, sizeof line - 1);
    size_t n = strlen(line);
    if (n == 0 || line[n - 1] != '\n')
        lstrcatA(line, "\n");
    if (!Write(STD_ERROR_HANDLE, line))
        MessageBoxA(NULL, text, Text(3), MB_ICONERROR);
}
