// Per-test HKEY_CURRENT_USER on a scratch key (see registry_sandbox.h).
#include "support/registry_sandbox.h"
#include <stdio.h>

// Points this process's HKEY_CURRENT_USER at a new scratch key and takes it away again. The
// constructor creates the key under the real root before overriding the root; the destructor lifts
// the override, closes the key and then deletes the tree. A null m_scratch marks a set-up that
// failed, and the destructor then does nothing.
static void DeleteTree(HKEY parent, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char child[256];
        DWORD length = sizeof child;
        // RegDeleteKeyA refuses a key that has subkeys, so children go first. The index stays 0
        // because a deletion moves the next child there.
        while (RegEnumKeyExA(key, 0, child, &length, NULL, NULL, NULL, NULL) == ERROR_SUCCESS) {
            DeleteTree(key, child);
            length = sizeof child;
            HKEY stuck;
            if (RegOpenKeyExA(key, child, 0, KEY_READ, &stuck) == ERROR_SUCCESS) {
                RegCloseKey(stuck);   // could not be deleted: stop rather than loop
                break;
            }
        }
        RegCloseKey(key);
    }
    RegDeleteKeyA(parent, name);
}

RegistrySandbox::RegistrySandbox(bool withSoftware)
{
    static LONG s_serial;
    char name[96];
    // The serial keeps two sandboxes of one process apart when both start in the same tick.
    snprintf(name, sizeof name, "Software\\OrvantaTests\\%lu-%lu-%ld", GetCurrentProcessId(),
             GetTickCount(), InterlockedIncrement(&s_serial));
    m_path = name;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, name, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        NULL, &m_scratch, NULL) != ERROR_SUCCESS) {
        m_scratch = NULL;
        return;
    }
    if (RegOverridePredefKey(HKEY_CURRENT_USER, m_scratch) != ERROR_SUCCESS) {
        RegCloseKey(m_scratch);
        m_scratch = NULL;
        RegDeleteKeyA(HKEY_CURRENT_USER, name);
        return;
    }
    if (withSoftware) {
        HKEY software;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, NULL, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, NULL, &software, NULL) == ERROR_SUCCESS)
            RegCloseKey(software);
    }
}

RegistrySandbox::~RegistrySandbox()
{
    if (!m_scratch)
        return;
    // m_path is relative to the real root, so the override must end before DeleteTree runs.
    RegOverridePredefKey(HKEY_CURRENT_USER, NULL);
    RegCloseKey(m_scratch);
    DeleteTree(HKEY_CURRENT_USER, m_path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\OrvantaTests");   // only when no other test's is left
}
