// The connect and disconnect actions with real processes, the real clipboard and the stored
// lists of a connection: which applications start, in what order and how; the IP text; sounds.
// This test program doubles as the started application: run with "--record-start TAG FOLDER"
// it writes what it was started with to FOLDER\TAG.txt and ends before any test runs.
#include "support/scratch_folder.h"
#include "window_fixture.h"
#include "program/engine/actions.h"
#include <mmsystem.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <map>

namespace {

// Actions run here on one connection whose settings lie in a scratch registry key, filled by
// AddApp and SetSound before the action is called. The application test stores a copy of this
// executable as the program to start; each started copy writes its creation time, show state and
// folder to a text file, and WaitForStarts collects the files. RecordStartIfAsked therefore runs
// while a static is initialised, ahead of main. Sounds go to a recording function put in place of
// the real one.
int RecordStartIfAsked()
{
    if (__argc == 4 && strcmp(__argv[1], "--record-start") == 0) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        GetStartupInfoA(&startup);
        FILETIME created, exited, kernel, user;
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        char folder[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof folder, folder);
        std::string path = std::string(__argv[3]) + "\\" + __argv[2] + ".txt";
        if (FILE* f = fopen(path.c_str(), "w")) {
            // The cast comes before the shift, because shifting a 32-bit value by 32 is undefined.
            // Creation time is used since processes may reach this line in another order than they
            // were started.
            unsigned long long tick = (unsigned long long)created.dwHighDateTime << 32 | created.dwLowDateTime;
            fprintf(f, "%llu %u %lu\n%s\n", tick, startup.wShowWindow, startup.dwFlags, folder);
            fclose(f);
        }
        ExitProcess(0);
    }
    // A records folder split at a space, for example, gives five arguments: the check above fails,
    // yet the raw command line still holds the switch.
    if (strstr(GetCommandLineA(), "--record-start"))
        ExitProcess(3);   // arguments split wrongly: never run the tests as a started application
    return 0;
}
const int s_recordStart = RecordStartIfAsked();

struct Start {
    unsigned long long Created;
    unsigned ShowWindow;
    unsigned long Flags;
    std::string Folder;
};

void EmptyFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*.txt").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
        DeleteFileA((folder + "\\" + found.cFileName).c_str());
    while (FindNextFileA(h, &found));
    FindClose(h);
}

