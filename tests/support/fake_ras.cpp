// The fake Remote Access Service. Its rules follow the real service where the program relies on
// them: record sizes are checked, buffers too small answer ERROR_BUFFER_TOO_SMALL (603) with the
// size needed, RasDial writes the handle before it returns, a dial with every device in use
// fails with 633, and a handle stays valid until RasHangUp however the line ended.
#include "support/fake_ras.h"
#include "program/engine/ras_api.h"
#include "program/tariff/timesource.h"
#include <raserror.h>
#include <algorithm>
#include <mutex>
#include <string.h>
#include <thread>

namespace fake_ras {
namespace {

struct Connection {
    HRASCONN Handle;
    std::string Entry;
    RASDIALFUNC1 Notifier;
    bool Active;
    bool Ended = false;      // EndLine: Disconnected with EndError
    DWORD EndError = 0;
    bool HungUp = false;     // settling since HungUpAt
    DWORD HungUpAt = 0;
};

std::recursive_mutex g_lock;
int g_devices = 1;
std::vector<std::string> g_deviceTypes;   // empty: g_devices modems
std::vector<Entry> g_phonebook;
std::vector<Connection> g_connections;
DWORD g_nextHandle = 1;
DWORD g_dialResult = 0;
bool g_writeHandleOnRefusal = false;
Lie g_lie = LIE_NONE;
int g_undersized = 0;
RASDIALFUNC1 g_lastNotifier;
HRASCONN g_lastDial;
std::vector<HANDLE> g_ended;   // events of RasConnectionNotification
DWORD g_settleMs = 0;

// Forgets hung-up connections whose settle time is over.
void Settle()
{
    for (size_t i = 0; i < g_connections.size(); i++)
        if (g_connections[i].HungUp && CurrentTick() - g_connections[i].HungUpAt >= g_settleMs)
            g_connections.erase(g_connections.begin() + i--);
}

int CountSettling()
{
    int n = 0;
    for (const Connection& c : g_connections)
        n += c.HungUp;
    return n;
}

struct Line {
    DWORD Tick;
    std::string What;
};
std::mutex g_timelineLock;
std::vector<Line> g_timeline;

std::string HandleText(HRASCONN h)
{
    return std::to_string((DWORD)(UINT_PTR)h);
}

Connection* Find(HRASCONN h)
{
    for (Connection& c : g_connections)
        if (c.Handle == h)
            return &c;
    return nullptr;
}

int CountActive()
{
    int n = 0;
    for (const Connection& c : g_connections)
        n += c.Active;
    return n;
}

const Entry* FindEntry(const char* name)
{
    for (const Entry& e : g_phonebook)
        if (name && e.Name == name)
            return &e;
    return nullptr;
}

// The buffer protocol: 603 and the size needed when the caller's bytes fall short.
bool Fits(LPDWORD bytes, DWORD needed)
{
    bool fits = *bytes >= needed;
    *bytes = needed;
    return fits;
}

// An enumeration of `n` records of `record` bytes under the current lie. Returns true when the
// call is to answer `*rc` at once; else the records are written and *count, *bytes set after.
bool LieBefore(LPDWORD bytes, DWORD record, DWORD* rc)
{
    if (*bytes < record)
        g_undersized++;
    if (g_lie != LIE_SMALL_SIZE)
        return false;
    *bytes = record / 2;
    *rc = ERROR_BUFFER_TOO_SMALL;
    return true;
}

void LieAfter(LPDWORD bytes, LPDWORD count, DWORD record)
{
    if (g_lie != LIE_LARGE_COUNT)
        return;
    *count += 50;
    *bytes = *count * record;
}

DWORD WINAPI EnumDevices(LPRASDEVINFOA devices, LPDWORD bytes, LPDWORD count)
{
    if (!bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (devices && devices->dwSize != sizeof(RASDEVINFOA))
        return ERROR_INVALID_SIZE;
    DWORD lie = 0;
    if (LieBefore(bytes, sizeof(RASDEVINFOA), &lie))
        return lie;
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    std::vector<std::string> types = g_deviceTypes;
    if (types.empty())
        types.assign(g_devices, "modem");
    DWORD n = (DWORD)types.size();
    DWORD needed = n * sizeof(RASDEVINFOA);
    *count = n;
    if (!Fits(bytes, needed) || !devices)
        return ERROR_BUFFER_TOO_SMALL;
    for (DWORD i = 0; i < n; i++) {
        memset(&devices[i], 0, sizeof devices[i]);
        devices[i].dwSize = sizeof(RASDEVINFOA);
        // A type as long as the field fills it to the end, without a terminator.
        memcpy(devices[i].szDeviceType, types[i].data(), std::min(types[i].size(), sizeof devices[i].szDeviceType));
        wsprintfA(devices[i].szDeviceName, "Fake %s %lu", types[i].c_str(), i + 1);
    }
    LieAfter(bytes, count, sizeof(RASDEVINFOA));
    return 0;
}

DWORD WINAPI EnumEntries(LPCSTR, LPCSTR, LPRASENTRYNAMEA names, LPDWORD bytes, LPDWORD count)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (names && names->dwSize != sizeof(RASENTRYNAMEA))
        return ERROR_INVALID_SIZE;
    DWORD lie = 0;
    if (LieBefore(bytes, sizeof(RASENTRYNAMEA), &lie))
        return lie;
    DWORD needed = (DWORD)g_phonebook.size() * sizeof(RASENTRYNAMEA);
    *count = (DWORD)g_phonebook.size();
    if (!Fits(bytes, needed) || !names)
        return ERROR_BUFFER_TOO_SMALL;
    for (size_t i = 0; i < g_phonebook.size(); i++) {
        memset(&names[i], 0, sizeof names[i]);
        names[i].dwSize = sizeof(RASENTRYNAMEA);
        lstrcpynA(names[i].szEntryName, g_phonebook[i].Name.c_str(), sizeof names[i].szEntryName);
    }
    LieAfter(bytes, count, sizeof(RASENTRYNAMEA));
    return 0;
}

DWORD WINAPI GetEntryDialParams(LPCSTR, LPRASDIALPARAMSA params, LPBOOL passwordSaved)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!params || params->dwSize != sizeof(RASDIALPARAMSA))
        return ERROR_INVALID_SIZE;
    const Entry* e = FindEntry(params->szEntryName);
    if (!e)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    lstrcpynA(params->szUserName, e->UserName.c_str(), sizeof params->szUserName);
    params->szPassword[0] = 0;
    if (passwordSaved)
        *passwordSaved = FALSE;
    return 0;
}

