// A connection's phone list in its registry subkey (entry_phones.cpp).
#pragma once
#include <windows.h>
#include "common/records.h"

// Merges the stored phone numbers of connection `index` into its list; the record may move.
void LoadEntryPhones(LONG index);
// Replaces the stored phone numbers by the record's list.
void SaveEntryPhones(ConnectionEntry* entry);
// The same, unless the subkey holds exactly the record's list as last loaded or stored.
void SaveChangedEntryPhones(ConnectionEntry* entry);
