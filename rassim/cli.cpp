// rassim.exe: the command line of the simulated service. It lists the phonebook with the state and
// the bytes of every connection, opens a connection that is connected at once, hangs one up, and
// drops one as a failing line would, so that the process that dialed it hears of it.
#include "rassim/conn_stats.h"
#include "rassim/dialing.h"
#include "rassim/paths.h"
#include "rassim/phonebook.h"
#include "rassim/store.h"
#include <raserror.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Works on the connections of the shared store from the command line. main checks the command and
// its argument count, and each command reports a failure through Fail with exit code 1, while a
// malformed line gets the usage text and 2. List joins the phonebook with the store. Hanging up
// and dropping first collect an entry's handles with ConnectionsOf, which closes the store again,
// and then act on each handle through calls that open the store themselves.
const char kUsage[] =
    "usage: rassim list\n"
    "       rassim dial ENTRY [NUMBER]\n"
    "       rassim hangup ENTRY\n"
    "       rassim drop ENTRY [--error N | --silent | --remote]\n";

int Usage()
{
    fputs(kUsage, stderr);
    return 2;
}

int Fail(const char* what, const char* entry, DWORD error, const char* detail)
{
    char text[256] = "";
    // Without a system text for the code, the message falls back to the bare number.
    if (RasGetErrorStringA(error, text, sizeof text) != 0)
        _snprintf(text, sizeof text, "error %lu", error);
    text[sizeof text - 1] = 0;
    if (detail && detail[0])
        fprintf(stderr, "rassim: %s %s: %s (%lu; %s)\n", what, entry, text, error, detail);
    else
        fprintf(stderr, "rassim: %s %s: %s (%lu)\n", what, entry, text, error);
    return 1;
}

const char* StateWord(DWORD state)
{
    switch (state) {
    case CONN_DIALING:   return "dialing";
    case CONN_CONNECTED: return "connected";
    case CONN_SETTLING:  return "settling";
    default:             return "ended";
    }
}

// A live connection's line ends with its bytes received and sent, as RasGetConnectionStatistics
// gives them at `now`; an ended or settling one has no counters and leaves both fields empty.
void PrintConnection(const StoredConn* c, ULONGLONG now)
{
    char device[64], received[16] = "", sent[16] = "";
    DeviceName(c->Device, device, sizeof device);
    if (StoreIsLive(c)) {
        ULONGLONG ms = ConnectedMs(c, now);
        _snprintf(received, sizeof received, "%lu", TrafficAt(&c->Traffic.Rx, ms).Bytes);
        _snprintf(sent, sizeof sent, "%lu", TrafficAt(&c->Traffic.Tx, ms).Bytes);
    }
    printf("%s\t%s\t%s\t%s\t%s\t0x%08lx\t%s\t%s\n", c->Entry, StateWord(c->State), device, c->NoIp ? "" : c->Ip,
           c->Number, c->Handle, received, sent);
}

int List()
{
    char path[MAX_PATH];
    if (!RsDefaultPhonebook(path, sizeof path)) {
        fputs("rassim: list: the phonebook path is not valid\n", stderr);
        return 1;
    }
    Phonebook pb;
    DWORD error = PbkLoad(path, 0, &pb);
    for (int i = 0; i < pb.ProblemCount && i < PBK_MAX_PROBLEMS; i++)
        fprintf(stderr, "rassim: warning: %s: %s\n", path, pb.Problems[i]);
    if (error) {
        PbkFree(&pb);
        return Fail("list", path, error, NULL);
    }
    Store store;
    if ((error = StoreOpen(&store)) != 0) {
        PbkFree(&pb);
        return Fail("list", path, error, NULL);
    }
    ULONGLONG now = StoreNow();
    for (int i = 0; i < pb.EntryCount; i++) {
        int shown = 0;
        for (DWORD k = 0; k < store.Data->Count; k++)
            if (_stricmp(store.Data->Conns[k].Entry, pb.Entries[i].Name) == 0) {
                PrintConnection(&store.Data->Conns[k], now);
                shown = 1;
            }
        if (!shown)
            printf("%s\tidle\n", pb.Entries[i].Name);
    }
    for (DWORD k = 0; k < store.Data->Count; k++)
        if (!PbkFindEntry(&pb, store.Data->Conns[k].Entry))
            PrintConnection(&store.Data->Conns[k], now);
    StoreClose(&store);
    PbkFree(&pb);
    return 0;
}