DWORD WINAPI GetEntryProperties(LPCSTR, LPCSTR name, LPRASENTRYA props, LPDWORD bytes, LPBYTE, LPDWORD devBytes)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    const Entry* e = FindEntry(name);
    if (!e)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    if (!bytes)
        return ERROR_INVALID_PARAMETER;
    if (props && props->dwSize != sizeof(RASENTRYA))
        return ERROR_INVALID_SIZE;
    DWORD alternates = 0;
    for (const std::string& a : e->Alternates)
        alternates += (DWORD)a.size() + 1;
    if (alternates)
        alternates++;
    DWORD needed = sizeof(RASENTRYA) + alternates;
    if (devBytes)
        *devBytes = 0;
    if (!Fits(bytes, needed) || !props)
        return ERROR_BUFFER_TOO_SMALL;
    memset(props, 0, needed);
    props->dwSize = sizeof(RASENTRYA);
    lstrcpynA(props->szLocalPhoneNumber, e->Phone.c_str(), sizeof props->szLocalPhoneNumber);
    if (alternates) {
        props->dwAlternateOffset = sizeof(RASENTRYA);
        char* p = (char*)props + sizeof(RASENTRYA);
        for (const std::string& a : e->Alternates) {
            memcpy(p, a.c_str(), a.size() + 1);
            p += a.size() + 1;
        }
    }
    return 0;
}

DWORD WINAPI EnumConnections(LPRASCONNA conns, LPDWORD bytes, LPDWORD count)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!conns || !bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (conns->dwSize != sizeof(RASCONNA))
        return ERROR_INVALID_SIZE;
    DWORD lie = 0;
    if (LieBefore(bytes, sizeof(RASCONNA), &lie))
        return lie;
    DWORD n = (DWORD)CountActive();
    *count = n;
    if (!Fits(bytes, n * sizeof(RASCONNA)))
        return ERROR_BUFFER_TOO_SMALL;
    DWORD i = 0;
    for (const Connection& c : g_connections) {
        if (!c.Active)
            continue;
        memset(&conns[i], 0, sizeof conns[i]);
        conns[i].dwSize = sizeof(RASCONNA);
        conns[i].hrasconn = c.Handle;
        lstrcpynA(conns[i].szEntryName, c.Entry.c_str(), sizeof conns[i].szEntryName);
        lstrcpyA(conns[i].szDeviceType, "modem");
        lstrcpyA(conns[i].szDeviceName, "Fake modem 1");
        i++;
    }
    LieAfter(bytes, count, sizeof(RASCONNA));
    return 0;
}

