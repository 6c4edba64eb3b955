// The built program on a corrupted store: seeded rounds, each a program key and connection key
// of random types, sizes and bytes (tests/support/hostile_store.h) on the real registry of the
// prefix; the program is started on rassim and told to exit. It must start, exit normally, leave
// every value in its stored form with what it could read, and keep what nothing repairs; a load
// of the result by the program's own store code then repairs nothing.
// ORVANTA_STORE_SEED and ORVANTA_STORE_E2E_ROUNDS choose the rounds (defaults below).
#include <gtest/gtest.h>
#include <stdlib.h>
#include "e2e/program_driver.h"
#include "support/hostile_store.h"
#include "common/messages.h"
#include "common/entry_rules.h"
#include "program/shell/app.h"
#include "program/store/registry.h"
#include "program/store/entry_settings.h"
#include "program/store/entry_phones.h"

namespace {

const char* const kEntry = "Hostile";

DWORD EnvNumber(const char* name, DWORD fallback)
{
    char text[32];
    DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
    return n > 0 && n < sizeof text ? strtoul(text, NULL, 10) : fallback;
}

std::vector<std::string>& Repairs()
{
    static std::vector<std::string> names;
    return names;
}
void RecordRepair(const char* name, DWORD, const void*, DWORD) { Repairs().push_back(name); }

// The names of the values that the program's own load of the store writes back.
std::string RepairsOfALoad()
{
    Repairs().clear();
    g_RegistryWriteObserver = RecordRepair;
    OpenStore();
    DynClear(&g_Connections);
    NewConnectionEntry(&g_Connections, kEntry);
    if (OpenEntryKeyFor(EntryAt(0))) {
        LoadEntrySettings(0);
        LoadEntryPhones(0);
    }
    g_RegistryWriteObserver = NULL;
    CloseStore();
    DynClear(&g_Connections);
    std::string names;
    for (const std::string& n : Repairs())
        names += n + " ";
    return names;
}

class HostileStoreE2E : public RassimRunTest {
protected:
    HostileStoreE2E() : RassimRunTest("hostile", "tests/fixtures/e2e/hostile.pbk", {}) {}
    // The program is ended by the test itself, or killed: a box nobody answered keeps it running.
    void TearDown() override
    {
        KillProgram(program);
        DeleteProgramKey();
    }
    // Starts the program, waits until its start-up has finished (answering the message of a
    // new year), tells it to exit and waits for its end, answering any message box meanwhile.
    // Returns its exit code, or a text saying where it stopped.
    std::string StartAndExit()
    {
        Launch();
        if (!program.Started)
            return "not started";
        HWND window = NULL, answered = NULL;
        bool exitSent = false;
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 20000) {
            DWORD code = WaitExit(program, 10);
            if (code != STILL_ACTIVE)
                return exitSent ? std::to_string(code) : "ended by itself with " + std::to_string(code);
            HWND box = WaitMessageBox(program.Process.dwProcessId, 1, nullptr, nullptr);
            if (box) {
                AnswerMessageBox(box);
                if (box != answered)
                    boxes++;
                answered = box;
                continue;
            }
            if (!window)
                window = FindWindowA("MenkorOrvanta", NULL);
            DWORD_PTR result;
            if (window && !exitSent && SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result)) {
                PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
                exitSent = true;
            }
        }
        return window ? "did not exit" : "no main window";
    }

    DWORD boxes = 0;   // message boxes answered (a new year's)
};

}  // namespace

TEST_F(HostileStoreE2E, ProgramStartsAndExitsOnACorruptedStoreAndRepairsIt)
{
    const DWORD seed = EnvNumber("ORVANTA_STORE_SEED", 20261222);
    const DWORD rounds = EnvNumber("ORVANTA_STORE_E2E_ROUNDS", 25);
    DWORD t0 = GetTickCount();
    for (DWORD round = 0; round < rounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round) + " of ORVANTA_STORE_SEED=" + std::to_string(seed));
        SYSTEMTIME today;
        GetLocalTime(&today);
        HostileStore written;
        ASSERT_TRUE(WriteHostileStore(kEntry, seed + round, today, &written));
        ASSERT_EQ("1", StartAndExit()) << "seed " << seed + round;
        KillProgram(program);
        ASSERT_EQ("", CheckRepairedStore(kEntry, written, today, {"5551000"}, true));
        ASSERT_EQ("", RepairsOfALoad()) << "a load after the run repaired these; seed " << seed + round;
    }
    DWORD ms = GetTickCount() - t0;
    printf("corrupted store end to end: %lu rounds from seed %lu in %lu ms (%lu ms a round), %lu message boxes\n",
           rounds, seed, ms, rounds ? ms / rounds : 0, boxes);
}
