// Per-connection settings, counters and phone list in the connection's registry subkey.
#pragma once
#include <windows.h>
#include "common/records.h"

void LoadEntrySettings(LONG index);
void SaveEntrySettings(ConnectionEntry* entry);
void LoadEntryPhones(LONG index);
void SaveEntryPhones(ConnectionEntry* entry);
