// The settings dialog's shared state and the helpers every page uses. The four working arrays are
// static objects of the library: created when it is loaded, destroyed (emptied) when it is freed.
#include "settings/prop_state.h"
#include "common/entry_rules.h"
#include "common/messages.h"
#include <string.h>

// Keeps the dialog's edits apart from the program's data until they are applied. LoadWorkingCopies
// fills the working arrays, connections straight from LiveArray and lists and sounds by messages
// to MainWindow, so both must be set in g_Prop before it runs. Blocks are appended in connection
// order, which lets SelectedEntry index the arrays alike. A page edits the selected block and
// calls MarkModified; its save routine later finds the program's record through LiveEntryNamed.
PropState g_Prop;

DynArray WorkingCopy;
DynArray AppLists;
DynArray TimerLists;
DynArray SoundPaths;

int ConnectionModified;
int OtherModified;
int RatesModified;
int ActionsModified;

namespace {
// Ties a working array's lifetime to a static object: the constructor creates it, the destructor
// destroys it.
struct StaticArray {
    DynArray* Array;
    explicit StaticArray(DynArray* a) : Array(a) { DynCreate(a, 10, 16384); }
    ~StaticArray() { DynDestroy(Array); }
};
}

static StaticArray s_working(&WorkingCopy);
static StaticArray s_apps(&AppLists);
static StaticArray s_timers(&TimerLists);
static StaticArray s_sounds(&SoundPaths);

static HINSTANCE s_module;

HINSTANCE SettingsModule()
{
    // Until a module is set, resources come from the executable of the process.
    return s_module ? s_module : GetModuleHandleA(NULL);
}

void SetSettingsModule(HINSTANCE module)
{
    s_module = module;
}

// Without a live array the count is 0, so loading only empties the arrays.
static LONG LiveCount()
{
    return g_Prop.LiveArray ? g_Prop.LiveArray->Count : 0;
}

// One list of connection i with the size-query protocol: ask the size, then fill a block of that
// size (at least its size word) whose first word tells the program how large it is.
void* AppendStoredList(DynArray* list, UINT request, LONG i)
{
    DWORD size = (DWORD)SendMessageA(g_Prop.MainWindow, request, (WPARAM)i, 0);
    // The first word is written below in every case, so even an empty answer needs room for it.
    if (size < sizeof(DWORD))
        size = sizeof(DWORD);
    void* block = DynAppend(list, size);
    if (!block)
        return NULL;
    *(DWORD*)block = size;
    // A failed read leaves the block in place with a zero size word, so later connections keep
    // their index.
    if (SendMessageA(g_Prop.MainWindow, request, (WPARAM)i, (LPARAM)block) == 0)
        *(DWORD*)block = 0;
    return block;
}

void* AppendStoredSounds(LONG i)
{
    char* paths = (char*)DynAppend(&SoundPaths, SOUND_PATHS_SIZE);
    if (!paths)
        return NULL;
    // Zeroed first, so that a request that writes nothing leaves two empty paths.
    memset(paths, 0, SOUND_PATHS_SIZE);
    SendMessageA(g_Prop.MainWindow, MSG_READ_SOUNDS, (WPARAM)i, (LPARAM)paths);
    // Ends each path inside its own part: byte 511 for the open sound, byte 1031 for the close
    // sound.
    paths[SOUND_CLOSE_OFFSET - 1] = 0;
    paths[SOUND_PATHS_SIZE - 1] = 0;
    return paths;
}

void LoadWorkingCopies(DWORD parts)
{
    if (parts & LOAD_CONNECTIONS)
        DynClear(&WorkingCopy);
    if (parts & LOAD_APPS)
        DynClear(&AppLists);
    if (parts & LOAD_TIMERS)
        DynClear(&TimerLists);
    if (parts & LOAD_SOUNDS)
        DynClear(&SoundPaths);
    for (LONG i = 0; i < LiveCount(); i++) {
        if (parts & LOAD_CONNECTIONS) {
            const ConnectionEntry* live = (const ConnectionEntry*)DynGet(g_Prop.LiveArray, i);
            // Size comes from the record itself and governs both the allocation and the copy.
            void* copy = live ? DynAppend(&WorkingCopy, live->Size) : NULL;
            if (copy)
                memcpy(copy, live, live->Size);
        }
        if (parts & LOAD_APPS)
            AppendStoredList(&AppLists, MSG_READ_APPS, i);
        if (parts & LOAD_TIMERS)
            AppendStoredList(&TimerLists, MSG_READ_TIMERS, i);
        if (parts & LOAD_SOUNDS)
            AppendStoredSounds(i);
    }
}

ConnectionEntry* SelectedWorkingEntry()
{
    return (ConnectionEntry*)DynGet(&WorkingCopy, g_Prop.SelectedEntry);
}

ConnectionEntry* SelectedLiveEntry()
{
    return g_Prop.LiveArray ? (ConnectionEntry*)DynGet(g_Prop.LiveArray, g_Prop.SelectedEntry) : NULL;
}

