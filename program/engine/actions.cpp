// The connect and disconnect actions run from their posted messages: starting the connection's
// applications, copying its IP address to the clipboard and playing its event sound.
#include "program/engine/actions.h"
#include "program/engine/engine_state.h"
#include "program/store/lists.h"
#include "common/system_library.h"
#include "common/text_builder.h"
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

// The sound library is loaded at the first sound, not at start: most runs play none.
static BOOL WINAPI PlaySoundOnDemand(LPCSTR sound, HMODULE module, DWORD flags)
{
    static PlaySoundFn play;
    if (!play)
        play = (PlaySoundFn)(void*)LoadSystemFunction("winmm.dll", "PlaySoundA");
    return play ? play(sound, module, flags) : FALSE;
}

PlaySoundFn g_PlaySound = PlaySoundOnDemand;

// Copies a fixed-size text field, always terminated.
static void CopyField(char* out, size_t outSize, const char* field, size_t fieldSize)
{
    size_t n = strnlen(field, fieldSize);
    if (n >= outSize)
        n = outSize - 1;
    memcpy(out, field, n);
    out[n] = 0;
}

static WORD ShowState(DWORD flags)
{
    if (!(flags & APP_NOT_NORMAL))
        return SW_SHOWNORMAL;
    return (flags & APP_MINIMIZED) ? SW_MINIMIZE : SW_SHOWMAXIMIZED;
}

// Starts one program directly (no shell): the file is the application, its quoted path the
// first word of the command line and the stored command line its arguments, in its own folder.
static void StartApplication(const AppRecord* app)
{
    char file[sizeof app->FileName];
    char arguments[sizeof app->CommandLine];
    CopyField(file, sizeof file, app->FileName, sizeof app->FileName);
    CopyField(arguments, sizeof arguments, app->CommandLine, sizeof app->CommandLine);
    if (!file[0] || strchr(file, '"'))
        return;

    // Quotes, a blank and both texts with their terminator always fit.
    char commandLine[sizeof file + sizeof arguments + 4];
    TextBuilder line = TextOver(commandLine, sizeof commandLine);
    Put(&line, "\"");
    Put(&line, file);
    Put(&line, "\"");
    if (arguments[0]) {
        Put(&line, " ");
        Put(&line, arguments);
    }

    char folder[sizeof file];
    lstrcpynA(folder, file, sizeof folder);
    char* slash = strrchr(folder, '\\');
    char* other = strrchr(folder, '/');
    if (other > slash)
        slash = other;
    if (slash && slash > folder && slash[-1] == ':')
        slash[1] = 0;   // "C:\app.exe" runs in "C:\"
    else if (slash)
        slash[0] = 0;
    const char* directory = slash ? folder : NULL;

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = ShowState(app->AppFlags);
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(file, commandLine, NULL, NULL, FALSE, 0, NULL, directory, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

void StartApplications(ConnectionEntry* entry, DWORD which)
{
    LONG index = DynFind(&g_Connections, entry);
    if (index < 0)
        return;
    DWORD needed = ReadAppRecords(index, NULL);
    if (needed < sizeof(AppRecord))
        return;
    AppRecord* apps = (AppRecord*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, needed);
    if (!apps)
        return;
    *(DWORD*)apps = needed;
    if (ReadAppRecords(index, apps) == 1) {
        DWORD wanted = which == ACTION_DISCONNECT ? APP_ON_DISCONNECT : 0;
        for (DWORD i = 0; i < needed / sizeof(AppRecord); i++) {
            if ((apps[i].AppFlags & APP_ON_DISCONNECT) == wanted)
                StartApplication(&apps[i]);
        }
    }
    HeapFree(GetProcessHeap(), 0, apps);
}

void CopyIpToClipboard(ConnectionEntry* entry)
{
    if (!OpenClipboard(g_Engine.CommandWindow))
        return;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof entry->IpAddress);
    char* text = memory ? (char*)GlobalLock(memory) : NULL;
    if (text) {
        CopyField(text, sizeof entry->IpAddress, entry->IpAddress, sizeof entry->IpAddress);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_TEXT, memory))
            GlobalFree(memory);
    } else if (memory) {
        GlobalFree(memory);
    }
    CloseClipboard();
}

void PlayEventSound(ConnectionEntry* entry, DWORD which)
{
    if (which != ACTION_CONNECT && which != ACTION_DISCONNECT)
        return;
    LONG index = DynFind(&g_Connections, entry);
    if (index < 0)
        return;
    char sounds[1024] = {};
    DWORD present = ReadSounds(index, sounds);
    sounds[511] = 0;
    sounds[1023] = 0;
    const char* path = which == ACTION_CONNECT ? sounds : sounds + 512;
    DWORD bit = which == ACTION_CONNECT ? 1 : 2;
    if ((present & bit) && path[0])
        g_PlaySound(path, NULL, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}
