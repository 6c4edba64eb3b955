// Stand-in main window for the settings library tests; see standin_main.h.
#include "support/standin_main.h"
#include "common/entry_rules.h"
#include "common/messages.h"
#include <string.h>

// Runs a hidden window that answers private messages from in-memory lists and logs each one first.
// The constructor hands its own pointer to the window, WindowProc recovers it and passes the
// private messages to Handle, and the rest go to DefWindowProcA. An index in wParam picks both a
// connection in m_connections and its slot in m_lists, which AddEntry sizes together. Posted
// messages are handled only while the thread dispatches, as Pump does; those sent from the same
// thread reach WindowProc directly.
static const char kClass[] = "OrvantaStandInMain";

StandInMain::StandInMain()
{
    DynCreate(&m_connections, 0, 16384);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = kClass;
    // For a second instance in the same process this fails because the class exists already; the
    // result is ignored and the window is created from the earlier registration.
    RegisterClassA(&wc);
    m_window = CreateWindowExA(0, kClass, "stand-in", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                               GetModuleHandleA(NULL), this);
}

StandInMain::~StandInMain()
{
    // The window goes before the array, so no request can reach Handle once the connections are
    // freed.
    if (m_window)
        DestroyWindow(m_window);
    DynDestroy(&m_connections);
}

ConnectionEntry* StandInMain::AddEntry(const char* name, std::vector<std::string> phones)
{
    ConnectionEntry* e = NewConnectionEntry(&m_connections, name);
    if (!e)
        return NULL;
    // Taken after the append, so it is the index of the new record.
    LONG index = m_connections.Count - 1;
    std::vector<const char*> texts;
    for (const std::string& p : phones)
        texts.push_back(p.c_str());
    // The pointer returned here replaces the earlier one; with no phones the record is returned as
    // it was created.
    if (!texts.empty())
        e = AppendPhones(&m_connections, index, texts.data(), (DWORD)texts.size(), 0);
    m_lists.resize(m_connections.Count);
    return e;
}

StandInLists& StandInMain::Lists(LONG i)
{
    // Grows on demand, so i must not be negative; Handle checks its index first. Growth can move
    // the slots, so don't keep a returned reference across a later call that grows the list.
    if ((size_t)i >= m_lists.size())
        m_lists.resize(i + 1);
    return m_lists[i];
}

void StandInMain::Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        m_dispatchingPosted = msg.hwnd == m_window;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        m_dispatchingPosted = false;
    }
}

std::vector<StandInMessage> StandInMain::MessagesOf(UINT message) const
{
    std::vector<StandInMessage> out;
    for (const StandInMessage& m : m_messages)
        if (m.Message == message)
            out.push_back(m);
    return out;
}

LRESULT CALLBACK StandInMain::WindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
    StandInMain* self = (StandInMain*)GetWindowLongPtrA(w, GWLP_USERDATA);
    // The stored pointer is null until WM_NCCREATE has set it, so earlier messages take the
    // default path. WM_APP itself is outside the range.
    if (self && ((message > WM_APP && message <= MSG_CLEAR_SOUNDS) || message == MSG_READ_LIMITS ||
                 message == MSG_WRITE_LIMITS || message == MSG_SHOW_REPORT ||
                 message == MSG_READ_PREV_MONTH_COST64 || message == MSG_READ_TRAFFIC_LIMITS ||
                 message == MSG_WRITE_TRAFFIC_LIMITS || message == MSG_READ_TRAFFIC))
        return self->Handle(message, wParam, lParam);
    return DefWindowProcA(w, message, wParam, lParam);
}

// A list read as the program serves it: the size first; a buffer whose size word is too small
// is not written.
template <class T>
static LRESULT ServeList(const std::vector<T>& list, LPARAM buffer)
{
    // The caller puts the buffer's size in its first DWORD, which the copied records then
    // overwrite. If 120 bytes are needed and that word says 100, the answer is 120 and the buffer
    // stays as it was. An empty list answers 0.
    DWORD needed = (DWORD)(list.size() * sizeof(T));
    if (!buffer || needed == 0 || *(const DWORD*)buffer < needed)
        return needed;
    memcpy((void*)buffer, list.data(), needed);
    return needed;
}