ConnectionEntry* LiveEntryNamed(const char* name, LONG* index)
{
    if (!g_Prop.LiveArray) {
        if (index)
            *index = -1;
        return NULL;
    }
    return FindEntryByName(g_Prop.LiveArray, name, index);
}

void MarkModified(int* flag)
{
    // The flag is set even when there is no frame whose buttons could be enabled.
    if (g_Prop.Frame) {
        EnableWindow(GetDlgItem(g_Prop.Frame, IDC_FRAME_APPLY), TRUE);
        EnableWindow(GetDlgItem(g_Prop.Frame, IDC_FRAME_RESET), TRUE);
    }
    *flag = 1;
}

void PlacePage(HWND page)
{
    SetWindowPos(page, NULL, g_Prop.PageOrigin.left, g_Prop.PageOrigin.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOver(HWND dialog, HWND owner)
{
    if (!owner)
        owner = g_Prop.Frame;
    RECT o, d;
    if (!owner || !GetWindowRect(owner, &o) || !GetWindowRect(dialog, &d))
        return;
    // An owner from 100 to 700 and a dialog 200 wide give 100 + (600 - 200) / 2 = 300; a dialog
    // wider than its owner sticks out equally on both sides.
    LONG x = o.left + ((o.right - o.left) - (d.right - d.left)) / 2;
    LONG y = o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2;
    SetWindowPos(dialog, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UiLanguage ProgramLanguage(HWND mainWindow)
{
    ULONG_PTR chosen = mainWindow ? (ULONG_PTR)GetPropA(mainWindow, LANGUAGE_PROPERTY) : 0;
    if (chosen == LANGUAGE_ENGLISH + 1)
        return LANGUAGE_ENGLISH;
    if (chosen == LANGUAGE_RUSSIAN + 1)
        return LANGUAGE_RUSSIAN;
    return SystemLanguage(LANGUAGE_AUTOMATIC);
}

char* LoadTableString(UINT id, char* buffer, int size)
{
    if (size <= 0)
        return buffer;
    if (LoadTextIn(SettingsModule(), id, g_Prop.Language, buffer, size) <= 0 && g_Prop.Language != LANGUAGE_ENGLISH)
        LoadTextIn(SettingsModule(), id, LANGUAGE_ENGLISH, buffer, size);
    return buffer;
}

char* FormatTableText(UINT id, char* buffer, int size, const char* const* inserts)
{
    if (size <= 0)
        return buffer;
    char format[512];
    LoadTableString(id, format, sizeof format);
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, format, 0, 0, buffer,
                        (DWORD)size, (va_list*)inserts))
        buffer[0] = 0;
    buffer[size - 1] = 0;
    return buffer;
}

char* LoadTableFilter(UINT id, char* buffer, int size)
{
    if (size < 2)
        return LoadTableString(id, buffer, size);
    LoadTableString(id, buffer, size - 1);
    int n = lstrlenA(buffer);
    for (int i = 0; i < n; i++)
        if (buffer[i] == '|')
            buffer[i] = 0;
    buffer[n + 1] = 0;
    return buffer;
}

const DLGTEMPLATE* SettingsTemplate(UINT id)
{
    const DLGTEMPLATE* found = DialogTemplateIn(SettingsModule(), MAKEINTRESOURCEA(id), g_Prop.Language);
    if (!found && g_Prop.Language != LANGUAGE_ENGLISH)
        found = DialogTemplateIn(SettingsModule(), MAKEINTRESOURCEA(id), LANGUAGE_ENGLISH);
    return found;
}

HWND CreateSettingsDialog(UINT id, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    const DLGTEMPLATE* found = SettingsTemplate(id);
    return found ? CreateDialogIndirectParamA(SettingsModule(), found, owner, procedure, parameter) : NULL;
}

INT_PTR SettingsDialogBox(UINT id, HWND owner, DLGPROC procedure, LPARAM parameter)
{
    const DLGTEMPLATE* found = SettingsTemplate(id);
    return found ? DialogBoxIndirectParamA(SettingsModule(), found, owner, procedure, parameter) : -1;
}

int ShowTableMessage(UINT caption, UINT text, int kind)
{
    return ShowOwnedTableMessage(g_Prop.Frame, caption, text, kind);
}

int ShowOwnedTableMessage(HWND owner, UINT caption, UINT text, int kind)
{
    // Longer table texts are cut to 32 and 256 bytes.
    char title[33], message[257];
    LoadTableString(caption, title, sizeof title);
    LoadTableString(text, message, sizeof message);
    UINT style = kind == 1 ? (MB_YESNO | MB_ICONQUESTION) : (MB_OK | MB_ICONINFORMATION);
    int answer = MessageBoxA(owner, message, title, style);
    // No, a closed Yes/No box and a failed MessageBoxA all count as 0.
    return answer == IDOK || answer == IDYES;
}

const char* FileNamePart(const char* path)
{
    // The result points into `path`, so it lives only as long as that text; a path ending in a
    // backslash gives an empty name.
    const char* slash = strrchr(path, '\\');
    return slash ? slash + 1 : path;
}
