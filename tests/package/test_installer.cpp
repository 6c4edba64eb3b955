// The installer built by tools/package.sh, run silently in the seat's Wine prefix: what it puts
// in place (files, version resources, Start-menu shortcut, list entry, start at logon), what the
// uninstaller takes away and what it keeps (the settings), and an upgrade over a running copy.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600   // QueryFullProcessImageNameA, RegDeleteKeyValueA
#endif
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <string>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"
#include "common/version.h"

namespace {

const char* const kFiles[] = {"orvanta.exe", "orvanta0.dll", "orvanta1.dll", "orvstr.dll"};
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanta";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string SetupExe() { return BinFolder() + "\\..\\package\\orvanta-setup.exe"; }

std::string Folder(int csidl)
{
    char path[MAX_PATH] = {};
    SHGetFolderPathA(NULL, csidl, NULL, 0, path);
    return path;
}

// Under Wine the user is an administrator: the installation is the machine's.
std::string InstallDir() { return Folder(CSIDL_PROGRAM_FILES) + "\\Orvanta"; }
std::string Shortcut() { return Folder(CSIDL_COMMON_PROGRAMS) + "\\Orvanta.lnk"; }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got;
    while (ReadFile(f, buffer, sizeof buffer, &got, NULL) && got)
        bytes.append(buffer, got);
    CloseHandle(f);
    return bytes;
}

// Runs a command line and waits for it; its exit code, or STILL_ACTIVE after a minute.
DWORD Run(const std::string& commandLine)
{
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    std::string line = commandLine;
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return (DWORD)-1;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

DWORD Install(const char* options = "") { return Run("\"" + SetupExe() + "\" /S " + options); }

// The uninstaller copies itself to the temporary folder and runs from there (as "Un.exe", "Au_.exe"
// in older versions of NSIS), so that it can delete itself: the copy is waited for too.
DWORD Uninstall()
{
    DWORD code = Run("\"" + InstallDir() + "\\uninstall.exe\" /S");
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(100)) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {sizeof entry};
        bool running = false;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            running = running || _stricmp(entry.szExeFile, "Un.exe") == 0 || _stricmp(entry.szExeFile, "Au_.exe") == 0;
        CloseHandle(snapshot);
        if (!running)
            break;
    }
    return code;
}

bool ReadString(HKEY root, const char* key, const char* name, std::string* value)
{
    char text[1024] = {};
    DWORD size = sizeof text - 1, type = 0;
    if (RegGetValueA(root, key, name, RRF_RT_REG_SZ, &type, text, &size) != ERROR_SUCCESS)
        return false;
    *value = text;
    return true;
}

bool KeyExists(HKEY root, const char* key)
{
    HKEY k;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

// The fixed version of a file's version resource, most significant part first.
std::vector<WORD> FileVersion(const std::string& path)
{
    DWORD handle = 0, size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    std::vector<char> data(size ? size : 1);
    VS_FIXEDFILEINFO* info = NULL;
    UINT length = 0;
    if (!size || !GetFileVersionInfoA(path.c_str(), 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", (void**)&info, &length) || !info)
        return {};
    return {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
            LOWORD(info->dwFileVersionLS)};
}

std::string ShortcutTarget(const std::string& link)
{
    std::string target;
    IShellLinkA* shell = NULL;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&shell)))
        return target;
    IPersistFile* file = NULL;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, (void**)&file))) {
        std::wstring wide(link.begin(), link.end());
        char path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) && SUCCEEDED(shell->GetPath(path, MAX_PATH, NULL, 0)))
            target = path;
        file->Release();
    }
    shell->Release();
    return target;
}

bool SamePath(const std::string& a, const std::string& b)
{
    char la[MAX_PATH] = {}, lb[MAX_PATH] = {};
    GetLongPathNameA(a.c_str(), la, MAX_PATH);
    GetLongPathNameA(b.c_str(), lb, MAX_PATH);
    return la[0] && _stricmp(la, lb) == 0;
}

// Ends the program through its window, as its Exit command does.
void ExitProgram(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    if (process) {
        WaitForSingleObject(process, 15000);
        CloseHandle(process);
    }
}

class InstallerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(NULL); }
    void SetUp() override
    {
        ASSERT_TRUE(Exists(SetupExe())) << SetupExe() << " is not built (tools/package.sh)";
        if (Exists(InstallDir() + "\\uninstall.exe"))
            Uninstall();
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "Orvanta");
    }
    void TearDown() override
    {
        if (HWND w = FindWindowA(ORV_WINDOW_CLASS, NULL))
            ExitProgram(w);
        if (Exists(InstallDir() + "\\uninstall.exe"))
            Uninstall();
        DeleteProgramKey();
    }
};

