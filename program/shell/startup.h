// Life of orvanta.exe from its entry point to its exit: texts, single instance, the hidden main
// window, initialisation in its fixed order, the message loop and the shutdown sequence.
#pragma once
#include <windows.h>
#include "common/language.h"

#define ORV_STRING_LIBRARY "orvstr.dll"

// Entry point body; returns the process exit code.
int  OrvantaMain(HINSTANCE instance);

// Loads the texts of the string library in `language` (in the other language when the library
// has none in it): 1 upwards, stopping at the first missing one, then each text from
// TXT_FIRST_LATER up to ORV_MAX_TEXTS - 1 that the library has. Returns 0 when the library
// cannot be loaded.
int  LoadProgramTexts(const char* libraryPath, UiLanguage language = LANGUAGE_RUSSIAN);
// The language the program chose at its start (OrvantaMain).
UiLanguage ProgramLanguage();

// Creates the hidden main window (class MenkorOrvanta). Null on failure.
HWND CreateMainWindow(HINSTANCE instance);

// The program font (g_App.Font): Arial, 16 pixels, in the character set of the ANSI code page.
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
