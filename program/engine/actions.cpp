// Placeholder until the connect and disconnect actions land.
#include "program/engine/actions.h"
void StartApplications(ConnectionEntry*, DWORD) {}
void CopyIpToClipboard(ConnectionEntry*) {}
void PlayEventSound(ConnectionEntry*, DWORD) {}
