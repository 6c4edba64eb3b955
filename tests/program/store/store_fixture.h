// Shared fixture of the store tests: a sandboxed HKEY_CURRENT_USER, a fixed simulated date, an
// empty connection list, and helpers that read back what the store wrote.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "support/registry_sandbox.h"
#include "program/store/registry.h"
#include "program/shell/app.h"
#include "common/timesource.h"
#include "common/entry_rules.h"
#include "formats/orvanta1.h"

struct RawValue {
    bool Exists = false;
    DWORD Type = 0;
    std::string Bytes;
    DWORD Dword() const { DWORD v = 0; memcpy(&v, Bytes.data(), Bytes.size() < 4 ? Bytes.size() : 4); return v; }
};

inline RawValue ReadRaw(HKEY key, const char* name)
{
    RawValue v;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, NULL, &v.Type, NULL, &size) != ERROR_SUCCESS)
        return v;
    v.Bytes.resize(size);
    if (RegQueryValueExA(key, name, NULL, &v.Type, (BYTE*)&v.Bytes[0], &size) != ERROR_SUCCESS)
        return v;
    v.Bytes.resize(size);
    v.Exists = true;
    return v;
}

inline std::string Sz(const char* text) { return std::string(text, strlen(text) + 1); }

inline void PutRaw(HKEY key, const char* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, (const BYTE*)data, size)) << name;
}
inline void PutDword(HKEY key, const char* name, DWORD value) { PutRaw(key, name, REG_DWORD, &value, 4); }
inline void PutText(HKEY key, const char* name, const char* text) { PutRaw(key, name, REG_SZ, text, (DWORD)strlen(text) + 1); }

inline std::vector<std::string> ValueNames(HKEY key)
{
    std::vector<std::string> names;
    char name[1024];   // room for names longer than the program's own
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    return names;
}

inline bool KeyExists(HKEY parent, const char* path)
{
    HKEY key;
    if (RegOpenKeyExA(parent, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The order of writes, as the access layer reports it (the registry's own enumeration order is
// alphabetical under Wine, so it cannot tell).
struct WriteLog {
    struct Write { std::string Name; DWORD Type; std::string Bytes; };
    static std::vector<Write>& Writes() { static std::vector<Write> w; return w; }
    static void Record(const char* name, DWORD type, const void* data, DWORD size)
    {
        Writes().push_back({name, type, std::string((const char*)data, size)});
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (auto& w : Writes()) names.push_back(w.Name);
        return names;
    }
};

// The value formats are a library of their own; tests that need a text to read back as a value
// fail at once when it cannot convert.
inline bool FormatsConvert()
{
    unsigned long v = 0;
    return ReadTimeFromString("01:00", &v) && v == 3600000 && ReadRateFromString("1.00", &v) && v == 278;
}
#define REQUIRE_FORMATS() ASSERT_TRUE(FormatsConvert()) << "the value formats library does not convert"

class StoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.Active());
        SYSTEMTIME today = {};
        today.wYear = 2024; today.wMonth = 5; today.wDayOfWeek = 3; today.wDay = 15;
        today.wHour = 10;
        SimulateClock(100000, &today);
        DynClear(&g_Connections);
        WriteLog::Writes().clear();
        g_RegistryWriteObserver = NULL;
    }
    void TearDown() override
    {
        g_RegistryWriteObserver = NULL;
        CloseStore();
        DynClear(&g_Connections);
    }

    // A record named `name` in g_Connections with its subkey open; returns its index.
    LONG AddEntry(const char* name)
    {
        ConnectionEntry* e = NewConnectionEntry(&g_Connections, name);
        EXPECT_TRUE(e != NULL);
        EXPECT_EQ(1, OpenEntryKeyFor(e));
        return g_Connections.Count - 1;
    }
    HKEY KeyOf(LONG index) { return EntryAt(index)->SettingsKey; }
    void RecordWrites() { WriteLog::Writes().clear(); g_RegistryWriteObserver = WriteLog::Record; }

    RegistrySandbox m_sandbox;
};
