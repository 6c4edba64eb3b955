// The settings library in both languages: every text and template there in Russian and in
// English alike, the dialog speaking the language the program chose on its main window, and a
// Russian dialog that shows no English word on any page or dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "support/actions_modal.h"
#include "dialog_template.h"
#include "frame_fixture.h"
#include "page_fixture.h"
#include "support/real_input.h"
#include "settings/actions.h"
#include "settings/resources/connection_ids.h"
#include "settings/resources/frame_ids.h"
#include "settings/resources/limits_ids.h"
#include "settings/resources/logs_ids.h"
#include "settings/resources/other_ids.h"
#include "settings/resources/rates_ids.h"
#include "tools/screenshot/screen_capture.h"

namespace {

const UiLanguage kLanguages[] = {LANGUAGE_ENGLISH, LANGUAGE_RUSSIAN};

const char* Code(UiLanguage language)
{
    return language == LANGUAGE_RUSSIAN ? "ru" : "en";
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list)
{
    if (IS_INTRESOURCE(name))
        ((std::vector<UINT>*)list)->push_back((UINT)(ULONG_PTR)name);
    return TRUE;
}

// The numbered resources of `type` in the test program's copy of the library's resources.
std::vector<UINT> ResourceNames(LPCSTR type)
{
    std::vector<UINT> names;
    EnumResourceNamesA(GetModuleHandleA(NULL), type, CollectName, (LONG_PTR)&names);
    return names;
}

// The ids of the non-empty texts of string table block `block` in `language`.
void AddTextIds(UINT block, UiLanguage language, std::set<UINT>* ids)
{
    HMODULE module = GetModuleHandleA(NULL);
    HRSRC found = FindResourceExA(module, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(block), ResourceLanguage(language));
    if (!found)
        return;
    const WORD* p = (const WORD*)LockResource(LoadResource(module, found));
    const WORD* end = p + SizeofResource(module, found) / sizeof(WORD);
    for (UINT k = 0; k < 16 && p < end; k++) {
        if (*p)
            ids->insert((block - 1) * 16 + k);
        p += 1 + *p;
    }
}

std::string TextIn(UINT id, UiLanguage language)
{
    char text[1024];
    LoadTextIn(GetModuleHandleA(NULL), id, language, text, sizeof text);
    return text;
}

// The inserts of a text: printf's conversions in their order (they are taken in that order), then
// FormatMessage's numbered ones as a set. "%%" and a lone "% " are no inserts.
std::string Inserts(const std::string& text, std::string* rest = nullptr)
{
    std::string ordered, plain;
    std::set<std::string> numbered;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        size_t j = i + 1;
        if (text[j] == '%') {
            i = j;
            continue;
        }
        if (text[j] >= '1' && text[j] <= '9') {
            while (j < text.size() && isdigit((unsigned char)text[j]))
                j++;
            if (j < text.size() && text[j] == '!')
                j = text.find('!', j + 1) + 1;
            numbered.insert(text.substr(i, j - i));
            i = j - 1;
            continue;
        }
        while (j < text.size() && strchr("-+#0", text[j]))
            j++;
        while (j < text.size() && (isdigit((unsigned char)text[j]) || text[j] == '.'))
            j++;
        while (j < text.size() && strchr("lhI64", text[j]))
            j++;
        if (j < text.size() && strchr("sdiuxXcp", text[j])) {
            ordered += text.substr(i, j - i + 1) + " ";
            i = j;
        } else {
            plain += text[i];
        }
    }
    if (rest)
        *rest = plain;
    std::string out = ordered + "|";
    for (const std::string& n : numbered)
        out += " " + n;
    return out;
}

// The words of `text` in Latin letters that a Russian dialog may not show: all but the product's
// name and the names no language translates.
std::string EnglishWords(const std::string& text)
{
    static const std::set<std::string> kKept = {"Orvanta", "IP", "exe", "com", "bat", "wav"};
    std::string plain, words, word;
    Inserts(text, &plain);
    for (size_t i = 0; i <= plain.size(); i++) {
        char c = i < plain.size() ? plain[i] : ' ';
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
            continue;
        }
        if (!word.empty() && !kKept.count(word))
            words += word + " ";
        word.clear();
    }
    return words;
}

