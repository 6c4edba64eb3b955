// The stored password: protected form, the older scrambled form, and never in clear.
#include "store_fixture.h"
#include "program/store/entry_settings.h"
#include "program/store/password.h"
#include "program/store/registry.h"
#include "common/system_library.h"
#include <wincrypt.h>

namespace {

// Every value name, key name and value data under `key`, recursively, as one list of blobs.
void CollectTree(HKEY key, std::vector<std::string>& out)
{
    char name[256];
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof name, type, size = 0;
        if (RegEnumValueA(key, i, name, &length, NULL, &type, NULL, &size) != ERROR_SUCCESS)
            break;
        out.push_back(name);
        out.push_back(ReadRaw(key, name).Bytes);
    }
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        out.push_back(name);
        HKEY child;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            CollectTree(child, out);
            RegCloseKey(child);
        }
    }
}

// True when any 8 consecutive characters of `secret` appear anywhere in the tree, as single
// bytes or widened to UTF-16.
bool TreeHoldsInClear(const std::string& secret)
{
    std::vector<std::string> blobs;
    CollectTree(HKEY_CURRENT_USER, blobs);
    for (size_t at = 0; at + 8 <= secret.size(); at++) {
        std::string narrow = secret.substr(at, 8), wide;
        for (char c : narrow) { wide += c; wide += '\0'; }
        for (auto& b : blobs)
            if (b.find(narrow) != std::string::npos || b.find(wide) != std::string::npos)
                return true;
    }
    return false;
}

std::string Protect(const std::string& text)
{
    DATA_BLOB in = {(DWORD)text.size(), (BYTE*)text.data()}, out = {0, NULL};
    EXPECT_TRUE(CryptProtectData(&in, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &out));
    std::string blob((char*)out.pbData, out.cbData);
    LocalFree(out.pbData);
    return blob;
}

class PasswordTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        OpenStore();
        m_index = AddEntry("Office");
    }
    ConnectionEntry* Reload()
    {
        LONG i = AddEntry("Office");
        LoadEntrySettings(i);
        ResolvePassword(EntryAt(i));
        return EntryAt(i);
    }
    LONG m_index = 0;
};

TEST(Scrambler, RoundTripsEveryByteValue)
{
    std::string plain;
    for (int c = 1; c < 256; c++)
        plain += (char)c;
    plain += "Z";   // 256 characters
    std::string stored(plain.size(), 0), back(plain.size(), 0);
    ScramblePassword(plain.data(), &stored[0], (DWORD)plain.size());
    EXPECT_NE(plain, stored);
    UnscramblePassword(stored.data(), &back[0], (DWORD)stored.size());
    EXPECT_EQ(plain, back);
}

TEST_F(PasswordTest, LongPasswordRoundTripsAndIsNeverStoredInClear)
{
    std::string password;
    for (int i = 0; i < 256; i++)
        password += "Пароль-secret-42"[i % 16];
    ConnectionEntry* e = EntryAt(m_index);
    memcpy(e->UserPassword, password.data(), 256);
    e->UserPassword[256] = 0;
    SaveEntrySettings(e);

    RawValue stored = ReadRaw(KeyOf(m_index), "UserPassword");
    EXPECT_EQ((DWORD)REG_BINARY, stored.Type);
    EXPECT_FALSE(TreeHoldsInClear(password));
    EXPECT_STREQ(password.c_str(), Reload()->UserPassword);
    EXPECT_FALSE(TreeHoldsInClear(password));   // the load wrote nothing in clear either

    PutText(KeyOf(m_index), "Probe", password.substr(100, 8).c_str());   // the search itself works
    EXPECT_TRUE(TreeHoldsInClear(password));
}

TEST_F(PasswordTest, EmptyPasswordIsStoredProtectedAndReadsBackEmpty)
{
    lstrcpyA(EntryAt(m_index)->UserPassword, "");
    SaveEntrySettings(EntryAt(m_index));
    RawValue stored = ReadRaw(KeyOf(m_index), "UserPassword");
    EXPECT_EQ((DWORD)REG_BINARY, stored.Type);
    EXPECT_FALSE(stored.Bytes.empty());
    lstrcpyA(EntryAt(m_index)->UserPassword, "from phonebook");
    EXPECT_STREQ("", Reload()->UserPassword);
}

// The older form is read where it is found and replaced by the protected one at the next save.
TEST_F(PasswordTest, ScrambledFormIsReadOnceAndReplacedAtTheNextSave)
{
    const char plain[] = "Tajna-1998";
    char scrambled[sizeof plain] = {};
    ScramblePassword(plain, scrambled, sizeof plain - 1);
    PutText(KeyOf(m_index), "UserPassword", scrambled);

    LoadEntrySettings(m_index);
    EXPECT_STREQ(plain, EntryAt(m_index)->UserPassword);
    EXPECT_EQ((DWORD)REG_SZ, ReadRaw(KeyOf(m_index), "UserPassword").Type);

    SaveEntrySettings(EntryAt(m_index));
    EXPECT_EQ((DWORD)REG_BINARY, ReadRaw(KeyOf(m_index), "UserPassword").Type);
    EXPECT_FALSE(TreeHoldsInClear(plain));
    EXPECT_STREQ(plain, Reload()->UserPassword);
}

