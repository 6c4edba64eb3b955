// The fake Remote Access Service. Its rules follow the real service where the program relies on
// them: record sizes are checked, buffers too small answer ERROR_BUFFER_TOO_SMALL (603) with the
// size needed, RasDial writes the handle before it returns, a dial with every device in use
// fails with 633, and a handle stays valid until RasHangUp however the line ended.
#include "support/fake_ras.h"
#include "program/engine/ras_api.h"
#include "common/timesource.h"
#include <raserror.h>
#include <algorithm>
#include <mutex>
#include <string.h>
#include <thread>

namespace fake_ras {
namespace {

// One dialed or external line, kept in g_connections until it is hung up, has settled or vanishes.
// A refused dial that still writes a handle is stored with Active false, so the handle can be hung
// up without taking a device.
struct Connection {
    HRASCONN Handle;
    std::string Entry;
    RASDIALFUNC1 Notifier;
    // The enumeration and the device count look at this flag alone; an ended or hung-up line keeps
    // its record but clears it.
    bool Active;
    bool Ended = false;      // EndLine: Disconnected with EndError
    DWORD EndError = 0;
    bool HungUp = false;     // settling since HungUpAt
    DWORD HungUpAt = 0;
};

// Guards the state below except the timeline. It is recursive because GetProjectionInfo calls
// Vanish while holding it. Where both locks are needed, this one is taken before g_timelineLock.
std::recursive_mutex g_lock;
// Limit on lines in use in Dial, and the number of modems listed while g_deviceTypes is empty.
int g_devices = 1;
std::vector<std::string> g_deviceTypes;   // empty: g_devices modems
std::vector<Entry> g_phonebook;
std::vector<Connection> g_connections;
// Starts at 1 because a zero handle means "none" to Dial and LastHandle.
DWORD g_nextHandle = 1;
DWORD g_dialResult = 0;
bool g_writeHandleOnRefusal = false;
Lie g_lie = LIE_NONE;
int g_undersized = 0;
int g_overclaimed = 0;

// The buffer calls a lie keeps apart: what each was given last, and the size it last reported.
enum BufferCall { CALL_DEVICES, CALL_ENTRIES, CALL_CONNECTIONS, CALL_PROPERTIES, CALL_PROJECTION, CALL_COUNT };
// Kept because Fits overwrites the caller's size before LieAfter needs it.
DWORD g_given[CALL_COUNT];
// Zero means nothing reported yet. A call that comes back with exactly this size is taken for the
// retry.
DWORD g_reported[CALL_COUNT];
// Fallback for Notify when a handle has no notifier of its own or is no longer known.
RASDIALFUNC1 g_lastNotifier;
HRASCONN g_lastDial;
std::string g_lastDialPassword;
// The handles are stored as given and not closed here, so the registering side must keep them open
// while EndLine may signal them.
std::vector<HANDLE> g_ended;   // events of RasConnectionNotification
DWORD g_settleMs = 0;

// Forgets hung-up connections whose settle time is over.
void Settle()
{
    // After an erase the next element moves into slot i, so i steps back to visit it; at slot 0
    // the unsigned index wraps and the loop's increment brings it back to 0. The tick difference
    // is unsigned too, so it survives a clock wrap: hung up at 0xFFFFFFF0 and read at 0x10 gives
    // 32 ms.
    for (size_t i = 0; i < g_connections.size(); i++)
        if (g_connections[i].HungUp && CurrentTick() - g_connections[i].HungUpAt >= g_settleMs)
            g_connections.erase(g_connections.begin() + i--);
}

// Expired records still count until Settle removes them, so Dial calls Settle first.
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
// Separate from g_lock so that Record works both inside the fake's calls, where g_lock is held,
// and from test code that holds nothing.
std::mutex g_timelineLock;
std::vector<Line> g_timeline;

// Handles are made from a DWORD counter, so the narrowing loses nothing: the third handle prints
// as "3".
std::string HandleText(HRASCONN h)
{
    return std::to_string((DWORD)(UINT_PTR)h);
}

// The pointer goes into the vector, so it is good only while g_lock is held and until the next
// insertion or erase.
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

// Exact, case-sensitive match; the first of several equal names wins and a null name matches
// nothing. The pointer lasts until the phonebook changes.
const Entry* FindEntry(const char* name)
{
    for (const Entry& e : g_phonebook)
        if (name && e.Name == name)
            return &e;
    return nullptr;
}

// A text into a field of `size` bytes. Under LIE_UNTERMINATED the field's last byte is never a
// zero: a text that fills the room runs to the end, a shorter one has filler after its terminator.
void FillText(char* field, size_t size, const std::string& text)
{
    if (g_lie != LIE_UNTERMINATED) {
        // Cuts the text to size - 1 characters and terminates it.
        lstrcpynA(field, text.c_str(), (int)size);
        return;
    }
    memset(field, '#', size);
    // At most size - 1 bytes are text, so the last byte stays '#'. In a 17-byte field "modem"
    // takes bytes 0 to 4, its zero is byte 5 and filler follows; a text of 16 or more characters
    // gets no zero at all.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(field, text.data(), n);
    if (text.size() < size - 1)
        field[n] = 0;
}

// Texts that fill their field when the service lies about terminators.
std::string DeviceName(int i)
{
    std::string name = "Fake modem " + std::to_string(i);
    // The padded name takes all the room before the field's last byte, so FillText writes no
    // terminator.
    if (g_lie == LIE_UNTERMINATED)
        name.resize(RAS_MaxDeviceName, 'm');
    return name;
}

std::string IpText(HRASCONN h)
{
    char ip[32];
    unsigned n = (unsigned)((DWORD)(UINT_PTR)h % 250 + 1);
    wsprintfA(ip, g_lie == LIE_UNTERMINATED ? "192.000.002.%03u" : "192.0.2.%u", n);
    return ip;
}

// A caller's buffer from the process heap must hold the size it states.
void CheckClaim(const void* buffer, DWORD bytes)
{
    HANDLE heap = GetProcessHeap();
    // HeapValidate filters out buffers on the stack or in static memory, for which HeapSize has no
    // meaning. A mismatch is only counted; the call carries on.
    if (buffer && HeapValidate(heap, 0, buffer) && HeapSize(heap, 0, buffer) < bytes)
        g_overclaimed++;
}

// The buffer protocol: 603 and the size needed when the caller's bytes fall short.
bool Fits(LPDWORD bytes, DWORD needed)
{
    // Compared before the size is overwritten, since the caller gets the needed size on success as
    // well as on failure.
    bool fits = *bytes >= needed;
    *bytes = needed;
    return fits;
}

// A buffer call that needs `needed` bytes in records of `record` bytes, under the current lie
// (`count` null for the calls that fill one record). Returns true when the call is to answer
// `*rc` at once; else the records are written and LieAfter runs.
bool LieBefore(BufferCall call, LPDWORD bytes, LPDWORD count, DWORD record, DWORD needed, DWORD* rc)
{
    // Counted under every lie and under none, as this comes before the switch. A size query that
    // states 0 bytes counts too.
    if (count && *bytes < record)
        g_undersized++;
    g_given[call] = *bytes;
    DWORD larger = needed + record + 1;   // more than needed, and no first buffer's size
    // Only an exact match with the last reported size is a retry; a caller that rounds the size up
    // looks like a first call.
    bool retry = g_reported[call] && *bytes == g_reported[call];
    switch (g_lie) {
    case LIE_SMALL_SIZE:
        // Calls that fill one record pass no count and are answered truthfully under this lie.
        if (!count)
            return false;
        *bytes = record / 2;
        break;
    case LIE_TOO_SMALL_TWICE:
        *bytes = larger;
        break;
    // The first call is told `larger`; when it returns with that size, the answer drops to half a
    // record.
    case LIE_SMALL_RETRY:
        *bytes = retry ? record / 2 : larger;
        break;
    // With two records the first call is told 52 records and a size of three records plus one
    // byte. The retry returns false here, so the real records are written and LieAfter falsifies
    // the count.
    case LIE_COUNT_EVERY_CALL:
        if (retry || !count)
            return false;
        *count = needed / record + 50;
        *bytes = larger;
        break;
    default:
        return false;
    }
    // Whatever size a lie hands out is remembered, which is how the next call is recognized as its
    // retry.
    g_reported[call] = *bytes;
    *rc = ERROR_BUFFER_TOO_SMALL;
    return true;
}

// Runs after the records are written, so only the totals are false. For LIE_COUNT_EVERY_CALL the
// count comes from the buffer given: room for three records reports 53, more than the buffer can
// hold whatever was written.
void LieAfter(BufferCall call, LPDWORD bytes, LPDWORD count, DWORD record)
{
    if (g_lie == LIE_LARGE_COUNT) {
        *count += 50;
        *bytes = *count * record;
    } else if (g_lie == LIE_COUNT_EVERY_CALL) {
        *count = g_given[call] / record + 50;
        *bytes = *count * record;
    }
}

DWORD WINAPI EnumDevices(LPRASDEVINFOA devices, LPDWORD bytes, LPDWORD count)
{
    if (!bytes || !count)
        return ERROR_INVALID_PARAMETER;
    // A null buffer is a size query and skips this check. Otherwise only the first record's dwSize
    // is looked at.
    if (devices && devices->dwSize != sizeof(RASDEVINFOA))
        return ERROR_INVALID_SIZE;
    CheckClaim(devices, *bytes);
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    // A copy, so that filling in the default modems leaves g_deviceTypes empty and later calls
    // still follow g_devices.
    std::vector<std::string> types = g_deviceTypes;
    if (types.empty())
        types.assign(g_devices, "modem");
    DWORD n = (DWORD)types.size();
    DWORD needed = n * sizeof(RASDEVINFOA);
    DWORD lie = 0;
    // Must come before Fits, which replaces the caller's size that the lies compare and store.
    if (LieBefore(CALL_DEVICES, bytes, count, sizeof(RASDEVINFOA), needed, &lie))
        return lie;
    *count = n;
    // A null buffer gets 603 even when there are no devices and 0 bytes would do; with a buffer
    // that case succeeds with a count of 0.
    if (!Fits(bytes, needed) || !devices)
        return ERROR_BUFFER_TOO_SMALL;
    for (DWORD i = 0; i < n; i++) {
        // Also terminates the device type, because the plain copy below brings no zero of its own.
        memset(&devices[i], 0, sizeof devices[i]);
        devices[i].dwSize = sizeof(RASDEVINFOA);
        // A type as long as the field fills it to the end, without a terminator.
        if (g_lie == LIE_UNTERMINATED)
            FillText(devices[i].szDeviceType, sizeof devices[i].szDeviceType, types[i]);
        else
            memcpy(devices[i].szDeviceType, types[i].data(), std::min(types[i].size(), sizeof devices[i].szDeviceType));
        // Numbers run over the whole list, not per type: a modem followed by an "isdn" gives "Fake
        // modem 1" and "Fake isdn 2". Only modem names are stretched under LIE_UNTERMINATED.
        std::string name = types[i] == "modem" ? DeviceName(i + 1) : "Fake " + types[i] + " " + std::to_string(i + 1);
        FillText(devices[i].szDeviceName, sizeof devices[i].szDeviceName, name);
    }
    LieAfter(CALL_DEVICES, bytes, count, sizeof(RASDEVINFOA));
    return 0;
}

DWORD WINAPI EnumEntries(LPCSTR, LPCSTR, LPRASENTRYNAMEA names, LPDWORD bytes, LPDWORD count)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (names && names->dwSize != sizeof(RASENTRYNAMEA))
        return ERROR_INVALID_SIZE;
    CheckClaim(names, *bytes);
    DWORD needed = (DWORD)g_phonebook.size() * sizeof(RASENTRYNAMEA);
    DWORD lie = 0;
    if (LieBefore(CALL_ENTRIES, bytes, count, sizeof(RASENTRYNAMEA), needed, &lie))
        return lie;
    *count = (DWORD)g_phonebook.size();
    if (!Fits(bytes, needed) || !names)
        return ERROR_BUFFER_TOO_SMALL;
    for (size_t i = 0; i < g_phonebook.size(); i++) {
        memset(&names[i], 0, sizeof names[i]);
        names[i].dwSize = sizeof(RASENTRYNAMEA);
        FillText(names[i].szEntryName, sizeof names[i].szEntryName, g_phonebook[i].Name);
    }
    LieAfter(CALL_ENTRIES, bytes, count, sizeof(RASENTRYNAMEA));
    // Removed after the records are written, so the caller holds a name that later lookups answer
    // with ERROR_CANNOT_FIND_PHONEBOOK_ENTRY. Each successful enumeration shortens the phonebook
    // by one.
    if (g_lie == LIE_VANISHING_ENTRY && !g_phonebook.empty())
        g_phonebook.pop_back();
    return 0;
}

DWORD WINAPI GetEntryDialParams(LPCSTR, LPRASDIALPARAMSA params, LPBOOL passwordSaved)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!params || params->dwSize != sizeof(RASDIALPARAMSA))
        return ERROR_INVALID_SIZE;
    // The entry name is input in the same structure that receives the user name and password.
    const Entry* e = FindEntry(params->szEntryName);
    if (!e)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    FillText(params->szUserName, sizeof params->szUserName, e->UserName);
    params->szPassword[0] = 0;
    if (passwordSaved)
        *passwordSaved = FALSE;
    if (g_lie == LIE_UNTERMINATED) {
        // PWLEN characters fill the room of the password field, leaving no zero in it, and the
        // password is reported as saved.
        FillText(params->szPassword, sizeof params->szPassword, std::string(PWLEN, 'p'));
        if (passwordSaved)
            *passwordSaved = TRUE;
    }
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
    CheckClaim(props, *bytes);
    // Bytes for the alternates behind the structure. "555" and "5556" need 4 + 5, plus 1 for the
    // closing empty string, so 10; under LIE_UNTERMINATED they need 8. Without alternates nothing
    // is added.
    DWORD alternates = 0;
    for (const std::string& a : e->Alternates)
        alternates += (DWORD)a.size() + 1;
    if (alternates && g_lie == LIE_UNTERMINATED)
        alternates--;   // the last one without its terminator, and no empty string after it
    else if (alternates)
        alternates++;   // the empty string that ends the list
    DWORD needed = sizeof(RASENTRYA) + alternates;
    if (devBytes)
        *devBytes = 0;
    DWORD lie = 0;
    // A size query with null props skips the lies and learns the true size; they begin once a
    // buffer is passed.
    if (props && LieBefore(CALL_PROPERTIES, bytes, nullptr, sizeof(RASENTRYA), needed, &lie))
        return lie;
    // Applies only when the buffer holds the structure but not all alternates. The offset then
    // points exactly at the end of what the caller gave. A buffer with enough room takes the
    // normal path.
    if (g_lie == LIE_COUNT_EVERY_CALL && props && *bytes >= sizeof(RASENTRYA) && *bytes < needed) {
        // Success at once, the alternates said to lie past the buffer given, and a size beyond it.
        DWORD given = *bytes;
        memset(props, 0, sizeof(RASENTRYA));
        props->dwSize = sizeof(RASENTRYA);
        FillText(props->szLocalPhoneNumber, sizeof props->szLocalPhoneNumber, e->Phone);
        props->dwAlternateOffset = given;
        *bytes = needed + 4096;
        return 0;
    }
    if (!Fits(bytes, needed) || !props)
        return ERROR_BUFFER_TOO_SMALL;
    // Clears the alternates' space too, which supplies the closing empty string that the loop
    // below does not write.
    memset(props, 0, needed);
    props->dwSize = sizeof(RASENTRYA);
    FillText(props->szLocalPhoneNumber, sizeof props->szLocalPhoneNumber, e->Phone);
    if (alternates) {
        props->dwAlternateOffset = sizeof(RASENTRYA);
        char* p = (char*)props + sizeof(RASENTRYA);
        char* end = (char*)props + needed;
        for (const std::string& a : e->Alternates) {
            // The limit matters for the last alternate under LIE_UNTERMINATED: only its characters
            // are left in the buffer, so its terminator is dropped. Otherwise text and terminator
            // are copied whole.
            size_t n = a.size() + 1 <= (size_t)(end - p) ? a.size() + 1 : (size_t)(end - p);
            memcpy(p, a.c_str(), n);
            p += n;
        }
    }
    return 0;
}

