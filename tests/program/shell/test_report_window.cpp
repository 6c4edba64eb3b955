// The report window itself: an export through the common Save dialog writes the file the
// functions of usage_report.h make, and a file that cannot be written gives a message with the
// system's reason and leaves nothing behind. The dialogs are answered from inside their loops.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <string>
#include "settings/actions_modal.h"
#include "support/scratch_folder.h"
#include "window_fixture.h"
#include "program/shell/report_window.h"
#include "program/shell/usage_report.h"

namespace {

// Types `path` into the Save dialog and chooses Save.
ModalScript::Step SaveAs(const std::string& path)
{
    return [path](HWND save) {
        SetDlgItemTextA(save, GetDlgItem(save, edt1) ? edt1 : cmb13, path.c_str());
        PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(save, IDOK));
    };
}

std::string FileText(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return "<none>";
    std::string text(1 << 16, 0);
    DWORD got = 0;
    ReadFile(f, &text[0], (DWORD)text.size(), &got, NULL);
    CloseHandle(f);
    text.resize(got);
    return text;
}

class ReportWindowTest : public WindowTest {};

TEST_F(ReportWindowTest, DaysExportGoesThroughTheSaveDialogAndAFailedWriteSaysWhy)
{
    ResetConnections({"Home"});
    ASSERT_EQ(1, OpenReportWindow(0));
    HWND report = ReportWindow();
    ASSERT_TRUE(report);
    std::string folder = ScratchFolderNamed("orvanta-report-window");
    std::string good = folder + "\\days.csv";

    ModalScript modal;
    modal.Expect(REPORT_SAVE_TITLE, SaveAs(good));
    SendMessageA(report, WM_COMMAND, MAKEWPARAM(ID_DAYS, BN_CLICKED), (LPARAM)GetDlgItem(report, ID_DAYS));
    EXPECT_TRUE(modal.AllRan());
    // The month shown, with no log: every day empty, as DaysCsv writes it.
    UsageMonth m;
    StartUsageMonth(&m, g_Options.CurrentYear, g_Options.CurrentMonth);
    std::string want(DaysCsv(&m, NULL, 0), 0);
    DaysCsv(&m, &want[0], (DWORD)want.size() + 1);
    EXPECT_EQ(want, FileText(good));

    // A file another program holds open without sharing: replacing it fails, the message gives
    // the system's reason, the file keeps what it held and no temporary file is left.
    std::string taken = folder + "\\taken.csv";
    HANDLE held = CreateFileA(taken.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DWORD wrote = 0;
    WriteFile(held, "old", 3, &wrote, NULL);
    std::string boxText;
    ModalScript failing;
    failing.Expect(REPORT_SAVE_TITLE, SaveAs(taken));
    failing.Expect(REPORT_SAVE_TITLE, [](HWND confirm) {   // replace the existing file? yes
        PostMessageA(confirm, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    });
    failing.Expect(Text(2), [&](HWND box) {
        boxText = TextOf(box, 0xFFFF);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SendMessageA(report, WM_COMMAND, MAKEWPARAM(ID_SESSIONS, BN_CLICKED), (LPARAM)GetDlgItem(report, ID_SESSIONS));
    EXPECT_TRUE(failing.AllRan());
    EXPECT_EQ(0, failing.Unexpected);
    EXPECT_NE(std::string::npos, boxText.find(taken)) << boxText;
    EXPECT_GT(boxText.size(), taken.size() + 30) << "the system's reason follows the name: " << boxText;
    CloseHandle(held);
    EXPECT_EQ("old", FileText(taken));
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h) << "no temporary file left";
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    CloseReportWindow();
}

}  // namespace
