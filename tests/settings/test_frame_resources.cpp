// Resources of the frame: the library's icons in both sizes, the frame's template as the dialog
// manager reads it, and the frame's texts.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "page_fixture.h"
#include "dialog_template.h"

// Checks the resources linked into the test program without opening a window. Icons are loaded by
// number at 32 and 16 pixels and measured through their mask bitmaps. Dialog template 128 is
// parsed into a DialogTemplate and compared field by field with a table in item order, then read
// again in Russian for three button texts. String table entries are compared by number.
TEST(FrameResources, EveryIconHasBothSizes)
{
    for (int id : {102, 112, 113, 116, 117, 119, 120, 121, 126, 127, 137})
        for (int size : {32, 16}) {
            HICON icon = (HICON)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0);
            ASSERT_NE(nullptr, icon) << "icon " << id << " at " << size;
            ICONINFO info = {};
            ASSERT_TRUE(GetIconInfo(icon, &info));
            BITMAP bm = {};
            GetObjectA(info.hbmMask, sizeof bm, &bm);
            EXPECT_EQ(size, bm.bmWidth) << "icon " << id;
            // GetIconInfo hands over copies of both bitmaps, so they must be deleted apart from
            // the icon, or each of the loop's passes leaks GDI objects.
            DeleteObject(info.hbmMask);
            DeleteObject(info.hbmColor);
            DestroyIcon(icon);
        }
}

// --- template 128, read from the resource as the dialog manager reads it ---

TEST(FrameTemplate, HoldsTheFramesControlsWhereTheyBelong)
{
    DialogTemplate t;
    ASSERT_TRUE(ReadTemplate(128, &t));
    EXPECT_EQ(319, t.Cx);
    EXPECT_EQ(201, t.Cy);
    EXPECT_EQ("Orvanta customizing", t.Caption);
    EXPECT_EQ("MS Sans Serif", t.Font);
    EXPECT_EQ(8, t.PointSize);
    EXPECT_EQ((DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT), t.Style);

    // Rows follow template order, which is also the order the dialog manager creates the controls
    // in and so their tab order. A null Text leaves the text out of the row comparison.
    struct Expected { int Id; const char* Class; const char* Text; short X, Y, Cx, Cy; } expected[] = {
        {-1, "#0082", "Connections", 5, 16, 90, 9},
        {1000, "SysListView32", "", 5, 25, 90, 92},
        {1032, "Button", "New", 5, 123, 27, 17},
        {1012, "Button", "Delete", 37, 123, 26, 17},
        {1082, "Button", "Button8", 68, 123, 27, 17},
        {1168, "#0082", nullptr, 5, 145, 90, 54},
        {1094, "SysTabControl32", "", 100, 5, 215, 170},
        {1, "#0080", "OK", 120, 180, 45, 15},
        {2, "#0080", "Cancel", 170, 180, 45, 15},
        {1009, "#0080", "Apply", 220, 180, 45, 15},
        {1010, "#0080", "Reset", 270, 180, 45, 15},
    };
    // Stops on a count mismatch, since the loop indexes both arrays and the checks below use fixed
    // positions.
    ASSERT_EQ(sizeof expected / sizeof expected[0], t.Items.size());
    for (size_t i = 0; i < t.Items.size(); i++) {
        const TemplateItem& got = t.Items[i];
        const Expected& want = expected[i];
        // The cast keeps the low 16 bits with their sign, so a stored 0xFFFF compares as -1.
        EXPECT_EQ(want.Id, (int)(short)got.Id) << i;
        EXPECT_EQ(0, lstrcmpiA(want.Class, got.Class.c_str())) << want.Id << ": " << got.Class;
        if (want.Text) {
            EXPECT_EQ(want.Text, got.Text) << want.Id;
        }
        EXPECT_EQ(want.X, got.X) << want.Id;
        EXPECT_EQ(want.Y, got.Y) << want.Id;
        EXPECT_EQ(want.Cx, got.Cx) << want.Id;
        EXPECT_EQ(want.Cy, got.Cy) << want.Id;
    }
    const DWORD list = t.Items[1].Style;
    // The view type is a two-bit number, not a flag: LVS_LIST is 3, which a plain bit test would
    // confuse with LVS_REPORT (1).
    EXPECT_EQ((DWORD)LVS_LIST, list & LVS_TYPEMASK);
    EXPECT_TRUE(list & LVS_SINGLESEL);
    EXPECT_TRUE(list & LVS_SHOWSELALWAYS);
    for (int i : {2, 3, 4})
        EXPECT_TRUE(t.Items[i].Style & BS_ICON) << t.Items[i].Id;
    EXPECT_EQ((DWORD)SS_CENTER, t.Items[5].Style & SS_TYPEMASK) << "HelpText is centred";
    // Position 0 means the text starts with these words; whatever follows is free to differ.
    EXPECT_EQ(0u, t.Items[5].Text.find("Orvanta 1.0"));

    // The Russian frame keeps the Cyrillic texts of New, Delete and OK.
    DialogTemplate ru;
    ASSERT_TRUE(ReadTemplate(128, &ru, LANGUAGE_RUSSIAN));
    ASSERT_EQ(t.Items.size(), ru.Items.size());
    EXPECT_EQ("Новое", ru.Items[2].Text);
    EXPECT_EQ("Удалить", ru.Items[3].Text);
    EXPECT_EQ("ОК", ru.Items[7].Text);
}

TEST(FrameTemplate, FrameTextsOfTheStringTable)
{
    struct Case { UINT Id; const char* Text; } cases[] = {
        {16, "Are you sure you want to remove selected connection?"}, {17, "Delete connection"},
        {26, "Connection"}, {30, "Connection"}, {31, "Rates"}, {32, "Statistics"}, {33, "Actions"}, {34, "Other"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Text, TableString(c.Id)) << c.Id;
}
