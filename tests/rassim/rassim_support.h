// Helpers of the rassim tests: a scratch phonebook (and with it a connection store of its own) per
// test, a recorder of type-1 notifier calls, and running the command line rassim.exe.
#pragma once
#include <windows.h>
#include <ras.h>
#include <raserror.h>
#include <string>
#include <vector>

// Writes `text` as a phonebook in a fresh temporary folder and names it in RASSIM_PHONEBOOK for
// the object's life. On destruction every connection left in its store is hung up and its files
// are removed.
class ScratchPhonebook {
public:
    explicit ScratchPhonebook(const std::string& text);
    ~ScratchPhonebook();
    const std::string& Path() const { return path_; }
    std::string Folder() const { return folder_; }
    std::string Read() const;
    void Write(const std::string& text) const;

private:
    std::string folder_;
    std::string path_;
};

// Text of a file under tests/fixtures/rassim/.
std::string FixtureText(const char* name);

struct Notice {
    DWORD Handle;
    UINT Message;
    DWORD State;
    DWORD Error;
};

// Records what the type-1 notifier receives, from whatever thread calls it.
namespace Notices {
void Clear();
void WINAPI Record(HRASCONN handle, UINT message, RASCONNSTATE state, DWORD error, DWORD extended);
// Waits until `handle` got a final notice (Connected, Disconnected or an error); false on timeout.
bool WaitFinal(HRASCONN handle, DWORD timeoutMs = 5000);
// Waits until `handle` got at least `count` notices; false on timeout.
bool WaitCount(HRASCONN handle, size_t count, DWORD timeoutMs = 5000);
std::vector<Notice> Of(HRASCONN handle);
}

// Dials `entry` (and `number`, or the entry's own number when empty) with Notices::Record.
DWORD DialRecorded(const char* entry, const char* number, HRASCONN* handle);

// Runs build/bin/rassim.exe with the given arguments; returns its exit code (-1 when it did not run)
// and fills `out` and `err` with what it wrote.
int RunCli(const std::string& arguments, std::string* out = nullptr, std::string* err = nullptr);

// The active connections as RasEnumConnectionsA lists them.
std::vector<RASCONNA> ActiveConnections();
