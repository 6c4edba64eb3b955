// Per-connection settings, counters and phone list in the connection's registry subkey
// (settings in entry_settings.cpp, phones in entry_phones.cpp).
#pragma once
#include <windows.h>
#include "common/records.h"

// Reads every stored setting of connection `index` into its record, repairing missing or
// unreadable values with the record's current ones. Needs the record's SettingsKey.
void LoadEntrySettings(LONG index);
// Writes every setting of the record (opening its subkey when needed), then flushes the key.
void SaveEntrySettings(ConnectionEntry* entry);
// Merges the stored phone numbers of connection `index` into its list; the record may move.
void LoadEntryPhones(LONG index);
// Replaces the stored phone numbers by the record's list.
void SaveEntryPhones(ConnectionEntry* entry);
