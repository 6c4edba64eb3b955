// Placeholder until the registry store lands.
#include "program/store/registry.h"
#include "program/shell/app.h"

HKEY g_ProgramKey;
HKEY g_EntriesKey;
void OpenStore() {}
void SaveGlobalOptions() {}
void CloseStore() {}
