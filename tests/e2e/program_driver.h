// Drives the built orvanta.exe from outside: starts it in a scratch folder or in bin/, finds its
// windows and message boxes, sends it messages and collects its exit code.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

struct ProgramRun {
    PROCESS_INFORMATION Process = {};
    bool Started = false;
};

// Folder of the test program (bin/, where the built files are).
std::string BinFolder();
// A new empty scratch folder under %TEMP%.
std::string ScratchFolder(const char* tag);
bool CopyBinFile(const std::string& name, const std::string& toFolder, const char* asName = nullptr);

// Starts `exe` with the environment of this process plus `extraEnv` ("NAME=value" pairs
// separated by '\n').
ProgramRun StartProgram(const std::string& exe, const std::string& extraEnv = "");
// Exit code, or STILL_ACTIVE after the time-out.
DWORD WaitExit(ProgramRun& run, DWORD timeoutMs);
void  KillProgram(ProgramRun& run);

// The main window of the running program (class ORV_WINDOW_CLASS), waiting up to timeoutMs.
HWND  WaitMainWindow(DWORD timeoutMs);
// Sets the program's choice of language on its main window to English, so that the settings
// dialog opened next speaks the English the test reads, whatever this Windows would choose.
void  ChooseEnglishSettings(HWND mainWindow);
// A message box (class #32770) of the given process; its caption and text are returned.
HWND  WaitMessageBox(DWORD processId, DWORD timeoutMs, std::string* caption, std::string* text);
// Closes a message box as a user pressing its button would.
void  AnswerMessageBox(HWND box);

// Text `id` of the built string library (orvstr.dll in bin/) in the language the program
// chooses in this seat without an override; "" when it has none.
std::string StringLibraryText(int id);
// Windows path of a file under the source tree (ORVANTA_SOURCE is the Unix path of the tree).
std::string SourcePath(const std::string& relative);
// Runs build/bin/rassim.exe with `args` in the environment `env` ("NAME=value\n..."); returns
// its exit code and puts what it printed in *output.
DWORD RunRassim(const std::string& args, const std::string& env, std::string* output);
// Runs `cmd /c orvanta.exe ARGS` in bin/ with the environment `env`, as a script would; returns
// cmd's exit code (the program's) and what the program wrote to standard output and error.
DWORD RunOrvantaCommand(const std::string& args, const std::string& env, std::string* out, std::string* err);
// Deletes HKCU\Software\Menkor\Orvanta with everything below it.
void  DeleteProgramKey();
// Opens HKCU\Software\Menkor\Orvanta\Entries\<entry> (created when `create`), or null.
HKEY  OpenEntryKeyOf(const char* entry, bool create);

// The `rassim list` line of an entry in the environment `env`, or "" when it is not listed.
std::string RassimLine(const std::string& entry, const std::string& env);
// Waits until the entry's `rassim list` line contains `part`.
bool  WaitRassimLine(const std::string& entry, const std::string& part, const std::string& env, DWORD timeoutMs);
// Sets a DWORD value in the entry's key under HKCU\Software\Menkor\Orvanta\Entries.
void  SetEntryDwordOf(const char* entry, const char* name, DWORD value);
// A DWORD or QWORD value of the entry's key as a number; 0 when the key or value is missing.
ULONGLONG EntryNumberOf(const char* entry, const char* name);
// A visible popup menu window (class #32768) of the given process, waiting up to timeoutMs.
HWND  WaitMenuWindow(DWORD processId, DWORD timeoutMs);
// Runs the display's xdotool with `args` (real pointer moves, clicks and keys) and waits for it.
bool  Xdotool(const std::string& args);
// Waits until the window is visible (or invisible when `visible` is false).
bool  WaitVisible(HWND window, bool visible, DWORD timeoutMs);
// Waits until the window is destroyed.
bool  WaitGone(HWND window, DWORD timeoutMs);

