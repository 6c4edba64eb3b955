// The phonebook dialogs of the Remote Access Service that the frame's New, Edit and Delete use,
// bound by name from the same service library the program uses.
#pragma once
#include <windows.h>

struct PhonebookService {
    HMODULE Library;
    DWORD (WINAPI* CreateEntry)(HWND owner, LPCSTR phonebook);
    DWORD (WINAPI* EditEntry)(HWND owner, LPCSTR phonebook, LPCSTR entry);
    DWORD (WINAPI* DeleteEntry)(LPCSTR phonebook, LPCSTR entry);
};

// Loads the library named by ORVANTA_RAS, or rasapi32.dll of the system folder, and binds the three
// calls; one that the library lacks stays null. Returns 0 when the library cannot be loaded.
int BindPhonebookService(PhonebookService* service);
void ReleasePhonebookService(PhonebookService* service);
