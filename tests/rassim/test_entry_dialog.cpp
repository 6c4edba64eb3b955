// The phonebook entry dialog, driven from a second thread as a user would fill it in, and
// RasDeleteEntryA.
#include "rassim_support.h"
#include "rassim/entry_dialog.h"
#include "rassim/phonebook.h"
#include <gtest/gtest.h>
#include <functional>
#include <string.h>
#include <thread>

namespace {

// Opens the entry dialog through the RAS calls and works it from a second thread, because such a
// call returns only when the dialog has closed. WithDialog joins the two sides: the call runs on
// the test thread, while the driver thread finds the window by its title and runs the script. The
// script reads and sets fields and presses buttons through window messages. Afterwards the tests
// load the phonebook file again and check what was stored. RasDeleteEntryA is tested directly,
// without a dialog.
struct DialogSearch {
    const char* Title;
    HWND Found;
};

// Callback for EnumWindows; lparam carries the DialogSearch in and the window found back out.
// #32770 is the window class of dialogs in Windows. Returning FALSE stops the enumeration, and
// EnumWindows then returns FALSE as well, so the caller looks at Found and not at that return
// value.
BOOL CALLBACK MatchDialog(HWND w, LPARAM lparam)
{
    DialogSearch* search = (DialogSearch*)lparam;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "", title[128] = "";
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    if (pid == GetCurrentProcessId() && strcmp(cls, "#32770") == 0 && strcmp(title, search->Title) == 0 &&
        IsWindowVisible(w)) {
        search->Found = w;
        return FALSE;
    }
    return TRUE;
}

// The dialog of this process with that title (other test programs may show one at the same time).
HWND WaitForDialog(const char* title)
{
    // 500 tries with a pause of 10 ms give the dialog about five seconds to appear.
    for (int i = 0; i < 500; i++) {
        DialogSearch search = { title, NULL };
        EnumWindows(MatchDialog, (LPARAM)&search);
        if (search.Found)
            return search.Found;
        Sleep(10);
    }
    return NULL;
}

// Returns at most 511 characters, the buffer less its terminator.
std::string FieldText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Sets all five fields, so an empty argument clears what an earlier attempt left in its field.
void Fill(HWND dialog, const char* name, const char* phone, const char* alternates, const char* user,
          const char* password)
{
    SetDlgItemTextA(dialog, IDC_RS_NAME, name);
    SetDlgItemTextA(dialog, IDC_RS_PHONE, phone);
    SetDlgItemTextA(dialog, IDC_RS_ALTERNATES, alternates);
    SetDlgItemTextA(dialog, IDC_RS_USER, user);
    SetDlgItemTextA(dialog, IDC_RS_PASSWORD, password);
}

// Sends the command that a click on the button would send. SendMessageA returns only after the
// dialog has handled it, so a status text can be read straight afterwards.
void Press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Runs `call` (which opens the dialog) on this thread while `script` drives the dialog titled
// `title` from another one. Returns what `call` returned.
DWORD WithDialog(const char* title, std::function<DWORD()> call, std::function<void(HWND)> script)
{
    // The driver must run before call(), which blocks this thread until the dialog closes.
    // Capturing by reference is fine because the thread is joined before this function returns.
    std::thread driver([&] {
        HWND dialog = WaitForDialog(title);
        // ASSERT leaves only this lambda. It ends the driver thread but not the test.
        ASSERT_TRUE(dialog) << "the dialog did not appear";
        script(dialog);
        // If the script left the dialog open, call() would never return, so the dialog is
        // cancelled here.
        if (IsWindow(dialog))
            Press(dialog, IDCANCEL);
    });
    DWORD result = call();
    // After the join the script has finished, so the caller can read what it collected without a
    // lock.
    driver.join();
    return result;
}

// Loads the file into pb and looks up the name; NULL means that there is no such entry. The caller
// frees pb, and the tests do so only after their last use of the entry.
const PbkEntry* Entry(Phonebook* pb, const ScratchPhonebook& book, const char* name)
{
    EXPECT_EQ(0u, PbkLoad(book.Path().c_str(), 0, pb));
    return PbkFindEntry(pb, name);
}

}  // namespace

TEST(EntryDialog, CreatesAnEntry)
{
    ScratchPhonebook book("[Existing]\nPhoneNumber=1\n[lines]\n1=busy\n");
    DWORD result = WithDialog(RSDLG_TITLE_NEW, [] { return RasCreatePhonebookEntryA(NULL, NULL); }, [](HWND d) {
        // The blanks around the name and after the semicolon must not be stored: the entry is
        // looked up as "New One", and the second alternate is expected as 5550125.
        Fill(d, "  New One ", "5550123", "5550124; 5550125", "alice", "pw-Secret");
        Press(d, IDOK);
    });
    EXPECT_EQ(0u, result);
    Phonebook pb;
    const PbkEntry* e = Entry(&pb, book, "New One");
    ASSERT_TRUE(e) << book.Read();
    EXPECT_STREQ("5550123", e->PhoneNumber);
    EXPECT_STREQ("alice", e->UserName);
    EXPECT_STREQ("pw-Secret", e->Password);
    EXPECT_EQ(1, pb.LineCount) << "the rest of the phonebook stays";
    PbkFree(&pb);
    // PbkLoad gives the password back in plain form, but the file itself must not contain it.
    EXPECT_EQ(std::string::npos, book.Read().find("pw-Secret"));

    BYTE buffer[4096];
    RASENTRYA* props = (RASENTRYA*)buffer;
    props->dwSize = sizeof(RASENTRYA);
    DWORD bytes = sizeof buffer;
    ASSERT_EQ(0u, RasGetEntryPropertiesA(NULL, "New One", props, &bytes, NULL, NULL));
    // Two numbers of seven digits with their terminators make 16 bytes. The 17th is the literal's
    // own terminator, the empty string that ends the list.
    EXPECT_EQ(0, memcmp(buffer + props->dwAlternateOffset, "5550124\0" "5550125\0", 17));
}