DWORD WINAPI EnumConnections(LPRASCONNA conns, LPDWORD bytes, LPDWORD count)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    // Unlike the other enumerations this one accepts no null buffer, so a size query must pass one
    // record with dwSize set.
    if (!conns || !bytes || !count)
        return ERROR_INVALID_PARAMETER;
    if (conns->dwSize != sizeof(RASCONNA))
        return ERROR_INVALID_SIZE;
    CheckClaim(conns, *bytes);
    DWORD n = (DWORD)CountActive();
    DWORD lie = 0;
    if (LieBefore(CALL_CONNECTIONS, bytes, count, sizeof(RASCONNA), n * sizeof(RASCONNA), &lie))
        return lie;
    *count = n;
    if (!Fits(bytes, n * sizeof(RASCONNA)))
        return ERROR_BUFFER_TOO_SMALL;
    // Counts written records apart from the loop, because inactive connections are skipped and
    // must leave no gaps.
    DWORD i = 0;
    for (const Connection& c : g_connections) {
        if (!c.Active)
            continue;
        memset(&conns[i], 0, sizeof conns[i]);
        conns[i].dwSize = sizeof(RASCONNA);
        conns[i].hrasconn = c.Handle;
        FillText(conns[i].szEntryName, sizeof conns[i].szEntryName, c.Entry);
        FillText(conns[i].szDeviceType, sizeof conns[i].szDeviceType, "modem");
        FillText(conns[i].szDeviceName, sizeof conns[i].szDeviceName, DeviceName(1));
        i++;
    }
    LieAfter(CALL_CONNECTIONS, bytes, count, sizeof(RASCONNA));
    return 0;
}

