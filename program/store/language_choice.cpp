// Reading and storing the override of the program's language.
#include "program/store/language_choice.h"
#include "program/store/registry_access.h"
#include "common/language.h"

// Keeps the language override as one DWORD under the current user's key; reading and storing both
// admit only the three LANGUAGE_ values.
#define PROGRAM_KEY_PATH "Software\\Menkor\\Orvanta"

DWORD ReadLanguageOverride()
{
    HKEY key;
    // Opening does not create a missing key, which reads as automatic; the set right is needed for
    // the repair below.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY_PATH, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return LANGUAGE_AUTOMATIC;
    DWORD value = LANGUAGE_AUTOMATIC;
    ReadDwordOrDefault(key, LANGUAGE_VALUE, &value, 1);
    if (value != LANGUAGE_AUTOMATIC && value != LANGUAGE_PICK_RUSSIAN && value != LANGUAGE_PICK_ENGLISH) {
        value = LANGUAGE_AUTOMATIC;
        WriteDword(key, LANGUAGE_VALUE, value, 1);
    }
    RegCloseKey(key);
    return value;
}

int StoreLanguageOverride(DWORD value)
{
    // Refused before the key is opened, so a bad value creates and changes nothing.
    if (value != LANGUAGE_AUTOMATIC && value != LANGUAGE_PICK_RUSSIAN && value != LANGUAGE_PICK_ENGLISH)
        return 0;
    HKEY key;
    // Unlike the read, this creates a missing key.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, PROGRAM_KEY_PATH, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) !=
        ERROR_SUCCESS)
        return 0;
    int stored = WriteDword(key, LANGUAGE_VALUE, value, 1);
    RegCloseKey(key);
    return stored;
}
