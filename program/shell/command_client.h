// The copy of orvanta.exe started with command-line arguments: it hands the command to the running
// copy (starting the program first for /dial), prints the answer and ends with its result.
#pragma once
#include <windows.h>

// Carries out the process's command line. -1 when there is no argument at all (the program then
// starts as usual); otherwise the exit code (CommandResult).
int CommandLineMain();
