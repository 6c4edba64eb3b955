// Where the command line's texts go: the caller's standard output or error when it was redirected
// to a file, a pipe or a device such as NUL (as the program's code page bytes), else the console
// of the parent process (attached, written as Unicode so that the console's own code page does not
// matter). Without either, errors are shown in a message box and other texts are dropped.
#pragma once
#include <windows.h>

// Writes `text` (the program's code page; "\n" line ends) to standard output.
void PrintOut(const char* text);
// Writes a one-line error to standard error, or shows it in a message box when there is no
// console and no redirected output.
void PrintError(const char* text);