std::string WindowText(HWND w)
{
    char text[512] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

BOOL CALLBACK CollectWindow(HWND w, LPARAM all)
{
    ((std::vector<HWND>*)all)->push_back(w);
    return TRUE;
}

// Every text `window` and its descendants show: window texts, tab names, list view headers and
// cells, combo box items; one line each, led by the control's id.
std::vector<std::string> ShownTexts(HWND window)
{
    std::vector<std::string> texts;
    auto add = [&](HWND w) {
        char cls[64] = "";
        GetClassNameA(w, cls, sizeof cls);
        std::string id = std::to_string(GetDlgCtrlID(w)) + ": ";
        texts.push_back(id + WindowText(w));
        char item[256];
        if (lstrcmpiA(cls, WC_TABCONTROLA) == 0) {
            for (int i = 0; i < (int)SendMessageA(w, TCM_GETITEMCOUNT, 0, 0); i++) {
                TCITEMA t = {};
                t.mask = TCIF_TEXT;
                t.pszText = item;
                t.cchTextMax = sizeof item;
                item[0] = 0;
                SendMessageA(w, TCM_GETITEMA, i, (LPARAM)&t);
                texts.push_back(id + item);
            }
        } else if (lstrcmpiA(cls, WC_LISTVIEWA) == 0) {
            for (int c = 0; c < 4; c++) {
                LVCOLUMNA column = {};
                column.mask = LVCF_TEXT;
                column.pszText = item;
                column.cchTextMax = sizeof item;
                item[0] = 0;
                if (SendMessageA(w, LVM_GETCOLUMNA, c, (LPARAM)&column))
                    texts.push_back(id + item);
                for (int row = 0; row < (int)SendMessageA(w, LVM_GETITEMCOUNT, 0, 0); row++) {
                    LVITEMA cell = {};
                    cell.iSubItem = c;
                    cell.pszText = item;
                    cell.cchTextMax = sizeof item;
                    item[0] = 0;
                    SendMessageA(w, LVM_GETITEMTEXTA, row, (LPARAM)&cell);
                    texts.push_back(id + item);
                }
            }
        } else if (lstrcmpiA(cls, "ComboBox") == 0) {
            for (int i = 0; i < (int)SendMessageA(w, CB_GETCOUNT, 0, 0) && i < 16; i++) {
                item[0] = 0;
                SendMessageA(w, CB_GETLBTEXT, i, (LPARAM)item);
                texts.push_back(id + item);
            }
        }
    };
    std::vector<HWND> windows = {window};
    EnumChildWindows(window, CollectWindow, (LPARAM)&windows);
    for (HWND w : windows)
        add(w);
    return texts;
}

// The shown texts of `window` that hold an English word, one a line.
std::string EnglishShown(HWND window)
{
    std::string found;
    for (const std::string& t : ShownTexts(window)) {
        std::string words = EnglishWords(t.substr(t.find(": ") + 2));
        if (!words.empty())
            found += t + "\n";
    }
    return found;
}

// Whether `text` holds a Cyrillic letter (code page 1251) that the English dialog may not show.
bool ForeignInEnglish(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0xC0 || c == 0xA8 || c == 0xB8)
            return true;
    return false;
}

// What a dialog of `language` may show: no English word in the Russian one, no Russian one in
// the English. A test's own data (entry names, numbers) is Latin-free so that this holds.
void ExpectSpoken(HWND window, UiLanguage language, const std::string& what)
{
    if (language == LANGUAGE_RUSSIAN) {
        EXPECT_EQ("", EnglishShown(window)) << what;
        return;
    }
    std::string found;
    for (const std::string& t : ShownTexts(window))
        if (ForeignInEnglish(t.substr(t.find(": ") + 2)))
            found += t + "\n";
    EXPECT_EQ("", found) << what;
}