std::map<std::string, Start> ReadStarts(const std::string& folder)
{
    std::map<std::string, Start> starts;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*.txt").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return starts;
    do {
        std::string tag = found.cFileName;
        tag.resize(tag.size() - 4);
        if (FILE* f = fopen((folder + "\\" + found.cFileName).c_str(), "r")) {
            Start s = {};
            char line[MAX_PATH] = {};
            // A file caught half written lacks the numbers or the folder line and is passed over,
            // so WaitForStarts polls again. The line break in the format eats the end of the first
            // line and leaves fgets at the folder, which may contain spaces.
            if (fscanf(f, "%llu %u %lu\n", &s.Created, &s.ShowWindow, &s.Flags) == 3 && fgets(line, sizeof line, f)) {
                line[strcspn(line, "\r\n")] = 0;
                s.Folder = line;
                starts[tag] = s;
            }
            fclose(f);
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return starts;
}

// Tags of the recorded starts in the order the processes were created, once `count` are there.
std::vector<std::string> WaitForStarts(const std::string& folder, size_t count, std::map<std::string, Start>* out)
{
    // Waits at most 400 * 50 ms, about 20 seconds, and ends without an error; a missing start then
    // shows in the caller's comparison.
    for (int i = 0; i < 400 && ReadStarts(folder).size() < count; i++)
        Sleep(50);
    Sleep(1500);   // time for a start that should not have happened to show up too
    *out = ReadStarts(folder);
    std::vector<std::pair<unsigned long long, std::string>> byTime;
    for (auto& s : *out)
        byTime.push_back({s.second.Created, s.first});
    std::sort(byTime.begin(), byTime.end());
    std::vector<std::string> tags;
    for (auto& t : byTime)
        tags.push_back(t.second);
    return tags;
}

// RegDeleteKeyA refuses a key that has subkeys, so the children go first. Index 0 is asked each
// time, because deleting a child moves the next one down to it.
void DeleteTree(HKEY parent, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char child[256];
    while (RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS)
        DeleteTree(key, child);
    RegCloseKey(key);
    RegDeleteKeyA(parent, name);
}

// A connection whose settings key is a scratch key of the test.
class ActionsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Clears what an aborted run may have left, since AddApp numbers its values by how many
        // there are.
        DeleteTree(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, NULL, 0, KEY_ALL_ACCESS,
                                                 NULL, &key_, NULL));
        ResetConnections({"Other", "Tested"});
        entry_ = EntryAt(1);
        entry_->SettingsKey = key_;
    }
    void TearDown() override
    {
        // The test owns the key handle, so the record lets go of it before it is closed.
        entry_->SettingsKey = NULL;
        RegCloseKey(key_);
        DeleteTree(HKEY_CURRENT_USER, kScratch);
        WindowTest::TearDown();
    }
    void AddApp(const std::string& file, const std::string& commandLine, DWORD flags)
    {
        HKEY list;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(key_, "RunApplications", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &list, NULL));
        // The value count gives the next free name: none stored yields RunApp000, three stored
        // RunApp003. The zeros keep the names in stored order when sorted as text.
        DWORD n = 0;
        RegQueryInfoKeyA(list, NULL, NULL, NULL, NULL, NULL, NULL, &n, NULL, NULL, NULL, NULL);
        char name[16];
        snprintf(name, sizeof name, "RunApp%03lu", n);
        AppRecord app = {};
        lstrcpynA(app.FileName, file.c_str(), sizeof app.FileName);
        lstrcpynA(app.CommandLine, commandLine.c_str(), sizeof app.CommandLine);
        app.AppFlags = flags;
        RegSetValueExA(list, name, 0, REG_BINARY, (const BYTE*)&app, sizeof app);
        RegCloseKey(list);
    }
    void SetSound(const char* name, const char* path)
    {
        RegSetValueExA(key_, name, 0, REG_SZ, (const BYTE*)path, lstrlenA(path) + 1);
    }
    static constexpr const char* kScratch = "Software\\Menkor\\OrvantaTests\\Actions";
    HKEY key_ = NULL;
    ConnectionEntry* entry_ = nullptr;
};

TEST_F(ActionsTest, ApplicationsStartInStoredOrderWithTheirShowStates)
{
    // The started program lives in a folder whose name has a space: its path must be quoted.
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof self);
    std::string bin = self;
    bin.resize(bin.rfind('\\'));
    std::string appFolder = ScratchFolderNamed("orvanta started apps");
    std::string helper = appFolder + "\\recorder.exe";
    ASSERT_TRUE(CopyFileA(self, helper.c_str(), FALSE));
    CopyFileA((bin + "\\orvanta1.dll").c_str(), (appFolder + "\\orvanta1.dll").c_str(), FALSE);
    // This name has no space, because the folder goes unquoted into the command lines below.
    std::string records = ScratchFolderNamed("orvanta-started");

    AddApp(helper, "--record-start first " + records, 0);                      // connect, normal
    AddApp(helper, "--record-start second " + records, APP_ON_DISCONNECT | APP_NOT_NORMAL);   // maximized
    AddApp(appFolder + "\\missing.exe", "", 0);                                 // skipped
    AddApp(helper, "--record-start third " + records, APP_NOT_NORMAL | APP_MINIMIZED);

    // order and show run in parallel. APP_NOT_NORMAL alone means maximized and together with
    // APP_MINIMIZED minimized; the missing program must not keep third from starting.
    struct Case {
        DWORD which;
        std::vector<std::string> order;
        std::vector<unsigned> show;
    } cases[] = {
        {ACTION_CONNECT, {"first", "third"}, {SW_SHOWNORMAL, SW_MINIMIZE}},
        {ACTION_DISCONNECT, {"second"}, {SW_SHOWMAXIMIZED}},
        {0, {"first", "third"}, {SW_SHOWNORMAL, SW_MINIMIZE}},   // anything but 2 is a connect run
    };
    for (const Case& c : cases) {
        EmptyFolder(records);
        StartApplications(entry_, c.which);
        std::map<std::string, Start> starts;
        EXPECT_EQ(c.order, WaitForStarts(records, c.order.size(), &starts)) << c.which;
        for (size_t i = 0; i < c.order.size(); i++) {
            const Start& s = starts[c.order[i]];
            EXPECT_EQ(c.show[i], s.ShowWindow) << c.order[i];
            EXPECT_EQ((unsigned long)(STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK), s.Flags) << c.order[i];
            EXPECT_STRCASEEQ(appFolder.c_str(), s.Folder.c_str()) << c.order[i];
        }
    }

    // A record that is not (or no longer) one of the connections starts nothing.
    EmptyFolder(records);
    // The copy has the same settings key, so what keeps it from starting anything is that it lies
    // outside the array.
    ConnectionEntry copy = *entry_;
    StartApplications(&copy, ACTION_CONNECT);
    std::map<std::string, Start> starts;
    // With a count of 0 the polling ends at once, and only the fixed 1.5 second wait gives a wrong
    // start time to appear.
    EXPECT_TRUE(WaitForStarts(records, 0, &starts).empty());
}

