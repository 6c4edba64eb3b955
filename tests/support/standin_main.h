// A stand-in for the program's main window, for tests of the settings library: it answers the
// private requests from in-memory lists per connection index, the way the program's message
// server does, and records every private message it gets, posted or sent.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "common/dynarray.h"
#include "common/records.h"
#include "common/limits.h"

struct StandInMessage {
    UINT   Message;
    WPARAM WParam;
    LPARAM LParam;
    bool   Posted;
};

struct StandInLists {
    std::vector<AppRecord>   Apps;
    std::vector<TimerRecord> Timers;
    std::vector<LogRecord>   Log;
    std::string              OpenSound, CloseSound;
    bool                     HasPrevMonth = false;
    PrevMonthStat            PrevMonth = {};
    bool                     HasPrevMonthCost64 = false;   // MSG_READ_PREV_MONTH_COST64
    ULONGLONG                PrevMonthCost64 = 0;
    EntryLimits              Limits = {};   // MSG_READ_LIMITS / MSG_WRITE_LIMITS
    bool                     HasTraffic = true;   // MSG_READ_/MSG_WRITE_TRAFFIC_LIMITS answered
    TrafficLimits            Traffic = {sizeof(TrafficLimits), 0, 0, 0, 0, 0};
    bool                     HasTrafficFigures = true;   // MSG_READ_TRAFFIC answered
    TrafficTotals            TrafficFigures = {sizeof(TrafficTotals), 0, {}, {}};
};

class StandInMain {
public:
    StandInMain();
    ~StandInMain();
    StandInMain(const StandInMain&) = delete;
    StandInMain& operator=(const StandInMain&) = delete;

    HWND Window() const { return m_window; }
    // The "program's" connection array (the LiveArray of the dialog).
    DynArray* Connections() { return &m_connections; }
    // Appends a new record named `name` with the given numbers and its lists slot.
    ConnectionEntry* AddEntry(const char* name, std::vector<std::string> phones = {"5550100"});
    ConnectionEntry* Entry(LONG i) { return (ConnectionEntry*)DynGet(&m_connections, i); }
    StandInLists& Lists(LONG i);

    // Answers of MSG_ENTRY_ADDED / MSG_ENTRY_DELETED (0: nothing changed).
    LRESULT EntriesChangedAnswer = 0;
    // Answer of MSG_CLEAR_LOG.
    LRESULT ClearLogAnswer = 1;

    // Dispatches the posted messages waiting for any window of this thread; the ones for the
    // stand-in are recorded as posted.
    void Pump();
    const std::vector<StandInMessage>& Messages() const { return m_messages; }
    // The recorded messages of one kind, in arrival order.
    std::vector<StandInMessage> MessagesOf(UINT message) const;
    void ClearMessages() { m_messages.clear(); }

    // --- frame tests: the program's merge of the phonebook into the dialog's working copy ---
    // When set, MSG_ENTRY_ADDED and MSG_ENTRY_DELETED call it with the array in lParam and answer
    // what it returns (instead of EntriesChangedAnswer).
    std::function<LRESULT(DynArray* workingCopy)> OnEntriesChanged;

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT, WPARAM, LPARAM);

    HWND m_window = NULL;
    DynArray m_connections = {};
    std::vector<StandInLists> m_lists;
    std::vector<StandInMessage> m_messages;
    bool m_dispatchingPosted = false;
};