// Captures `window` once it has painted afresh and the display has it.
void Shoot(HWND window, const std::string& name)
{
    RedrawWindow(window, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    real_input::Pump(200);
    EXPECT_TRUE(CaptureWindow(window, ArtifactFolder() + "\\" + name + ".bmp")) << name;
}

std::string CaptionOf(UINT id, UiLanguage language)
{
    DialogTemplate t;
    return ReadTemplate(id, &t, language) ? t.Caption : "";
}

}  // namespace

// Every text id of the library's string table is there in both languages, not empty, with the
// same inserts; no Russian text holds an English word.
TEST(SettingsTexts, EveryTextInBothLanguagesWithTheSameInserts)
{
    std::set<UINT> ids;
    for (UINT block : ResourceNames((LPCSTR)RT_STRING))
        for (UiLanguage language : kLanguages)
            AddTextIds(block, language, &ids);
    EXPECT_GE(ids.size(), 150u) << "the library's texts";
    for (UINT id : ids) {
        std::string english = TextIn(id, LANGUAGE_ENGLISH), russian = TextIn(id, LANGUAGE_RUSSIAN);
        EXPECT_NE("", english) << id;
        EXPECT_NE("", russian) << id;
        EXPECT_EQ(Inserts(english), Inserts(russian)) << id << ": " << english << " / " << russian;
        EXPECT_EQ("", EnglishWords(russian)) << id << ": " << russian;
    }
}

// Every dialog template is there in both languages with the same controls: ids, classes, styles,
// places and sizes; the Russian one differs only in its texts, and they hold no English word.
TEST(SettingsTemplates, EveryTemplateInBothLanguagesWithTheSameControls)
{
    std::vector<UINT> names = ResourceNames((LPCSTR)RT_DIALOG);
    EXPECT_GE(names.size(), 17u) << "the library's templates";
    for (UINT id : names) {
        DialogTemplate en, ru;
        ASSERT_TRUE(ReadTemplate(id, &en, LANGUAGE_ENGLISH)) << id;
        ASSERT_TRUE(ReadTemplate(id, &ru, LANGUAGE_RUSSIAN)) << id;
        EXPECT_EQ(en.Style, ru.Style) << id;
        EXPECT_EQ(en.Cx, ru.Cx) << id;
        EXPECT_EQ(en.Cy, ru.Cy) << id;
        EXPECT_EQ(en.Font, ru.Font) << id;
        EXPECT_EQ(en.PointSize, ru.PointSize) << id;
        EXPECT_EQ(en.Caption.empty(), ru.Caption.empty()) << id;
        EXPECT_EQ("", EnglishWords(ru.Caption)) << id;
        ASSERT_EQ(en.Items.size(), ru.Items.size()) << id;
        for (size_t i = 0; i < en.Items.size(); i++) {
            const TemplateItem& e = en.Items[i];
            const TemplateItem& r = ru.Items[i];
            std::string at = std::to_string(id) + " item " + std::to_string(i) + " (" + e.Text + ")";
            EXPECT_EQ(e.Id, r.Id) << at;
            EXPECT_EQ(e.Class, r.Class) << at;
            EXPECT_EQ(e.Style, r.Style) << at;
            EXPECT_EQ(e.X, r.X) << at;
            EXPECT_EQ(e.Y, r.Y) << at;
            EXPECT_EQ(e.Cx, r.Cx) << at;
            EXPECT_EQ(e.Cy, r.Cy) << at;
            EXPECT_EQ(e.Text.empty(), r.Text.empty()) << at;
            EXPECT_EQ("", EnglishWords(r.Text)) << at << ": " << r.Text;
        }
    }
}