DWORD WINAPI GetProjectionInfo(HRASCONN h, RASPROJECTION projection, LPVOID info, LPDWORD bytes)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    Connection* c = Find(h);
    if (!c || !c->Active)
        return ERROR_INVALID_HANDLE;
    if (projection != RASP_PppIp || !info || !bytes)
        return ERROR_INVALID_PARAMETER;
    RASPPPIPA* ip = (RASPPPIPA*)info;
    if (ip->dwSize != sizeof(RASPPPIPA))
        return ERROR_INVALID_SIZE;
    if (!Fits(bytes, sizeof(RASPPPIPA)))
        return ERROR_BUFFER_TOO_SMALL;
    ip->dwError = 0;
    wsprintfA(ip->szIpAddress, "192.0.2.%u", (unsigned)((DWORD)(UINT_PTR)h % 250 + 1));
    return 0;
}

DWORD WINAPI Dial(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA params, DWORD notifierType, LPVOID notifier, LPHRASCONN conn)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!params || !conn || params->dwSize != sizeof(RASDIALPARAMSA))
        return ERROR_INVALID_PARAMETER;
    Record(std::string("RasDial ") + params->szEntryName + " '" + params->szPhoneNumber + "'");
    if (*conn)
        return ERROR_ALREADY_DISCONNECTING;   // the caller must pass a cleared handle
    DWORD rc = g_dialResult;
    Settle();
    for (const Connection& c : g_connections)
        if (rc == 0 && c.HungUp && c.Entry == params->szEntryName)
            rc = ERROR_PORT_ALREADY_OPEN;
    if (rc == 0 && CountActive() + CountSettling() >= g_devices)
        rc = ERROR_PORT_NOT_AVAILABLE;
    if (rc != 0 && !g_writeHandleOnRefusal)
        return rc;
    HRASCONN h = (HRASCONN)(UINT_PTR)g_nextHandle++;
    RASDIALFUNC1 fn = notifierType == 1 ? (RASDIALFUNC1)notifier : nullptr;
    g_connections.push_back({h, params->szEntryName, fn, rc == 0});
    g_lastNotifier = fn;
    g_lastDial = h;
    *conn = h;
    return rc;
}

DWORD WINAPI HangUp(HRASCONN h)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    Record("RasHangUp " + HandleText(h));
    Settle();
    for (size_t i = 0; i < g_connections.size(); i++) {
        Connection& c = g_connections[i];
        if (c.Handle != h)
            continue;
        if (g_settleMs && !c.HungUp) {
            c.HungUp = true;
            c.Active = false;
            c.HungUpAt = CurrentTick();
        } else if (!c.HungUp) {
            g_connections.erase(g_connections.begin() + i);
        }
        return 0;
    }
    return ERROR_INVALID_HANDLE;
}

DWORD WINAPI ConnectionNotification(HRASCONN h, HANDLE event, DWORD flags)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!event || h != (HRASCONN)INVALID_HANDLE_VALUE || flags != RASCN_Disconnection)
        return ERROR_INVALID_PARAMETER;
    g_ended.push_back(event);
    return 0;
}

DWORD WINAPI GetConnectStatus(HRASCONN h, LPRASCONNSTATUSA status)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!status || status->dwSize != sizeof(RASCONNSTATUSA))
        return ERROR_INVALID_PARAMETER;
    Settle();
    Connection* c = Find(h);
    if (!c)
        return ERROR_INVALID_HANDLE;
    status->rasconnstate = c->Active ? RASCS_Connected : RASCS_Disconnected;
    status->dwError = c->Ended ? c->EndError : 0;
    return 0;
}