// A value that cannot be turned back keeps the password the record had (the phonebook's) and
// stores that one protected, at load or when first needed.
TEST_F(PasswordTest, UnusableStoredValueKeepsThePhonebookPassword)
{
    std::string tooLong = Protect(std::string(257, 'x'));
    struct Case { const char* What; DWORD Type; std::string Bytes; } cases[] = {
        {"missing", REG_NONE, ""},
        {"not a protected blob", REG_BINARY, std::string(64, '\x5A')},
        {"protected text over 256 characters", REG_BINARY, tooLong},
        {"wrong type", REG_DWORD, std::string("\1\0\0\0", 4)},
        {"scrambled text too long", REG_SZ, std::string(300, 'a') + '\0'},
    };
    for (auto& c : cases) {
        HKEY key = KeyOf(m_index);
        RegDeleteValueA(key, "UserPassword");
        if (c.Type != REG_NONE)
            PutRaw(key, "UserPassword", c.Type, c.Bytes.data(), (DWORD)c.Bytes.size());
        lstrcpyA(EntryAt(m_index)->UserPassword, "phonebook pass");
        LoadEntrySettings(m_index);
        ResolvePassword(EntryAt(m_index));   // where the password is first needed
        EXPECT_STREQ("phonebook pass", EntryAt(m_index)->UserPassword) << c.What;
        EXPECT_EQ((DWORD)REG_BINARY, ReadRaw(key, "UserPassword").Type) << c.What;
        EXPECT_FALSE(TreeHoldsInClear("phonebook pass")) << c.What;
        EXPECT_STREQ("phonebook pass", Reload()->UserPassword) << c.What;
    }
}

// A protected value is turned back only when the password is needed, and is lost on no path in
// between: a save, a key opened anew, a key closed.
TEST_F(PasswordTest, KeptPasswordIsTurnedBackWhenNeededAndSurvivesEveryPathBefore)
{
    lstrcpyA(EntryAt(m_index)->UserPassword, "Kept-secret-77");
    SaveEntrySettings(EntryAt(m_index));

    struct Case { const char* What; void (*Before)(ConnectionEntry*); } cases[] = {
        {"resolved", [](ConnectionEntry* e) { ResolvePassword(e); }},
        {"saved while kept", [](ConnectionEntry* e) { SaveEntrySettings(e); ResolvePassword(e); }},
        {"key opened anew", [](ConnectionEntry* e) { OpenEntryKeyFor(e); }},
    };
    for (auto& c : cases) {
        LONG i = AddEntry("Office");
        lstrcpyA(EntryAt(i)->UserPassword, "phonebook pass");
        LoadEntrySettings(i);
        HKEY key = KeyOf(i);
        EXPECT_TRUE(PasswordKept(key)) << c.What;
        EXPECT_STREQ("phonebook pass", EntryAt(i)->UserPassword) << c.What;
        c.Before(EntryAt(i));
        EXPECT_STREQ("Kept-secret-77", EntryAt(i)->UserPassword) << c.What;
        EXPECT_FALSE(PasswordKept(key)) << c.What;
        EXPECT_STREQ("Kept-secret-77", Reload()->UserPassword) << c.What;
    }

    // A closed key's handle may come back for another key: nothing kept for it survives.
    LONG i = AddEntry("Office");
    LoadEntrySettings(i);
    HKEY key = KeyOf(i);
    CloseEntryKey(EntryAt(i));
    EXPECT_FALSE(PasswordKept(key));
    EXPECT_STREQ("Kept-secret-77", Reload()->UserPassword);
}

}  // namespace