// The frame speaks the language the program set on its main window when the dialog starts; a
// later choice waits for the next start, and without one the user's Windows decides.
TEST(SettingsLanguage, TheDialogFollowsTheProgramsChoiceAtItsNextStart)
{
    FrameFixture f;
    f.Main.AddEntry("Office");
    const std::string english = CaptionOf(IDD_FRAME, LANGUAGE_ENGLISH), russian = CaptionOf(IDD_FRAME, LANGUAGE_RUSSIAN);
    ASSERT_NE(english, russian);
    struct Case { int Property; std::string Caption; } cases[] = {
        {LANGUAGE_RUSSIAN + 1, russian},
        {LANGUAGE_ENGLISH + 1, english},
        {0, SystemLanguage(LANGUAGE_AUTOMATIC) == LANGUAGE_RUSSIAN ? russian : english},
    };
    for (const Case& c : cases) {
        if (c.Property)
            SetPropA(f.Main.Window(), LANGUAGE_PROPERTY, (HANDLE)(ULONG_PTR)c.Property);
        else
            RemovePropA(f.Main.Window(), LANGUAGE_PROPERTY);
        ASSERT_NE(nullptr, f.Open());
        f.Speak(c.Property == LANGUAGE_RUSSIAN + 1 ? LANGUAGE_ENGLISH : LANGUAGE_RUSSIAN);   // too late
        f.ChooseTab(1);
        EXPECT_EQ(c.Caption, WindowText(f.Frame)) << c.Property;
        char tab[64] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = tab;
        item.cchTextMax = sizeof tab;
        SendMessageA(f.Item(IDC_TABS), TCM_GETITEMA, 1, (LPARAM)&item);
        EXPECT_EQ(TextIn(IDS_TAB_ACTIONS, c.Caption == russian ? LANGUAGE_RUSSIAN : LANGUAGE_ENGLISH), tab);
        EXPECT_EQ(c.Caption == russian, EnglishShown(g_Prop.CurrentPage).empty()) << c.Property;
        f.Close();
    }
}

