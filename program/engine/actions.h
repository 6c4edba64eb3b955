// Work that follows a connect or a disconnect: applications, sounds, the IP on the clipboard and
// the session log record. The callers make sure the record is still one of g_Connections; the
// actions use it only for the length of the call.
#pragma once
#include <windows.h>
#include "common/records.h"

// Starts the connection's applications for a connect run or, with which == ACTION_DISCONNECT,
// for a disconnect run, in stored order; a program that cannot be started is skipped.
void StartApplications(ConnectionEntry* entry, DWORD which);
// Puts the connection's IpAddress on the clipboard as CF_TEXT (empty text when it has none).
void CopyIpToClipboard(ConnectionEntry* entry);
// Plays the open (ACTION_CONNECT) or close (ACTION_DISCONNECT) sound when one is set.
void PlayEventSound(ConnectionEntry* entry, DWORD which);
void WriteSessionLog(LONG index);

// The sound player; PlaySoundA unless a test puts its own in.
typedef BOOL (WINAPI* PlaySoundFn)(LPCSTR sound, HMODULE module, DWORD flags);
extern PlaySoundFn g_PlaySound;
