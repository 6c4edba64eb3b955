// Scenario fixture of the engine tests: the program's real main window and window procedure on a
// simulated clock and the fake RAS service. Each test builds its connections, drives the program
// with clicks (UserDial, UserHangUp), RAS notices and 250 ms ticks, and compares the recorded
// timeline of private messages, RAS calls and beeps with the one it expects.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "support/fake_ras.h"
#include "program/engine/view.h"
#include "program/shell/app.h"

typedef std::vector<std::string> Timeline;

struct ConnectionSetup {
    const char* Name;
    std::vector<std::string> Phones;
    std::function<void(ConnectionEntry*)> Options;   // may be empty
};

// A notice or question of the engine as the recording view took it, its text put together.
struct ToldNotice {
    NoticeKind Kind;
    LONG Index;
    DWORD Threshold;
    int TextId;
    std::string Text;
};
// What the engine told or asked since the scenario's SetUp; every question is answered no.
extern std::vector<ToldNotice> g_told;

class Scenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Appends a connection with the creation defaults and the given phones; returns its index.
    LONG AddConnection(const ConnectionSetup& setup);
    // Builds the display rows (after the connections were added).
    void Layout();

    // One 250 ms timer tick, then the posted messages.
    void Tick();
    // Ticks for `ms` milliseconds (a multiple of 250).
    void RunFor(DWORD ms);
    // Dispatches every message waiting in the queue.
    void Pump();

    // A RAS notice for the last dial (or `handle`), then the queue pumped.
    void Notice(UINT state, DWORD error = 0, HRASCONN handle = 0);
    // The last dial's line ends as on Windows (no notice; the connection notification is
    // signalled), checked at once as the next tick would first, then the queue pumped.
    void LineEnds(DWORD error, HRASCONN handle = 0);

    // What happened since the last call: "<ms since the test began> <what>".
    Timeline Take();

    // Simulated milliseconds since the test began.
    DWORD Elapsed() const;

    ConnectionEntry* Entry(LONG i) { return EntryAt(i); }
    EntryView* Row(LONG i) { return RowAt(i); }
    const ScheduledEvent* FindEvent(LONG entry, DWORD flags) const;
    int CountEvents(LONG entry, DWORD flags) const;

    DWORD Start = 0;
    int Devices = 1;
    static HWND Window;
};

// The engine alone: the same clock, service and timeline, but the engine's commands go to a
// window of the test that hands them to the engine's handlers only (no rows, no tray, no
// painting), and the engine's view is a recorder that writes each call into the timeline as
// "view ..." (every call but the tick's animation step, which the count `Animations` keeps).
class EngineScenario : public Scenario {
protected:
    void SetUp() override;
    void TearDown() override;

    // Animation steps the view was asked for since SetUp.
    int Animations() const;

    static HWND EngineWindow;
};

// Builds a record of the program's layout with `phones` and the creation defaults.
ConnectionEntry* AppendConnection(const char* name, const std::vector<std::string>& phones);