namespace {

HMODULE NoLibrary(const char*)
{
    return NULL;
}

// A data protection that cannot be loaded says nothing about the stored value: it stays kept,
// protected as stored, through a dial's need, a save and a key opened anew, and is turned back
// once the protection can be had again.
TEST_F(PasswordTest, KeptPasswordOutlastsADataProtectionThatCannotBeLoaded)
{
    lstrcpyA(EntryAt(m_index)->UserPassword, "Kept-secret-77");
    SaveEntrySettings(EntryAt(m_index));
    const std::string stored = ReadRaw(KeyOf(m_index), "UserPassword").Bytes;

    LONG i = AddEntry("Office");
    lstrcpyA(EntryAt(i)->UserPassword, "phonebook pass");
    LoadEntrySettings(i);
    g_LoadDataProtection = NoLibrary;
    ResolvePassword(EntryAt(i));   // the dial needs it
    EXPECT_STREQ("phonebook pass", EntryAt(i)->UserPassword) << "the field keeps its text";
    EXPECT_TRUE(PasswordKept(KeyOf(i)));
    SaveEntrySettings(EntryAt(i));
    EXPECT_EQ(stored, ReadRaw(KeyOf(i), "UserPassword").Bytes) << "the stored password is not replaced";
    OpenEntryKeyFor(EntryAt(i));
    EXPECT_TRUE(PasswordKept(KeyOf(i))) << "kept for the new key";
    g_LoadDataProtection = LoadSystemLibrary;

    ResolvePassword(EntryAt(i));
    EXPECT_STREQ("Kept-secret-77", EntryAt(i)->UserPassword);
    EXPECT_FALSE(PasswordKept(KeyOf(i)));
    EXPECT_STREQ("Kept-secret-77", Reload()->UserPassword);
}

// Every kept password turned back at once: on the exit's few threads alone, after the
// background thread turned them all, or while it still runs. Each record gets its own stored
// text and a stored value that is not ours is replaced by the record's password protected, as
// the one-by-one resolve does; a text the background turned back needs no library any more.
TEST_F(PasswordTest, AllKeptPasswordsAreTurnedBackTogether)
{
    enum Way { EXIT_THREADS, AFTER_BACKGROUND, DURING_BACKGROUND };
    const LONG count = 40;   // enough for the load threads to start
    char name[32], text[64];
    for (Way way : {EXIT_THREADS, AFTER_BACKGROUND, DURING_BACKGROUND}) {
        SCOPED_TRACE(way);
        for (LONG n = 0; n < count; n++) {
            snprintf(name, sizeof name, "Line %02ld", n);
            LONG i = AddEntry(name);
            snprintf(text, sizeof text, "stored-secret-%02ld", n);
            lstrcpyA(EntryAt(i)->UserPassword, text);
            SaveEntrySettings(EntryAt(i));
            if (n % 3 == 0)
                PutRaw(KeyOf(i), "UserPassword", REG_BINARY, "not ours at all", 15);
        }
        CloseStore();
        DynClear(&g_Connections);
        OpenStore();
        for (LONG n = 0; n < count; n++) {
            snprintf(name, sizeof name, "Line %02ld", n);
            LONG i = AddEntry(name);
            snprintf(text, sizeof text, "phonebook-%02ld", n);
            lstrcpyA(EntryAt(i)->UserPassword, text);
            LoadEntrySettings(i);
            ASSERT_TRUE(PasswordKept(KeyOf(i))) << name;
        }
        ASSERT_EQ(count, KeptPasswordsToTurnBack());
        if (way == AFTER_BACKGROUND) {
            StartTurningBackKeptPasswords();
            for (int wait = 0; wait < 1000 && KeptPasswordsToTurnBack() > 0; wait++)
                Sleep(10);
            StopTurningBackKeptPasswords();
            ASSERT_EQ(0, KeptPasswordsToTurnBack());
            g_LoadDataProtection = NoLibrary;
            for (LONG n = 0; n < count; n++) {
                ResolvePassword(EntryAt(n));
                snprintf(text, sizeof text, n % 3 == 0 ? "phonebook-%02ld" : "stored-secret-%02ld", n);
                EXPECT_STREQ(text, EntryAt(n)->UserPassword) << n;
                // One that is not ours waits for the library to be replaced.
                EXPECT_EQ(n % 3 == 0, PasswordKept(KeyOf(n)) != 0) << n;
            }
            g_LoadDataProtection = LoadSystemLibrary;
        }
        if (way == DURING_BACKGROUND)
            StartTurningBackKeptPasswords();
        ResolveAllPasswords();
        StopTurningBackKeptPasswords();
        for (LONG n = 0; n < count; n++) {
            snprintf(text, sizeof text, n % 3 == 0 ? "phonebook-%02ld" : "stored-secret-%02ld", n);
            EXPECT_FALSE(PasswordKept(KeyOf(n))) << n;
            EXPECT_STREQ(text, EntryAt(n)->UserPassword) << n;
        }
        // What is stored now turns back to the same texts.
        for (LONG n = 0; n < count; n++) {
            snprintf(name, sizeof name, "Line %02ld", n);
            LONG i = AddEntry(name);
            LoadEntrySettings(i);
            ResolvePassword(EntryAt(i));
            snprintf(text, sizeof text, n % 3 == 0 ? "phonebook-%02ld" : "stored-secret-%02ld", n);
            EXPECT_STREQ(text, EntryAt(i)->UserPassword) << n;
        }
        EXPECT_FALSE(TreeHoldsInClear("stored-secret-01"));
        CloseStore();
        DynClear(&g_Connections);
        OpenStore();
    }
}

// A kept value takes the heap its stored form needs, not a block for the largest one.
TEST_F(PasswordTest, KeptPasswordTakesItsStoredSize)
{
    lstrcpyA(EntryAt(m_index)->UserPassword, "Kept-secret-77");
    SaveEntrySettings(EntryAt(m_index));
    const DWORD stored = (DWORD)ReadRaw(KeyOf(m_index), "UserPassword").Bytes.size();
    const DWORD before = KeptPasswordBytes();
    LONG i = AddEntry("Office");
    LoadEntrySettings(i);
    ASSERT_TRUE(PasswordKept(KeyOf(i)));
    const DWORD kept = KeptPasswordBytes() - before;
    EXPECT_GE(kept, stored);
    EXPECT_LE(kept, stored + 32) << "stored form " << stored << " bytes";
    printf("kept password: %lu heap bytes for a %lu-byte stored form\n", kept, stored);
    ResolvePassword(EntryAt(i));
}

}  // namespace
