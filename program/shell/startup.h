// Life of orvanta.exe from its entry point to its exit: texts, single instance, the hidden main
// window, initialisation in its fixed order, the message loop and the shutdown sequence.
#pragma once
#include <windows.h>

#define ORV_STRING_LIBRARY "orvstr.dll"

// Entry point body; returns the process exit code.
int  OrvantaMain(HINSTANCE instance);

// Loads texts 1..139 from the string library, stopping at the first missing one, then texts
// 140..179 (the traffic's) the same way. Returns 0 when the library cannot be loaded.
int  LoadProgramTexts(const char* libraryPath);

// Creates the hidden main window (class MenkorOrvanta). Null on failure.
HWND CreateMainWindow(HINSTANCE instance);

// The program font (g_App.Font): Arial, 16 pixels, Cyrillic.
void CreateProgramFont();

// The initialisation steps after the window exists, once the load begun before it is done (or,
// when none was begun, after doing it); 0 when the program must end.
int  InitializeProgram(HWND window);

// The message loop with the settings dialog's filter; returns when WM_QUIT arrives.
void RunMessageLoop();
// The dialog keys of the program's modeless windows (the settings dialog, the usage report):
// TRUE when `message` was one and has been handled.
BOOL PassToDialogs(MSG* message);

// Destroys the settings dialog and frees its library.
void CloseSettingsDialog();

// Stops the timer, hangs up what must be hung up, stores everything and closes the store.
void ShutdownProgram();
// 1 once ShutdownProgram has run: what is still queued then (a command, a roll-over, a tick)
// must not act on the closed store or open a line that nothing would hang up.
BOOL ProgramShutDown();