TEST(EntryDialog, ProblemsKeepTheDialogOpenAndCancelChangesNothing)
{
    ScratchPhonebook book("[Existing]\nPhoneNumber=1\n");
    std::string before = book.Read();
    std::vector<std::string> said;
    DWORD result = WithDialog(RSDLG_TITLE_NEW, [] { return RasCreatePhonebookEntryA(NULL, NULL); }, [&](HWND d) {
        // Each name is refused for its own reason: empty, the name of a reserved section, taken by
        // Existing in another case, containing brackets, starting with a dot.
        const char* names[] = { "", "lines", "existing", "bad[name]", ".dot" };
        for (const char* name : names) {
            Fill(d, name, "2", "", "", "");
            // Cleared before every attempt, so the text read afterwards must come from this one.
            SetDlgItemTextA(d, IDC_RS_STATUS, "");
            Press(d, IDOK);
            said.push_back(FieldText(d, IDC_RS_STATUS));
        }
        // The name is acceptable here, so the complaint can only be about the alternate number of
        // 129 digits.
        Fill(d, "Fine", "2", std::string(129, '9').c_str(), "", "");
        Press(d, IDOK);
        said.push_back(FieldText(d, IDC_RS_STATUS));
        EXPECT_TRUE(IsWindow(d)) << "still open";
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(0u, result) << "cancelling is no error";
    // Five refused names and one refused number.
    ASSERT_EQ(6u, said.size());
    for (const std::string& s : said)
        EXPECT_FALSE(s.empty());
    EXPECT_EQ(before, book.Read());
}

TEST(EntryDialog, EditsAnEntryAndKeepsItsPassword)
{
    ScratchPhonebook book("[Old Name]\nPhoneNumber=111\nAlternatePhoneNumbers=112\nUserName=bob\nPassword=kept\n"
                          "Domain=WORK\n[Other]\nPhoneNumber=2\n");
    std::vector<std::string> shown;
    // The entry is asked for in lower case, but the dialog must show the name as the file spells
    // it.
    DWORD result = WithDialog(RSDLG_TITLE_EDIT, [] { return RasEditPhonebookEntryA(NULL, NULL, "old name"); },
                              [&](HWND d) {
                                  for (int id : { IDC_RS_NAME, IDC_RS_PHONE, IDC_RS_ALTERNATES, IDC_RS_USER, IDC_RS_PASSWORD })
                                      shown.push_back(FieldText(d, id));
                                  SetDlgItemTextA(d, IDC_RS_NAME, "New Name");
                                  SetDlgItemTextA(d, IDC_RS_PHONE, "121");
                                  // The password field still holds the placeholder. OK must take
                                  // it as "keep the saved password" and not store the placeholder
                                  // itself.
                                  Press(d, IDOK);
                              });
    EXPECT_EQ(0u, result);
    EXPECT_EQ((std::vector<std::string>{ "Old Name", "111", "112", "bob", PBK_PASSWORD_HANDLE }), shown)
        << "a saved password is shown as the placeholder only";
    Phonebook pb;
    const PbkEntry* e = Entry(&pb, book, "New Name");
    ASSERT_TRUE(e) << book.Read();
    EXPECT_FALSE(PbkFindEntry(&pb, "Old Name"));
    EXPECT_STREQ("New Name", pb.Entries[0].Name) << "the entry keeps its place";
    EXPECT_STREQ("121", e->PhoneNumber);
    EXPECT_STREQ("kept", e->Password);
    // The script sets no domain, so the value in the file has to survive the edit.
    EXPECT_STREQ("WORK", e->Domain);
    PbkFree(&pb);

    // Called without a driver thread: an unknown or NULL name has to fail before any dialog opens,
    // or the test would hang here.
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, RasEditPhonebookEntryA(NULL, NULL, "Nobody"));
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, RasEditPhonebookEntryA(NULL, NULL, NULL));
}

// Names are matched ignoring case, so "a" removes [A] and the second call no longer finds it. A
// NULL or empty name is a different error. The other entry and the [lines] section stay.
TEST(EntryDialog, RasDeleteEntryA)
{
    ScratchPhonebook book("[A]\nPhoneNumber=1\n[B]\nPhoneNumber=2\n[lines]\n1=busy\n");
    EXPECT_EQ(0u, RasDeleteEntryA(NULL, "a"));
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, RasDeleteEntryA(NULL, "A"));
    EXPECT_EQ((DWORD)ERROR_INVALID_NAME, RasDeleteEntryA(NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_NAME, RasDeleteEntryA(NULL, ""));
    Phonebook pb;
    EXPECT_TRUE(Entry(&pb, book, "B"));
    EXPECT_EQ(1, pb.EntryCount);
    EXPECT_EQ(1, pb.LineCount);
    PbkFree(&pb);
}
