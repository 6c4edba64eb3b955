// Placeholder until the settings persistence lands.
#include "program/store/entry_settings.h"
void LoadEntrySettings(LONG) {}
void SaveEntrySettings(ConnectionEntry*) {}
void LoadEntryPhones(LONG) {}
void SaveEntryPhones(ConnectionEntry*) {}
