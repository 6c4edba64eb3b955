// State of the settings dialog shared by the frame and its pages: the program's main window and
// connection array, the four working arrays, the selection, and the small helpers every page
// uses (marking itself modified, placing itself, error boxes, finding records by name).
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/language.h"
#include "common/records.h"

#include "settings/resources/frame_ids.h"   // the frame controls the pages touch

// Size of one SoundPaths block: open sound at 0, close sound at 512.
#define SOUND_PATHS_SIZE    1032
#define SOUND_CLOSE_OFFSET  512

struct PropState {
    HWND       MainWindow;     // the program's main window: every request goes there
    DynArray*  LiveArray;      // the program's connection array
    HWND       Frame;          // the dialog window
    HWND       CurrentPage;    // page window of CurrentTab, or null
    HWND       HelpText;       // static 1168 of the frame
    LONG       SelectedEntry;  // index in WorkingCopy and LiveArray
    LONG       SelectedItem;   // index of the selected list-view item
    int        CurrentTab;     // 0..4
    RECT       PageOrigin;     // left and top: where pages place themselves
    int        Ended;          // 1 once OK or Cancel finished the dialog
    HHOOK      MouseHook;      // context help
    UiLanguage Language;       // of every text and template, chosen when the dialog starts
};

extern PropState g_Prop;

// Working copies, one block per connection in the order of LiveArray.
extern DynArray WorkingCopy;   // ConnectionEntry copies
extern DynArray AppLists;      // AppRecord sequences
extern DynArray TimerLists;    // TimerRecord sequences
extern DynArray SoundPaths;    // 1032-byte blocks

// Modified flags, owned and set by the pages, cleared by their save routines.
extern int ConnectionModified;
extern int OtherModified;
extern int RatesModified;
extern int ActionsModified;

// Parts of LoadWorkingCopies.
#define LOAD_CONNECTIONS 1
#define LOAD_APPS        2
#define LOAD_TIMERS      4
#define LOAD_SOUNDS      8
#define LOAD_ALL         15

// The module whose resources the dialog uses (the library, or the test program that links the
// pages in).
HINSTANCE SettingsModule();
void SetSettingsModule(HINSTANCE module);

// Empties the working arrays of the chosen parts and loads them again from the program.
void LoadWorkingCopies(DWORD parts);

// Appends to `list` a block holding connection i's stored list (MSG_READ_APPS or
// MSG_READ_TIMERS with the size query), or to SoundPaths its two sound paths; null when the
// block cannot be allocated.
void* AppendStoredList(DynArray* list, UINT request, LONG i);
void* AppendStoredSounds(LONG i);

// The working copy of SelectedEntry, or null when no connection is selected.
ConnectionEntry* SelectedWorkingEntry();
// The program's record of SelectedEntry, or null.
ConnectionEntry* SelectedLiveEntry();
// The program's record whose EntryName equals `name` exactly; *index (optional) gets its index.
ConnectionEntry* LiveEntryNamed(const char* name, LONG* index);

// Enables the frame's Apply and Reset buttons and sets the page's modified flag.
void MarkModified(int* flag);

// Moves a page's top-left corner to PageOrigin, keeping its size.
void PlacePage(HWND page);

// Centres `dialog` over `owner` (the frame when owner is null).
void CentreOver(HWND dialog, HWND owner);

// Loads caption and text from the library's string table and shows a message box owned by the
// frame: kind 1 asks Yes/No with a question icon, any other kind informs with OK. Returns 1 for
// OK or Yes, 0 otherwise.
int ShowTableMessage(UINT caption, UINT text, int kind);
// The same box owned by `owner`: a modal dialog's boxes are its own, so that closing one
// enables that dialog again and not the frame behind it.
int ShowOwnedTableMessage(HWND owner, UINT caption, UINT text, int kind);

// The language the program chose, from `mainWindow`'s LANGUAGE_PROPERTY; the user's Windows
// decides when the program set none.
UiLanguage ProgramLanguage(HWND mainWindow);

// A text of the library's string table in the dialog's language, in English when that language
// lacks it, in `buffer` (empty when missing); returns `buffer`.
char* LoadTableString(UINT id, char* buffer, int size);
// Text `id` of the string table with its numbered inserts (%1, %2...) replaced by `inserts`, in
// `buffer` (empty when it does not fit); returns `buffer`.
char* FormatTableText(UINT id, char* buffer, int size, const char* const* inserts);
// A file dialog's filter from the string table: its parts are written separated by '|' and
// come back separated by NULs, ending in two.
char* LoadTableFilter(UINT id, char* buffer, int size);

// Dialog template `id` in the dialog's language, or the English one when that language has none,
// so that a missing translation never keeps a dialog from opening; NULL when there is neither.
const DLGTEMPLATE* SettingsTemplate(UINT id);
// CreateDialogParamA and DialogBoxParamA of the library's template `id` in the dialog's language.
HWND CreateSettingsDialog(UINT id, HWND owner, DLGPROC procedure, LPARAM parameter);
INT_PTR SettingsDialogBox(UINT id, HWND owner, DLGPROC procedure, LPARAM parameter);

// The text after the last backslash of `path`, or the whole text.
const char* FileNamePart(const char* path);
