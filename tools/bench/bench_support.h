// What the bench drivers share: the phonebook of the simulated service, the two subjects (the
// program and the floor), their start and stop, and the median of a set of figures.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "e2e/program_driver.h"

struct Subject {
    std::string Exe, Class, Env;
    bool Floor;
};

// A phonebook of n entries in `folder`; the first, "Entry 001", connects at once.
std::string BenchPhonebook(const std::string& folder, int n);
// The environment of the program on that phonebook and the store file `lines`.
std::string BenchEnvironment(const std::string& phonebook, const std::string& lines);
Subject ProgramSubject(const std::string& env);
Subject FloorSubject();
// The first top-level window of the class, waiting up to timeoutMs; null after the time-out.
HWND WaitWindow(const char* cls, DWORD timeoutMs);
// Ends the subject as a user would (Exit, or closing the floor), killing it after 15 s.
void StopSubject(const Subject& s, ProgramRun& run);
double Median(std::vector<double> v);