DWORD WINAPI GetErrorString(UINT error, LPSTR buffer, DWORD size)
{
    std::string text = ErrorText(error);
    if (!buffer || size < text.size() + 1)
        return ERROR_INSUFFICIENT_BUFFER;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

DWORD WINAPI CreatePhonebookEntry(HWND, LPCSTR)
{
    Record("RasCreatePhonebookEntry");
    return 0;
}

DWORD WINAPI EditPhonebookEntry(HWND, LPCSTR, LPCSTR entry)
{
    Record(std::string("RasEditPhonebookEntry ") + (entry ? entry : ""));
    return 0;
}

DWORD WINAPI DeleteEntry(LPCSTR, LPCSTR entry)
{
    Record(std::string("RasDeleteEntry ") + (entry ? entry : ""));
    return 0;
}

}  // namespace

void Install(int devices, const std::vector<Entry>& phonebook)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    g_devices = devices;
    g_deviceTypes.clear();
    g_phonebook = phonebook;
    g_connections.clear();
    g_nextHandle = 1;
    g_dialResult = 0;
    g_writeHandleOnRefusal = false;
    g_lie = LIE_NONE;
    g_undersized = 0;
    g_lastNotifier = nullptr;
    g_lastDial = 0;
    g_ended.clear();
    g_settleMs = 0;
    {
        std::lock_guard<std::mutex> t(g_timelineLock);
        g_timeline.clear();
    }
    g_Ras = RasApi{EnumDevices, EnumEntries, GetEntryDialParams, GetEntryProperties, EnumConnections,
                   GetProjectionInfo, Dial, HangUp, GetErrorString, CreatePhonebookEntry,
                   EditPhonebookEntry, DeleteEntry, ConnectionNotification, GetConnectStatus};
}

void SetDeviceTypes(const std::vector<std::string>& types)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    g_deviceTypes = types;
}

void SetPhonebook(const std::vector<Entry>& phonebook)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    g_phonebook = phonebook;
}

void SetLie(Lie lie)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    g_lie = lie;
}

int UndersizedCalls()
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return g_undersized;
}

void SetDialResult(DWORD rc, bool writeHandle)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    g_dialResult = rc;
    g_writeHandleOnRefusal = writeHandle;
}

HRASCONN LastHandle()
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return g_lastDial;
}

bool IsActive(HRASCONN handle)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    Connection* c = Find(handle);
    return c && c->Active;
}

int ActiveCount()
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return CountActive();
}

HRASCONN OpenExternal(const char* entry)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    HRASCONN h = (HRASCONN)(UINT_PTR)g_nextHandle++;
    g_connections.push_back({h, entry, nullptr, true});
    return h;
}

void Vanish(HRASCONN handle)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    for (size_t i = 0; i < g_connections.size(); i++)
        if (g_connections[i].Handle == handle)
            g_connections.erase(g_connections.begin() + i--);
}

void EndLine(HRASCONN handle, DWORD error)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    Connection* c = Find(handle);
    if (c) {
        c->Active = false;
        c->Ended = true;
        c->EndError = error;
    }
    for (HANDLE e : g_ended)
        SetEvent(e);
}

int Registrations()
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return (int)g_ended.size();
}

void SetSettleTime(DWORD ms)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    g_settleMs = ms;
}

void Notify(HRASCONN handle, UINT state, DWORD error)
{
    RASDIALFUNC1 fn;
    {
        std::lock_guard<std::recursive_mutex> hold(g_lock);
        Connection* c = Find(handle);
        fn = c && c->Notifier ? c->Notifier : g_lastNotifier;
    }
    if (fn)
        fn(handle, WM_RASDIALEVENT, (RASCONNSTATE)state, error, 0);
}

void NotifyFromThread(HRASCONN handle, const std::vector<std::pair<UINT, DWORD>>& notices)
{
    std::thread t([&] {
        for (const auto& n : notices)
            Notify(handle, n.first, n.second);
    });
    t.join();
}

std::string ErrorText(DWORD error)
{
    if (error == 999)
        return std::string(400, 'x');  // longer than the status text, as localized texts can be
    return "error " + std::to_string(error);
}

void Record(const std::string& what)
{
    std::lock_guard<std::mutex> t(g_timelineLock);
    g_timeline.push_back({CurrentTick(), what});
}

std::vector<std::string> TakeTimeline(DWORD base)
{
    std::lock_guard<std::mutex> t(g_timelineLock);
    std::vector<std::string> lines;
    for (const Line& l : g_timeline)
        lines.push_back(std::to_string((long)(l.Tick - base)) + " " + l.What);
    g_timeline.clear();
    return lines;
}

}  // namespace fake_ras
