// The engine's own state: the device and active counts, the tick count, the status text, the
// scheduled events and the window whose queue carries the engine's commands. The connection
// array it drives is the store's (connections.h); what the window shows of all this is the
// shell's, told through the view (view.h). Used on the user-interface thread only.
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/records.h"
#include "common/messages.h"
#include "program/store/connections.h"
#include "program/store/options.h"
#include "program/engine/texts.h"

#define ORV_TIMER_ID     1
#define ORV_TICK_MS      250
#define STATUS_TEXT_SIZE 256

extern DynArray g_Events;       // ScheduledEvent blocks

struct EngineState {
    // The window that receives MSG_ENTRY_COMMAND, the posted actions, the RAS wake-up and the
    // date change, and owns the clipboard for the IP copy: the shell's main window. The engine
    // only posts and sends to it.
    HWND  CommandWindow;
    char  StatusText[STATUS_TEXT_SIZE];
    DWORD DeviceCount;
    DWORD ActiveCount;                   // connections dialing or holding a counted line
    DWORD TickCount;                     // 250 ms ticks since start
    // Every device is in use: connections without a line cannot be dialed. Raised when a dial
    // or an adoption fills the last device or the start finds every device taken, cleared at
    // every hang-up.
    BOOL  NoFreeDevice;
};
extern EngineState g_Engine;

// Every device is taken: by the flag, or by the connections the engine counts.
inline BOOL AllDevicesInUse()
{
    return g_Engine.NoFreeDevice || g_Engine.ActiveCount >= g_Engine.DeviceCount;
}
// Connection `entry` cannot be dialed for want of a device.
inline bool WantsDevice(const ConnectionEntry* entry)
{
    return AllDevicesInUse() && !entry->RasConn;
}