// Handles of the connections of an entry: live ones, or every one with `withEnded`.
int ConnectionsOf(const char* entry, int withEnded, DWORD* handles, int max)
{
    Store store;
    if (StoreOpen(&store) != 0)
        return -1;
    int n = 0;
    for (DWORD k = 0; k < store.Data->Count && n < max; k++) {
        const StoredConn* c = &store.Data->Conns[k];
        if (_stricmp(c->Entry, entry) == 0 && (withEnded || StoreIsLive(c)))
            handles[n++] = c->Handle;
    }
    StoreClose(&store);
    return n;
}

int Dial(const char* entry, const char* number)
{
    // PlanDial copies the number with strcpy, so lengths are checked here. A text of exactly
    // RAS_MaxPhoneNumber characters passes, because its terminator is the last byte examined.
    if (RsFieldLength(entry, RAS_MaxEntryName + 1) < 0 || RsFieldLength(number, RAS_MaxPhoneNumber + 1) < 0)
        return Fail("dial", "", ERROR_INVALID_PARAMETER, "entry name or number too long");
    DWORD handle = 0;
    char problem[160] = "";
    DWORD error = DialConnected(entry, number, &handle, problem, sizeof problem);
    if (error)
        return Fail("dial", entry, error, problem);
    printf("%s: connected (handle 0x%08lx)\n", entry, handle);
    return 0;
}

int HangUp(const char* entry)
{
    DWORD handles[STORE_MAX_CONNS];
    // Ended connections are included because they hold their device until they are hung up.
    int n = ConnectionsOf(entry, 1, handles, STORE_MAX_CONNS);
    if (n < 0)
        return Fail("hangup", entry, ERROR_RASMAN_CANNOT_INITIALIZE, NULL);
    if (n == 0)
        return Fail("hangup", entry, ERROR_NO_CONNECTION, "no connection of this entry");
    for (int i = 0; i < n; i++)
        RasHangUpA((HRASCONN)(ULONG_PTR)handles[i]);
    return 0;
}

int Drop(const char* entry, int argc, char** argv)
{
    // Without options the line fails with ERROR_DISCONNECTION, as a lost carrier would.
    DWORD request = REQ_ERROR, error = ERROR_DISCONNECTION;
    if (argc == 1 && strcmp(argv[0], "--silent") == 0) {
        // REQ_NONE makes DropConnection remove the record at once, so the dialing process gets
        // neither a notice nor an event.
        request = REQ_NONE;
    } else if (argc == 1 && strcmp(argv[0], "--remote") == 0) {
        request = REQ_REMOTE;
    } else if (argc == 2 && strcmp(argv[0], "--error") == 0) {
        char* end = NULL;
        unsigned long code = strtoul(argv[1], &end, 10);
        // The whole argument must be read as a decimal from 1 to 65535: "12x" leaves `end` on the
        // x, and an empty argument is caught by the first test.
        if (!*argv[1] || *end || code == 0 || code > 0xFFFF)
            return Usage();
        error = code;
    } else if (argc != 0) {
        return Usage();
    }
    DWORD handles[STORE_MAX_CONNS];
    int n = ConnectionsOf(entry, 0, handles, STORE_MAX_CONNS);
    if (n < 0)
        return Fail("drop", entry, ERROR_RASMAN_CANNOT_INITIALIZE, NULL);
    if (n == 0)
        return Fail("drop", entry, ERROR_NO_CONNECTION, "no active connection of this entry");
    // Ended connections were left out above, since DropConnection answers ERROR_INVALID_HANDLE for
    // them.
    for (int i = 0; i < n; i++)
        DropConnection(handles[i], request, error);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const char* command = argv[1];
    int result;
    if (strcmp(command, "list") == 0 && argc == 2)
        result = List();
    else if (strcmp(command, "dial") == 0 && (argc == 3 || argc == 4))
        result = Dial(argv[2], argc == 4 ? argv[3] : "");
    else if (strcmp(command, "hangup") == 0 && argc == 3)
        result = HangUp(argv[2]);
    else if (strcmp(command, "drop") == 0 && argc >= 3)
        result = Drop(argv[2], argc - 3, argv + 3);
    else
        result = Usage();
    fflush(stdout);
    fflush(stderr);
    return result;
}