LRESULT StandInMain::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before any check, so refused requests are logged too. LParam is kept as a bare
    // value: what it pointed to may be gone when a test reads the record.
    m_messages.push_back({message, wParam, lParam, m_dispatchingPosted});
    LONG i = (LONG)wParam;
    bool known = i >= 0 && i < m_connections.Count;
    switch (message) {
    case MSG_READ_APPS:   return known ? ServeList(Lists(i).Apps, lParam) : 0;
    case MSG_READ_TIMERS: return known ? ServeList(Lists(i).Timers, lParam) : 0;
    case MSG_READ_LOG:    return known ? ServeList(Lists(i).Log, lParam) : 0;
    case MSG_ADD_APP:
        if (known && lParam)
            Lists(i).Apps.push_back(*(const AppRecord*)lParam);
        return 0;
    case MSG_ADD_TIMER:
        if (known && lParam)
            Lists(i).Timers.push_back(*(const TimerRecord*)lParam);
        return 0;
    case MSG_CLEAR_APPS:   if (known) Lists(i).Apps.clear(); return known;
    case MSG_CLEAR_TIMERS: if (known) Lists(i).Timers.clear(); return known;
    case MSG_CLEAR_LOG:
        // With ClearLogAnswer at 0 the log is kept and 0 is answered, which lets a test play a
        // failed clear.
        if (known && ClearLogAnswer)
            Lists(i).Log.clear();
        return known ? ClearLogAnswer : 0;
    case MSG_READ_SOUNDS:
        if (!known || !lParam)
            return 0;
        // The buffer must hold 1024 bytes, two slots of 512. A longer path is cut to 511
        // characters and a terminator.
        lstrcpynA((char*)lParam, Lists(i).OpenSound.c_str(), 512);
        lstrcpynA((char*)lParam + 512, Lists(i).CloseSound.c_str(), 512);
        return 1;
    case MSG_WRITE_SOUNDS:
        if (known && lParam) {
            const char* b = (const char*)lParam;
            // The bound stops the read at the slot's end even when the text has no terminator.
            Lists(i).OpenSound.assign(b, strnlen(b, 512));
            Lists(i).CloseSound.assign(b + 512, strnlen(b + 512, 512));
        }
        return 0;
    case MSG_CLEAR_SOUNDS:
        if (known)
            Lists(i).OpenSound.clear(), Lists(i).CloseSound.clear();
        return known;
    case MSG_READ_PREV_MONTH:
        if (!known || !lParam || !Lists(i).HasPrevMonth)
            return 0;
        *(PrevMonthStat*)lParam = Lists(i).PrevMonth;
        return 1;
    case MSG_READ_PREV_MONTH_COST64:
        if (!known || !lParam || !Lists(i).HasPrevMonth || !Lists(i).HasPrevMonthCost64)
            return 0;
        *(ULONGLONG*)lParam = Lists(i).PrevMonthCost64;
        return 1;
    case MSG_FIND_PHONE:
        // Here wParam is a record pointer, not an index, so `known` plays no part.
        return wParam && lParam ? HasPhone((ConnectionEntry*)wParam, (char*)lParam) : 0;
    case MSG_READ_LIMITS:
        if (!known || !lParam)
            return 0;
        *(EntryLimits*)lParam = Lists(i).Limits;
        return 1;
    case MSG_WRITE_LIMITS:
        if (!known || !lParam)
            return 0;
        Lists(i).Limits = *(const EntryLimits*)lParam;
        return 1;
    case MSG_READ_TRAFFIC_LIMITS:
        if (!known || !lParam || !Lists(i).HasTraffic || ((const TrafficLimits*)lParam)->Size != sizeof(TrafficLimits))
            return 0;
        *(TrafficLimits*)lParam = Lists(i).Traffic;
        return 1;
    case MSG_WRITE_TRAFFIC_LIMITS:
        if (!known || !lParam || !Lists(i).HasTraffic || ((const TrafficLimits*)lParam)->Size != sizeof(TrafficLimits))
            return 0;
        // The size check above means the stored Size stays correct for later reads.
        Lists(i).Traffic = *(const TrafficLimits*)lParam;
        return 1;
    case MSG_READ_TRAFFIC:
        if (!known || !lParam || !Lists(i).HasTrafficFigures ||
            ((const TrafficTotals*)lParam)->Size != sizeof(TrafficTotals))
            return 0;
        *(TrafficTotals*)lParam = Lists(i).TrafficFigures;
        return 1;
    case MSG_SHOW_REPORT:
        return 1;
    case MSG_ENTRY_ADDED:
    case MSG_ENTRY_DELETED:
        // A set callback decides the answer alone, and lParam is passed to it unchecked, so it may
        // get null.
        return OnEntriesChanged ? OnEntriesChanged((DynArray*)lParam) : EntriesChangedAnswer;
    default:
        return 0;
    }
}