DWORD WINAPI GetProjectionInfo(HRASCONN h, RASPROJECTION projection, LPVOID info, LPDWORD bytes)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    Connection* c = Find(h);
    // Vanish erases the record c points to, so c is cleared at once and the call ends as for an
    // unknown handle.
    if (c && g_lie == LIE_VANISHING_HANDLE) {
        Vanish(h);
        c = nullptr;
    }
    if (!c || !c->Active)
        return ERROR_INVALID_HANDLE;
    if (projection != RASP_PppIp || !info || !bytes)
        return ERROR_INVALID_PARAMETER;
    RASPPPIPA* ip = (RASPPPIPA*)info;
    if (ip->dwSize != sizeof(RASPPPIPA))
        return ERROR_INVALID_SIZE;
    CheckClaim(info, *bytes);
    DWORD lie = 0;
    if (LieBefore(CALL_PROJECTION, bytes, nullptr, sizeof(RASPPPIPA), sizeof(RASPPPIPA), &lie))
        return lie;
    // Fits replaces the size, and the lie below must report one beyond what the caller gave.
    DWORD given = *bytes;
    if (!Fits(bytes, sizeof(RASPPPIPA)))
        return ERROR_BUFFER_TOO_SMALL;
    ip->dwError = 0;
    FillText(ip->szIpAddress, sizeof ip->szIpAddress, IpText(h));
    if (g_lie == LIE_COUNT_EVERY_CALL)
        *bytes = given + 4096;
    return 0;
}

