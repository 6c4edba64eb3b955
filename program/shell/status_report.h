// The text of /status: one line per connection with its state, today's and this month's online
// time, the month's cost and currency, the line it holds and its address, as an aligned table
// with the lines in use below it, or as comma-separated values. Where the service counts traffic,
// today's and this month's bytes received and sent follow as the last columns.
#pragma once
#include <windows.h>
#include "common/dynarray.h"

// Writes the report for the connections of `connections` into `out` (terminated, cut to `size`;
// nothing is written when `size` is 0); returns its length. *needed (when given) gets the length
// of the whole report. `linesUsed` of `lineCount` lines are held (the table's last line).
size_t BuildStatusReport(DynArray* connections, DWORD linesUsed, DWORD lineCount, BOOL csv, char* out,
                         size_t size, size_t* needed = NULL);
// The same, cut, when the report is longer than `size` − 1, after its last whole line; *complete
// says whether it was whole.
size_t BuildWholeStatusReport(DynArray* connections, DWORD linesUsed, DWORD lineCount, BOOL csv, char* out,
                              size_t size, BOOL* complete);
