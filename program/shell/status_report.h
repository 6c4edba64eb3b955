// The text of /status: one line per connection with its state, today's and this month's online
// time, the month's cost and currency, the line it holds and its address, as an aligned table
// with the lines in use below it, or as comma-separated values.
#pragma once
#include <windows.h>
#include "common/dynarray.h"

// Writes the report for the connections of `connections` into `out` (terminated, cut to `size`);
// returns its length. `linesUsed` of `lineCount` lines are held (the table's last line).
size_t BuildStatusReport(DynArray* connections, DWORD linesUsed, DWORD lineCount, BOOL csv, char* out,
                         size_t size);