DWORD WINAPI Dial(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA params, DWORD notifierType, LPVOID notifier, LPHRASCONN conn)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    if (!params || !conn || params->dwSize != sizeof(RASDIALPARAMSA))
        return ERROR_INVALID_PARAMETER;
    // Recorded before the decisions below, so refused dials appear in the timeline too.
    Record(std::string("RasDial ") + params->szEntryName + " '" + params->szPhoneNumber + "'");
    // The length is bounded by the field, so a password without a terminator is not read past its
    // end.
    g_lastDialPassword.assign(params->szPassword, strnlen(params->szPassword, sizeof params->szPassword));
    if (*conn)
        return ERROR_ALREADY_DISCONNECTING;   // the caller must pass a cleared handle
    // A result set by the test wins over the settling and device checks, which only run while rc
    // is 0.
    DWORD rc = g_dialResult;
    // Must precede both checks. With one device and a settle time of 500, a redial of the same
    // entry 499 ms after the hang-up gets 602 and another entry gets 633; at 500 ms the line is
    // forgotten and either is accepted.
    Settle();
    for (const Connection& c : g_connections)
        if (rc == 0 && c.HungUp && c.Entry == params->szEntryName)
            rc = ERROR_PORT_ALREADY_OPEN;
    if (rc == 0 && CountActive() + CountSettling() >= g_devices)
        rc = ERROR_PORT_NOT_AVAILABLE;
    // A refusal without a handle leaves no trace: no number is used up, and the last handle and
    // notifier stay those of an earlier dial.
    if (rc != 0 && !g_writeHandleOnRefusal)
        return rc;
    HRASCONN h = (HRASCONN)(UINT_PTR)g_nextHandle++;
    // Type 1 is the RasDialFunc1 signature. Other types are not called, since their parameters
    // differ.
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
        // With a settle time the first hang-up keeps the record and starts its clock. Hanging up
        // again meanwhile succeeds without restarting it. Without a settle time the record goes at
        // once, and a second hang-up gets ERROR_INVALID_HANDLE.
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
    // INVALID_HANDLE_VALUE asks for notice about all connections; registering for a single handle
    // is refused.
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
    // Turns a hung-up handle invalid as soon as its time is over, which is how a polling caller
    // sees the port released.
    Settle();
    Connection* c = Find(h);
    if (!c)
        return ERROR_INVALID_HANDLE;
    status->rasconnstate = c->Active ? RASCS_Connected : RASCS_Disconnected;
    // The error is reported only for a line ended by EndLine, and survives a later hang-up while
    // the handle settles. Other inactive lines report 0.
    status->dwError = c->Ended ? c->EndError : 0;
    return 0;
}

