// Fixture of the tariff tests: connections and rows in the program's arrays, a simulated clock,
// a window that collects MSG_DATE_CHANGED, and the once-a-second work of the tick handler (each
// accounting step reported to the engine's view, as the engine's tick does). The view is a
// silent one that records the notices; the shell is not started (the few tests of what the
// rows show install the shell's view themselves; they belong with the shell's tests).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "fakes.h"
#include "program/shell/app.h"
#include "program/tariff/accounting.h"
#include "program/tariff/calendar.h"
#include "program/engine/view.h"
#include "common/timesource.h"

// A notice of the engine as the fixture's view recorded it, its text put together.
struct YearMessage {
    NoticeKind Kind;
    LONG Index;
    std::string Text;
    bool AllRolledOver;   // every connection's today counters were already cleared
};

class TariffTest : public ::testing::Test {
protected:
    std::vector<DWORD> dateMessages;        // wParam of every MSG_DATE_CHANGED handled
    static std::vector<YearMessage> yearMessages;
    bool pumpDates = true;                   // RunSeconds hands date changes to RollOverCounters

    void SetUp() override;
    void TearDown() override;

    // A connection with its display row; settings as a new record has them (rates 0).
    ConnectionEntry* AddConnection(const char* name);
    // Simulated local time at `tick`, clock synchronised, the date taken as today's.
    void StartClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                    WORD ms = 0, DWORD tick = 5000000);
    static SYSTEMTIME LocalNow();
    static DWORD Ms(DWORD hour, DWORD minute, DWORD second = 0, DWORD ms = 0)
    {
        return ((hour * 60 + minute) * 60 + second) * 1000 + ms;
    }
    void Connect(LONG index);
    void HangUp(LONG index);
    // One pass of the once-a-second work at the current simulated tick.
    void OnceASecond();
    // n steps of the clock by `stepMs`, each followed by the once-a-second work.
    void RunSeconds(DWORD n, DWORD stepMs = 1000);
    // Hands posted MSG_DATE_CHANGED to RollOverCounters, as the message loop does.
    void PumpDateMessages();

private:
    HWND window_ = NULL;
    static void RecordNotice(const EngineNotice* notice);
};