TEST_F(ActionsTest, IpAddressGoesToTheClipboardEvenWhenEmpty)
{
    const char* cases[] = {"192.0.2.15", "", "255.255.255.255"};
    for (const char* ip : cases) {
        memset(entry_->IpAddress, 0, sizeof entry_->IpAddress);
        // Copies no terminator; the zeros set before provide it and keep the tail of a longer
        // earlier address out.
        memcpy(entry_->IpAddress, ip, strlen(ip));
        CopyIpToClipboard(entry_);
        ASSERT_TRUE(OpenClipboard(NULL));
        HANDLE data = GetClipboardData(CF_TEXT);
        // An empty address still has to put a text on the clipboard, so that an older text does
        // not stay there to be pasted.
        ASSERT_TRUE(data != NULL) << ip;
        const char* text = (const char*)GlobalLock(data);
        EXPECT_STREQ(ip, text);
        GlobalUnlock(data);
        CloseClipboard();
    }
}

std::vector<std::pair<std::string, DWORD>> s_played;
BOOL WINAPI RecordSound(LPCSTR sound, HMODULE, DWORD flags)
{
    s_played.push_back({sound, flags});
    return TRUE;
}

TEST_F(ActionsTest, OnlyTheSoundThatIsSetPlays)
{
    g_PlaySound = RecordSound;
    const DWORD flags = SND_ASYNC | SND_FILENAME | SND_NODEFAULT;
    SetSound("CloseSound", "C:\\sounds\\close.wav");
    PlayEventSound(entry_, ACTION_CONNECT);
    EXPECT_TRUE(s_played.empty());
    // 3 is neither action. Only CloseSound is set here, so treating 3 as a disconnect would play
    // it; StartApplications, by contrast, takes any value but 2 as a connect.
    PlayEventSound(entry_, 3);
    EXPECT_TRUE(s_played.empty());
    PlayEventSound(entry_, ACTION_DISCONNECT);
    std::vector<std::pair<std::string, DWORD>> expected = {{"C:\\sounds\\close.wav", flags}};
    EXPECT_EQ(expected, s_played);

    s_played.clear();
    SetSound("OpenSound", "C:\\sounds\\open.wav");
    PlayEventSound(entry_, ACTION_CONNECT);
    ConnectionEntry copy = *entry_;
    PlayEventSound(&copy, ACTION_CONNECT);   // not one of the connections
    expected = {{"C:\\sounds\\open.wav", flags}};
    EXPECT_EQ(expected, s_played);
    // g_PlaySound is global, so the real function goes back for later tests.
    g_PlaySound = PlaySoundA;
}

}  // namespace