DWORD WINAPI GetErrorString(UINT error, LPSTR buffer, DWORD size)
{
    std::string text = ErrorText(error);
    if (g_lie == LIE_TOO_SMALL_TWICE)
        return ERROR_BUFFER_TOO_SMALL;
    if (g_lie == LIE_UNTERMINATED && buffer && size) {
        memset(buffer, 'e', size);   // the whole buffer, no terminator
        return 0;
    }
    // Room for the terminator is required: "error 633" has 9 characters and needs 10 bytes.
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

// Like the create and edit calls it only records itself and reports success. The phonebook stays
// unchanged until the test calls SetPhonebook.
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
    g_overclaimed = 0;
    g_lastNotifier = nullptr;
    g_lastDial = 0;
    g_lastDialPassword.clear();
    g_ended.clear();
    g_settleMs = 0;
    {
        std::lock_guard<std::mutex> t(g_timelineLock);
        g_timeline.clear();
    }
    // The functions are matched to the table by position, so their order must follow the fields of
    // RasApi.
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
    // A size reported under the previous lie must not make the first call under the new one look
    // like a retry.
    memset(g_reported, 0, sizeof g_reported);
}

int OverclaimedCalls()
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return g_overclaimed;
}

int UndersizedCalls()
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return g_undersized;
}

