// The built program on a phonebook with two entries whose names differ only in Cyrillic letter
// case (rassim, as the service does for entries of two phonebooks, lists both): the registry
// folds case in every script, so the second would share the first's key. It is left out, the
// user is told, and the key holds the first entry's values alone.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "e2e/program_driver.h"
#include "common/messages.h"

namespace {

std::vector<std::string> EntryKeys()
{
    std::vector<std::string> names;
    HKEY entries;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Menkor\\Orvanta\\Entries", 0, KEY_READ, &entries) != ERROR_SUCCESS)
        return names;
    char name[300];
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(entries, i, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(entries);
    return names;
}

// The text values of a key, "name=value" each.
std::vector<std::string> TextValues(HKEY key)
{
    std::vector<std::string> values;
    char name[300];
    BYTE data[600];
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof name, size = sizeof data - 1, type = 0;
        if (RegEnumValueA(key, i, name, &length, NULL, &type, data, &size) != ERROR_SUCCESS)
            break;
        data[size] = 0;
        if (type == REG_SZ)
            values.push_back(std::string(name) + "=" + (const char*)data);
    }
    return values;
}

class SharedKeyE2E : public RassimRunTest {
protected:
    SharedKeyE2E() : RassimRunTest("sharedkey", nullptr, {}) {}
    void TearDown() override
    {
        KillProgram(program);   // a box nobody answered keeps it running
        DeleteProgramKey();
    }
};

}  // namespace

TEST_F(SharedKeyE2E, SecondEntryOfOneKeyIsLeftOutAndTheUserTold)
{
    ASSERT_TRUE(WritePhonebook("case.pbk", "[Провайдер]\r\nPhoneNumber=5551111\r\nUserName=first\r\n\r\n"
                                           "[ПРОВАЙДЕР]\r\nPhoneNumber=5552222\r\nUserName=second\r\n"));
    std::string listed;
    RunRassim("list", env, &listed);
    ASSERT_NE(std::string::npos, listed.find("ПРОВАЙДЕР\tidle")) << "the service lists both: " << listed;
    ASSERT_NE(std::string::npos, listed.find("Провайдер\tidle")) << listed;

    Launch();
    ASSERT_TRUE(program.Started);
    std::string caption, message;
    HWND box = WaitMessageBox(program.Process.dwProcessId, 5000, &caption, &message);
    ASSERT_TRUE(box != NULL) << "the user is told";
    EXPECT_NE(std::string::npos, message.find("Не показано: ПРОВАЙДЕР")) << message;
    EXPECT_NE(std::string::npos, message.find("Показано: Провайдер")) << message;
    AnswerMessageBox(box);
    HWND window = WaitMainWindow(5000);
    ASSERT_TRUE(window != NULL);
    Sleep(500);
    PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
    EXPECT_EQ(1u, WaitExit(program, 10000));
    KillProgram(program);

    EXPECT_EQ((std::vector<std::string>{"Провайдер"}), EntryKeys());
    HKEY key = OpenEntryKeyOf("Провайдер", false);
    ASSERT_TRUE(key != NULL);
    std::vector<std::string> values = TextValues(key);
    RegCloseKey(key);
    std::string all;
    for (const std::string& v : values)
        all += v + "; ";
    EXPECT_NE(std::string::npos, all.find("=5551111")) << all;
    EXPECT_EQ(std::string::npos, all.find("5552222")) << "the other entry's number: " << all;
    EXPECT_EQ(std::string::npos, all.find("second")) << "the other entry's user name: " << all;
}