TEST_F(InstallerTest, SilentInstallPutsTheProgramInPlaceAndItsShortcutStartsIt)
{
    ASSERT_EQ(0u, Install());
    const WORD built[] = {ORV_VERSION_BINARY};
    for (const char* name : kFiles) {
        std::string installed = InstallDir() + "\\" + name;
        ASSERT_TRUE(Exists(installed)) << name;
        EXPECT_TRUE(FileBytes(installed) == FileBytes(BinFolder() + "\\" + name)) << name << " differs from the build";
        EXPECT_EQ(std::vector<WORD>(built, built + 4), FileVersion(installed)) << name;
    }

    // The list of installed programs: version, publisher and size (in kB, the files' total).
    std::string text;
    ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", &text));
    EXPECT_EQ("Orvanta", text);
    ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayVersion", &text));
    EXPECT_EQ(ORV_VERSION_TEXT, text);
    ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "Publisher", &text));
    EXPECT_EQ("Menkor", text);
    ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", &text));
    EXPECT_EQ("\"" + InstallDir() + "\\uninstall.exe\"", text);
    DWORD sizeKb = 0, bytes = 0, size = sizeof sizeKb;
    ASSERT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_LOCAL_MACHINE, kUninstallKey, "EstimatedSize", RRF_RT_REG_DWORD, NULL,
                                          &sizeKb, &size));
    for (const char* name : kFiles)
        bytes += (DWORD)FileBytes(InstallDir() + "\\" + name).size();
    EXPECT_GE(sizeKb, bytes / 1024);
    EXPECT_LE(sizeKb, bytes / 1024 + 1024);   // the uninstaller and rounding

    // Not chosen: no start at logon.
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, "Orvanta", &text));

    // The shortcut names the installed program, and opening it as the Start menu would starts it.
    ASSERT_TRUE(Exists(Shortcut()));
    EXPECT_TRUE(SamePath(InstallDir() + "\\orvanta.exe", ShortcutTarget(Shortcut()))) << ShortcutTarget(Shortcut());
    SHELLEXECUTEINFOA open = {sizeof open};
    open.fMask = SEE_MASK_NOCLOSEPROCESS;
    std::string link = Shortcut();
    open.lpFile = link.c_str();
    open.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExA(&open));
    HWND w = WaitMainWindow(20000);
    ASSERT_TRUE(w) << "the program did not reach its window";
    char exe[MAX_PATH] = {};
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
    DWORD length = MAX_PATH;
    ASSERT_TRUE(process && QueryFullProcessImageNameA(process, 0, exe, &length));
    EXPECT_TRUE(SamePath(InstallDir() + "\\orvanta.exe", exe)) << exe;
    ExitProgram(w);
    EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(process, 0));
    CloseHandle(process);
    if (open.hProcess)
        CloseHandle(open.hProcess);
}

TEST_F(InstallerTest, StartAtLogonIsTheUsersRunValueWhenChosen)
{
    ASSERT_EQ(0u, Install("/AUTOSTART"));
    std::string text;
    ASSERT_TRUE(ReadString(HKEY_CURRENT_USER, kRunKey, "Orvanta", &text));
    EXPECT_EQ("\"" + InstallDir() + "\\orvanta.exe\"", text);
    // An upgrade that does not choose it takes it away again.
    ASSERT_EQ(0u, Install());
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, "Orvanta", &text));
}

TEST_F(InstallerTest, SilentUninstallLeavesNothingButTheSettings)
{
    ASSERT_EQ(0u, Install("/AUTOSTART"));
    HKEY settings = OpenEntryKeyOf("Demo Online", true);
    ASSERT_TRUE(settings);
    RegCloseKey(settings);

    ASSERT_EQ(0u, Uninstall());
    for (const char* name : kFiles)
        EXPECT_FALSE(Exists(InstallDir() + "\\" + name)) << name;
    EXPECT_FALSE(Exists(InstallDir() + "\\uninstall.exe"));
    EXPECT_FALSE(Exists(InstallDir()));
    EXPECT_FALSE(Exists(Shortcut()));
    std::string text;
    EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, kRunKey, "Orvanta", &text));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // Silent mode answers the question about the settings with its default: keep them.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta\\Entries\\Demo Online"));
}

// The running copy is asked to exit through its window: it ends with its own exit code, its
// settings stay, and the files are replaced.
TEST_F(InstallerTest, InstallOverARunningCopyEndsItCleanly)
{
    ASSERT_EQ(0u, Install());
    ProgramRun run = StartProgram(InstallDir() + "\\orvanta.exe");
    ASSERT_TRUE(WaitMainWindow(20000));
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta\\Entries"));

    ASSERT_EQ(0u, Install());
    // 1 is the program's own exit code after its Exit command (a killed copy has another).
    EXPECT_EQ(1u, WaitExit(run, 1000)) << "the running copy did not end by its Exit command";
    EXPECT_FALSE(FindWindowA(ORV_WINDOW_CLASS, NULL));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta\\Entries"));
    EXPECT_TRUE(FileBytes(InstallDir() + "\\orvanta.exe") == FileBytes(BinFolder() + "\\orvanta.exe"));
}

}  // namespace
