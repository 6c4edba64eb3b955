// Shared set-up of the connection page tests: a page over the stand-in main window with named
// connections, and short ways to reach its list, working copies and records.
#pragma once
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "page_fixture.h"
#include "common/messages.h"

// Test password: compared with EXPECT_TRUE only, so that no failure output prints it.
static const char kTestPassword[] = "pw-Alpha1";

class ConnectionPageTestBase : public ::testing::Test {
protected:
    PageFixture F;

    // Adds a connection with these numbers and the test password.
    ConnectionEntry* Add(const char* name, std::vector<std::string> phones)
    {
        ConnectionEntry* e = F.Main.AddEntry(name, phones);
        lstrcpyA(e->UserPassword, kTestPassword);
        return e;
    }
    void Open(LONG selected = 0) { F.Open(ConnectionPage, selected); }
    // The working copy of the selected connection, or of connection i.
    ConnectionEntry* Work() { return SelectedWorkingEntry(); }
    ConnectionEntry* Work(LONG i) { return (ConnectionEntry*)DynGet(&WorkingCopy, i); }
    ConnectionEntry* Live(LONG i = 0) { return F.Main.Entry(i); }

    HWND List() { return F.Item(1007); }
    std::vector<std::string> ListItems()
    {
        std::vector<std::string> items;
        int n = (int)SendMessageA(List(), LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            char text[300] = "";
            SendMessageA(List(), LB_GETTEXT, i, (LPARAM)text);
            items.push_back(text);
        }
        return items;
    }
    int Selected() { return (int)SendMessageA(List(), LB_GETCURSEL, 0, 0); }
    // A user's selection: the list changes and the page gets LBN_SELCHANGE.
    void Select(int i)
    {
        SendMessageA(List(), LB_SETCURSEL, i, 0);
        SendMessageA(F.Page, WM_COMMAND, MAKEWPARAM(1007, LBN_SELCHANGE), (LPARAM)List());
    }
    static std::vector<std::string> Phones(const ConnectionEntry* e)
    {
        std::vector<std::string> phones;
        for (DWORD i = 0; i < e->PhoneCount; i++)
            phones.push_back(std::string(e->Phones[i], strnlen(e->Phones[i], 129)));
        return phones;
    }
};