// The frame and every page in both languages, chosen with the mouse as a user does; in Russian a
// user name typed on the connection page enables Apply, and the pointer on Apply shows its help.
TEST(SettingsLanguage, EveryPageThroughRealInputInBothLanguages)
{
    static const char* const kTabs[] = {"connection", "actions", "rates", "statistics", "other"};
    for (UiLanguage language : kLanguages) {
        FrameFixture f;
        f.Main.AddEntry("7000");
        f.Main.Lists(0).Timers.push_back({});
        f.Speak(language);
        ASSERT_NE(nullptr, f.Open(false, true));
        HWND tabs = f.Item(IDC_TABS);
        for (int tab = 4; tab >= 0; tab--) {
            RECT r;
            SendMessageA(tabs, TCM_GETITEMRECT, tab, (LPARAM)&r);
            real_input::Click(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            real_input::Pump();
            ASSERT_EQ(tab, f.CurrentTabShown()) << Code(language);
            ASSERT_NE(nullptr, g_Prop.CurrentPage);
            ExpectSpoken(f.Frame, language, std::string("tab ") + kTabs[tab]);
            Shoot(f.Frame, std::string("settings-") + Code(language) + "-" + kTabs[tab]);
        }
        if (language == LANGUAGE_RUSSIAN) {
            real_input::Click(GetDlgItem(g_Prop.CurrentPage, IDC_USER_NAME));
            real_input::Type("ivanov");
            real_input::Pump();
            EXPECT_TRUE(f.Enabled(IDC_FRAME_APPLY));
            real_input::MoveTo(POINT{0, 0});
            RECT apply;
            GetWindowRect(f.Item(IDC_FRAME_APPLY), &apply);
            real_input::MoveTo(POINT{(apply.left + apply.right) / 2, (apply.top + apply.bottom) / 2});
            real_input::Pump();
            EXPECT_EQ(TextIn(79, LANGUAGE_RUSSIAN), f.HelpText());
        }
        f.Close();
    }
}

// Every modal dialog of the pages in both languages, opened from its page's button: the
// application and timer dialogs with each kind of timer, the calendar, the limits and the logs.
TEST(SettingsLanguage, EveryModalDialogInBothLanguages)
{
    for (UiLanguage language : kLanguages) {
        const std::string lang = Code(language);
        PageFixture f;
        f.Language = language;
        f.Main.AddEntry("7000");
        f.Main.Lists(0).Log.push_back({});
        f.Open(ActionsPage, 0);
        ClickIn(f.Page, IDC_RUN_APPS_RADIO);
        {
            ModalScript modal;
            modal.Expect(CaptionOf(IDD_APP_DIALOG, language), [&](HWND d) {
                ExpectSpoken(d, language, "application dialog");
                Shoot(d, "settings-" + lang + "-application-dialog");
                ClickIn(d, IDCANCEL);
            });
            f.Click(IDC_ACTIONS_ADD);
            EXPECT_TRUE(modal.AllRan()) << lang;
        }
        ClickIn(f.Page, IDC_TIMERS_RADIO);
        {
            ModalScript modal;
            modal.Expect(CaptionOf(IDD_TIMER_DIALOG, language), [&](HWND d) {
                static const struct { int Button; const char* Name; } kKinds[] = {
                    {IDC_KIND_PERIODIC, "periodic"}, {IDC_KIND_HOURLY, "hourly"}, {IDC_KIND_DAILY, "daily"},
                    {IDC_KIND_WEEKLY, "weekly"}, {IDC_KIND_MONTHLY, "monthly"}, {IDC_KIND_ONCE, "once"},
                };
                for (const auto& kind : kKinds) {
                    ClickIn(d, kind.Button);
                    ExpectSpoken(d, language, kind.Name);
                    Shoot(d, "settings-" + lang + "-timer-" + kind.Name);
                }
                ModalScript calendar;
                calendar.Expect(CaptionOf(IDD_CALENDAR, language), [&](HWND c) {
                    ExpectSpoken(c, language, "calendar");
                    Shoot(c, "settings-" + lang + "-calendar");
                    ClickIn(c, IDCANCEL);
                });
                ClickIn(FindWindowExA(d, NULL, "#32770", NULL), IDC_CALENDAR_BUTTON);
                EXPECT_TRUE(calendar.AllRan()) << lang;
                ClickIn(d, IDCANCEL);
            });
            f.Click(IDC_ACTIONS_ADD);
            EXPECT_TRUE(modal.AllRan()) << lang;
        }
        struct Opener { const PageDesc& Page; int Button; UINT Dialog; const char* Name; } openers[] = {
            {RatesPage, IDC_RATES_LIMITS, IDD_LIMITS, "limits"},
            {OtherPage, IDC_SHOW_LOGS, IDD_LOGS, "logs"},
        };
        for (const Opener& o : openers) {
            f.Open(o.Page, 0);
            ModalScript modal;
            modal.Expect(CaptionOf(o.Dialog, language), [&](HWND d) {
                real_input::Pump();
                Shoot(d, "settings-" + lang + "-" + o.Name);
                ExpectSpoken(d, language, o.Name);
                PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            });
            f.Click(o.Button);
            EXPECT_TRUE(modal.AllRan()) << lang << " " << o.Name;
        }
    }
}

// A date reads in the dialog's language, the Russian one with the month's genitive and "года".
TEST(SettingsLanguage, DatesInBothLanguages)
{
    struct Case { UiLanguage Language; int Day, Month, Year; const char* Text; } cases[] = {
        {LANGUAGE_ENGLISH, 4, 1, 2027, "04 January 2027"},
        {LANGUAGE_ENGLISH, 30, 9, 2036, "30 September 2036"},
        {LANGUAGE_RUSSIAN, 4, 1, 2027, "04 января 2027 года"},
        {LANGUAGE_RUSSIAN, 30, 9, 2036, "30 сентября 2036 года"},
    };
    for (const Case& c : cases) {
        g_Prop.Language = c.Language;
        char text[64];
        FormatDateText(c.Day, c.Month, c.Year, text, sizeof text);
        EXPECT_EQ(c.Text, std::string(text)) << Code(c.Language);
        FormatDateText(c.Day, c.Month, c.Year, text, 8);
        EXPECT_EQ("", std::string(text)) << "a date that does not fit is left out";
    }
    g_Prop.Language = LANGUAGE_ENGLISH;
}