void SetDialResult(DWORD rc, bool writeHandle)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    // Stays in force for all later dials until it is changed or Install resets it. With rc 0 the
    // writeHandle flag makes no difference.
    g_dialResult = rc;
    g_writeHandleOnRefusal = writeHandle;
}

std::string LastDialPassword()
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    return g_lastDialPassword;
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

// Does not check for a free device, but the line counts as active, so it can make the next Dial
// fail with 633. LastHandle still names the program's own dial. The entry name must not be null.
HRASCONN OpenExternal(const char* entry)
{
    std::lock_guard<std::recursive_mutex> hold(g_lock);
    HRASCONN h = (HRASCONN)(UINT_PTR)g_nextHandle++;
    g_connections.push_back({h, entry, nullptr, true});
    return h;
}

// Records nothing and signals no event. Afterwards the handle is unknown to the status, projection
// and hang-up calls.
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
    // The record stays so that the status call can report the error until the handle is hung up,
    // while the device is free at once.
    if (c) {
        c->Active = false;
        c->Ended = true;
        c->EndError = error;
    }
    // Signalled even when the handle is unknown. A thread woken here that calls the fake waits
    // until this function releases g_lock.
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
    // Also applies to handles already settling, because Settle compares with the current value.
    g_settleMs = ms;
}

void Notify(HRASCONN handle, UINT state, DWORD error)
{
    // The notifier is copied under the lock and called after its release. It may call back into
    // the fake or wait for another thread that does, which could deadlock if the lock were held.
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
    // Capturing by reference works because the join below keeps the arguments alive. The calling
    // thread is blocked meanwhile, so a notifier that waits for it would hang.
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
    // The signed difference keeps lines from before the base readable: tick 900 with base 1000
    // prints as -100.
    for (const Line& l : g_timeline)
        lines.push_back(std::to_string((long)(l.Tick - base)) + " " + l.What);
    g_timeline.clear();
    return lines;
}

}  // namespace fake_ras