// Top-level dialogs (class #32770) of the process with this caption.
std::vector<HWND> ProcessDialogs(DWORD processId, const char* caption);
// The first visible one of them, waiting up to timeoutMs; null after the time-out.
HWND  WaitDialog(DWORD processId, const char* caption, DWORD timeoutMs);
// A visible child dialog (class #32770, e.g. a page) of `parent` that holds a control `controlId`,
// waiting up to timeoutMs.
HWND  WaitChildDialog(HWND parent, int controlId, DWORD timeoutMs);
// The text of a window of another process, read as Unicode and converted to the ANSI code page.
std::string WindowText(HWND window);
// The same text as the system holds it, in Unicode.
std::wstring WideWindowText(HWND window);

// Memory in the process of a window, for the control messages whose parameter points to a
// buffer (the system copies only the standard messages' buffers between processes).
struct RemoteBuffer {
    HANDLE Process;
    char*  Address;
    SIZE_T Size;
};
RemoteBuffer AllocRemote(HWND window, SIZE_T size);
void  FreeRemote(RemoteBuffer& buffer);
bool  WriteRemote(const RemoteBuffer& buffer, SIZE_T offset, const void* data, SIZE_T size);
bool  ReadRemote(const RemoteBuffer& buffer, SIZE_T offset, void* data, SIZE_T size);

// Text of cell (item, subItem) of a list view of another process; "" when there is none.
std::string ListViewCellText(HWND list, int item, int subItem);
// Clicks tab `tab` of a tab control of another process with mouse messages, as a user does.
bool  ClickTab(HWND tabs, int tab);

// The 16x16 icon of display row `row` of the program's window as the screen shows it (rows are
// 22 pixels apart, the icon at client point (4, 3) of its row).
std::vector<COLORREF> RowIconPixels(HWND window, int row);

// Processor time in ms (user and system) of the Linux process behind the Wine process started
// from `exePath`, from /proc; -1 when there is none. Wine reports no processor times of other
// processes through GetProcessTimes.
double LinuxProcessCpuMs(const std::string& exePath);
// A file of /proc/PID (e.g. "smaps_rollup") of the Linux process behind the Wine process started
// from `exePath`; "" when there is none.
std::string LinuxProcessFile(const std::string& exePath, const char* file);
// Whole text of a file read to its end (the /proc files report no size); "" when it cannot be
// opened.
std::string FileText(const std::string& path);
// Writes `text` as the whole file at `path`; false when it cannot be written in full.
bool WriteFileText(const std::string& path, const std::string& text);
// Nanoseconds on a CPU of every thread of that process (the threads that exist now); -1 when
// there is none.
double LinuxProcessCpuNs(const std::string& exePath);

// The base fixture of the groups that run the program on rassim. Each test starts without the
// program's key, in a new scratch folder (`scratch`) that holds the lines file; `env` runs the
// program and rassim.exe on the group's phonebook. At the end the program is asked to exit
// through its window's Exit and killed after 10 s, the group's `entries` that may still hold a
// line are hung up and the key is deleted.
class RassimRunTest : public testing::Test {
protected:
    // `tag` names the scratch folders; `phonebook` is a path under the source tree, or null for a
    // group that sets its phonebook itself (UsePhonebookFile, WritePhonebook).
    RassimRunTest(const char* tag, const char* phonebook, std::initializer_list<const char*> entries)
        : m_tag(tag), m_phonebook(phonebook), m_entries(entries) {}
    void SetUp() override;
    void TearDown() override;
    // The ending without the Exit: waits for the program (killing it after 10 s), hangs up the
    // entries and deletes the key.
    void EndRun();
    // Starts orvanta.exe in `env` without waiting for it.
    void Launch();
    // Starts it and waits up to 10 s for its main window (also in `window`; null after the time-out).
    HWND Start();
    // Waits up to 10 s until the window's thread answers a message (its start-up has ended);
    // `window`, or null (also in `window`) when it does not answer.
    HWND Settle();
    // `env` on the phonebook file at the Windows path `path`, with the scratch folder's lines file.
    void UsePhonebookFile(const std::string& path);
    // Writes `text` as the phonebook file `name` in the scratch folder and uses it; false when the
    // file cannot be written.
    bool WritePhonebook(const char* name, const std::string& text);

    std::string env, scratch;
    ProgramRun program;
    HWND window = NULL;

private:
    const char* m_tag;
    const char* m_phonebook;
    std::vector<const char*> m_entries;
};
