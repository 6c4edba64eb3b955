// Work that follows a connect or a disconnect: applications, sounds, the IP on the clipboard and
// the session log record.
#pragma once
#include <windows.h>
#include "common/records.h"

void StartApplications(ConnectionEntry* entry, DWORD which);
void CopyIpToClipboard(ConnectionEntry* entry);
void PlayEventSound(ConnectionEntry* entry, DWORD which);
void WriteSessionLog(LONG index);
