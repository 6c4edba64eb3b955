// RasCreatePhonebookEntryA, RasEditPhonebookEntryA and RasDeleteEntryA. The dialog edits the entry
// name, phone number, alternate numbers, user name and password, checks them, and writes the
// phonebook when OK is pressed; a problem is shown in the dialog and it stays open. A password the
// entry already has is shown as a placeholder and kept unless it is changed.
#include "rassim/entry_dialog.h"
#include "rassim/paths.h"
#include "rassim/phonebook.h"
#include "rassim/phonebook_edit.h"
#include <raserror.h>
#include <stdio.h>
#include <string.h>

namespace {

// Lives on the stack of the exported function and reaches the dialog procedure through the
// creation parameter. That works because the dialog is modal: RunDialog returns only after the
// dialog has ended. OldName and Entry point into the loaded phonebook, which must stay allocated
// just as long.
struct DialogState {
    char Path[MAX_PATH];
    const char* OldName;          // NULL for a new entry
    const PbkEntry* Entry;        // the edited entry, or NULL
    // Error of the phonebook write. It starts at 0 and Save alone changes it, so a cancelled
    // dialog reports success.
    DWORD Result;
};

// ---- the dialog template, built in memory (DLGTEMPLATE followed by its items)

struct TemplateBuilder {
    // The whole template has to fit in these 1024 words, because Put does not compare Count with
    // the limit. Another field or a longer label uses up the same space.
    WORD  Words[1024];
    DWORD Count;
    // Points at the item count inside Words, which is still unknown when the header is written;
    // PutItem raises it for each control.
    WORD* ItemCount;
};

void Put(TemplateBuilder* b, WORD w) { b->Words[b->Count++] = w; }
// The low word goes first, so the two words read back as one little-endian DWORD.
void PutDword(TemplateBuilder* b, DWORD d) { Put(b, LOWORD(d)); Put(b, HIWORD(d)); }

// A length of -1 makes the conversion include the terminating null, so n counts it and the loop
// writes it too. An empty text becomes a single zero word. A text that needs more than 128 wide
// characters fails to convert and is stored as empty, which keeps the following fields in place.
void PutText(TemplateBuilder* b, const char* text)
{
    WCHAR wide[128];
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 128);
    if (n <= 0) {
        Put(b, 0);
        return;
    }
    for (int i = 0; i < n; i++)
        Put(b, (WORD)wide[i]);
}

// Windows expects each item to start on a DWORD boundary. An odd Count means the next word is only
// WORD-aligned: 35 is padded to 36, while 36 is left alone.
void Align(TemplateBuilder* b)
{
    if (b->Count % 2)
        Put(b, 0);
}

// The order of the writes is the layout of DLGITEMTEMPLATE followed by class, text and creation
// data, so no line may move. Alignment comes first because the text of the item before can end on
// an odd word.
void PutItem(TemplateBuilder* b, WORD classAtom, DWORD style, short x, short y, short cx, short cy, WORD id,
             const char* text)
{
    Align(b);
    PutDword(b, style | WS_CHILD | WS_VISIBLE);
    PutDword(b, 0);
    Put(b, (WORD)x);
    Put(b, (WORD)y);
    Put(b, (WORD)cx);
    Put(b, (WORD)cy);
    Put(b, id);
    // Announces that the class is given as a predefined atom in the next word, not as a string.
    Put(b, 0xFFFF);
    Put(b, classAtom);
    PutText(b, text);
    Put(b, 0);   // no creation data
    (*b->ItemCount)++;
}

// Atoms of the system's predefined button, edit and static control classes.
const WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

void BuildTemplate(TemplateBuilder* b, const char* title)
{
    b->Count = 0;
    // DS_SETFONT obliges the template to carry a point size and a typeface right after the title;
    // without those two the first item would be misread.
    PutDword(b, DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    PutDword(b, 0);
    // The count is filled in later through this pointer, so its zero must be written here, ahead
    // of the position and size.
    b->ItemCount = &b->Words[b->Count];
    Put(b, 0);
    Put(b, 0);
    Put(b, 0);
    Put(b, 224);
    Put(b, 140);
    Put(b, 0);   // no menu
    Put(b, 0);   // standard class
    PutText(b, title);
    Put(b, 8);
    PutText(b, "MS Shell Dlg");

    struct Field {
        const char* Label;
        WORD Id;
        DWORD Style;
    } const fields[] = {
        { "Entry name:", IDC_RS_NAME, 0 },
        { "Phone number:", IDC_RS_PHONE, 0 },
        { "Alternates (a;b):", IDC_RS_ALTERNATES, 0 },
        { "User name:", IDC_RS_USER, 0 },
        { "Password:", IDC_RS_PASSWORD, ES_PASSWORD },
    };
    // Rows are 18 units apart, so the five fields sit at 8, 26, 44, 62 and 80. The status text
    // then starts at 98 and ends at 116, just above the buttons at 119. A sixth row would need the
    // buttons moved and the dialog made taller.
    short y = 8;
    for (const Field& f : fields) {
        // The label is lowered by 2 units to line up with the text in the edit box. It is never
        // addressed, hence the ID 0xFFFF. Item order is also tab order: the fields from top to
        // bottom, then OK and Cancel.
        PutItem(b, kStatic, SS_LEFT, 7, (short)(y + 2), 68, 8, 0xFFFF, f.Label);
        PutItem(b, kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | f.Style, 78, y, 139, 12, f.Id, "");
        y += 18;
    }
    PutItem(b, kStatic, SS_LEFT, 7, y, 210, 18, IDC_RS_STATUS, "");
    PutItem(b, kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 113, 119, 50, 14, IDOK, "OK");
    PutItem(b, kButton, BS_PUSHBUTTON | WS_TABSTOP, 167, 119, 50, 14, IDCANCEL, "Cancel");
}

// ---- checking and saving

void TrimInPlace(char* s)
{
    // The end is cut first, so a text of blanks only is already empty when the leading blanks are
    // counted. For " ab ", n drops from 4 to 3, i becomes 1, and 3 bytes move: two letters and the
    // null. The ranges overlap, hence memmove.
    size_t n = strlen(s);
    while (n && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        s[--n] = 0;
    size_t i = 0;
    while (s[i] == ' ' || s[i] == '\t')
        i++;
    memmove(s, s + i, n - i + 1);
}

int HasControl(const char* s)
{
    // Read as unsigned, since accented characters would be negative as signed char and be taken
    // for control characters.
    for (const unsigned char* p = (const unsigned char*)s; *p; p++)
        if (*p < 32)
            return 1;
    return 0;
}

// Reads a control's text into `text` (room for `limit` characters); 0 when it holds more.
int ReadField(HWND dialog, int id, char* text, DWORD limit)
{
    HWND control = GetDlgItem(dialog, id);
    // The length is checked first because GetWindowTextA would cut a longer text without saying
    // so. The edit limits set at start do not make this superfluous: they restrict typing, not
    // text set by a program.
    if (GetWindowTextLengthA(control) > (int)limit) {
        text[0] = 0;
        return 0;
    }
    GetWindowTextA(control, text, (int)limit + 1);
    return 1;
}

void Say(HWND dialog, const char* text) { SetDlgItemTextA(dialog, IDC_RS_STATUS, text); }

// Walks the list only to see how it ends: 0 means every number was read, a negative result means
// one could not be taken. The numbers themselves are discarded.
int AlternatesFit(const char* alternates)
{
    const char* cursor = alternates;
    char number[RAS_MaxPhoneNumber + 1];
    int r;
    while ((r = PbkNextAlternate(&cursor, number, sizeof number)) > 0)
        ;
    return r == 0;
}

// Each check that fails shows its message and returns without ending the dialog, so the user can
// correct the field and press OK again. Nothing is written before all checks have passed.
void Save(HWND dialog, DialogState* state)
{
    char name[RAS_MaxEntryName + 1], phone[RAS_MaxPhoneNumber + 1], alternates[PBK_MAX_ALTERNATES + 1];
    char user[UNLEN + 1], password[PWLEN + 1];
    if (!ReadField(dialog, IDC_RS_NAME, name, RAS_MaxEntryName)) {
        Say(dialog, "The entry name is longer than 256 characters.");
        return;
    }
    if (!ReadField(dialog, IDC_RS_PHONE, phone, RAS_MaxPhoneNumber) ||
        !ReadField(dialog, IDC_RS_ALTERNATES, alternates, PBK_MAX_ALTERNATES)) {
        Say(dialog, "A phone number is too long.");
        return;
    }
    if (!ReadField(dialog, IDC_RS_USER, user, UNLEN) || !ReadField(dialog, IDC_RS_PASSWORD, password, PWLEN)) {
        Say(dialog, "The user name or the password is longer than 256 characters.");
        return;
    }
    // The password is left out of the trimming, since blanks at its ends may belong to it.
    TrimInPlace(name);
    TrimInPlace(phone);
    TrimInPlace(alternates);
    TrimInPlace(user);
    if (!PbkValidEntryName(name)) {
        Say(dialog, "Enter an entry name without [ ] and not beginning with a dot.");
        return;
    }
    // A semicolon separates alternates, so it is refused in the main number.
    if (HasControl(phone) || strchr(phone, ';') || HasControl(alternates) || !AlternatesFit(alternates)) {
        Say(dialog, "A phone number is too long or holds characters that are not allowed.");
        return;
    }
    if (HasControl(user) || HasControl(password)) {
        Say(dialog, "The user name or the password holds characters that are not allowed.");
        return;
    }
    PbkEntryFields fields = { name, phone, alternates, user, password, 0 };
    // The placeholder means "unchanged" only if the edited entry really has a password. In a new
    // entry, or one without a password, the same text is taken as typed.
    fields.KeepPassword = state->Entry && state->Entry->HasPassword && strcmp(password, PBK_PASSWORD_HANDLE) == 0;
    DWORD error = PbkWriteEntry(state->Path, state->OldName, &fields);
    SecureZeroMemory(password, sizeof password);
    // This error and the next can be cured by choosing another name, so the dialog stays open for
    // them. Any other result, 0 included, closes it and becomes the return value of the exported
    // function.
    if (error == ERROR_ALREADY_EXISTS) {
        Say(dialog, "Another entry has this name.");
        return;
    }
    if (error == ERROR_INVALID_NAME) {
        Say(dialog, "This name is reserved.");
        return;
    }
    state->Result = error;
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK EntryDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    // NULL for messages that arrive before WM_INITDIALOG has stored the pointer; only the command
    // branch uses it.
    DialogState* state = (DialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        state = (DialogState*)lparam;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
        SendDlgItemMessageA(dialog, IDC_RS_NAME, EM_LIMITTEXT, RAS_MaxEntryName, 0);
        SendDlgItemMessageA(dialog, IDC_RS_PHONE, EM_LIMITTEXT, RAS_MaxPhoneNumber, 0);
        SendDlgItemMessageA(dialog, IDC_RS_ALTERNATES, EM_LIMITTEXT, PBK_MAX_ALTERNATES, 0);
        SendDlgItemMessageA(dialog, IDC_RS_USER, EM_LIMITTEXT, UNLEN, 0);
        SendDlgItemMessageA(dialog, IDC_RS_PASSWORD, EM_LIMITTEXT, PWLEN, 0);
        if (state->Entry) {
            SetDlgItemTextA(dialog, IDC_RS_NAME, state->Entry->Name);
            SetDlgItemTextA(dialog, IDC_RS_PHONE, state->Entry->PhoneNumber);
            SetDlgItemTextA(dialog, IDC_RS_ALTERNATES, state->Entry->Alternates);
            SetDlgItemTextA(dialog, IDC_RS_USER, state->Entry->UserName);
            if (state->Entry->HasPassword)
                SetDlgItemTextA(dialog, IDC_RS_PASSWORD, PBK_PASSWORD_HANDLE);
        }
        // TRUE lets the system put the focus on the first control with a tab stop, the entry name.
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            Save(dialog, state);
            return TRUE;
        }
        // Escape and the close box arrive as IDCANCEL too.
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);   // cancelling is no error, as with the system's own dialog
            return TRUE;
        }
        break;
    }
    return FALSE;
}

DWORD RunDialog(HWND owner, DialogState* state, const char* title)
{
    TemplateBuilder* b = (TemplateBuilder*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TemplateBuilder));
    if (!b)
        return ERROR_NOT_ENOUGH_MEMORY;
    BuildTemplate(b, title);
    HMODULE self = NULL;
    // Looks up the module by an address inside it, so the right instance is found whether this
    // code sits in a DLL or in the program. The reference count is unchanged, so there is nothing
    // to release.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)(void*)&EntryDialogProc, &self);
    state->Result = 0;
    INT_PTR r = DialogBoxIndirectParamA(self, (LPCDLGTEMPLATEA)b->Words, owner, EntryDialogProc, (LPARAM)state);
    // Only -1 means that the dialog could not be shown; 0 and 1 come from EndDialog. The error is
    // fetched before HeapFree, which could overwrite it.
    DWORD error = r == -1 ? GetLastError() : state->Result;
    HeapFree(GetProcessHeap(), 0, b);
    if (r == -1 && !error)
        error = ERROR_CANNOT_LOAD_PHONEBOOK;
    return error;
}

}  // namespace

extern "C" DWORD WINAPI RasCreatePhonebookEntryA(HWND owner, LPCSTR phonebook)
{
    // OldName and Entry stay NULL, which makes the dialog start empty and Save write a new entry.
    DialogState state = {};
    if (!RsResolvePhonebook(phonebook, state.Path, sizeof state.Path, NULL))
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    return RunDialog(owner, &state, RSDLG_TITLE_NEW);
}

extern "C" DWORD WINAPI RasEditPhonebookEntryA(HWND owner, LPCSTR phonebook, LPCSTR entry)
{
    if (!entry || RsFieldLength(entry, RAS_MaxEntryName + 1) <= 0)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    DialogState state = {};
    int explicitPath = 0;
    if (!RsResolvePhonebook(phonebook, state.Path, sizeof state.Path, &explicitPath))
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    Phonebook pb;
    DWORD error = PbkLoad(state.Path, !explicitPath, &pb);
    // Points into pb, as does the name handed over as OldName, so pb may be wiped and freed only
    // after RunDialog has returned.
    const PbkEntry* e = error ? NULL : PbkFindEntry(&pb, entry);
    if (!error && !e)
        error = ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    if (!error) {
        state.OldName = e->Name;
        state.Entry = e;
        error = RunDialog(owner, &state, RSDLG_TITLE_EDIT);
    }
    if (pb.Entries)
        SecureZeroMemory(pb.Entries, pb.EntryCount * sizeof(PbkEntry));
    PbkFree(&pb);
    return error;
}

extern "C" DWORD WINAPI RasDeleteEntryA(LPCSTR phonebook, LPCSTR entry)
{
    // A missing or unusable name gives ERROR_INVALID_NAME here, whereas editing reports the entry
    // as not found.
    if (!entry || RsFieldLength(entry, RAS_MaxEntryName + 1) <= 0)
        return ERROR_INVALID_NAME;
    char path[MAX_PATH];
    if (!RsResolvePhonebook(phonebook, path, sizeof path, NULL))
        return ERROR_CANNOT_OPEN_PHONEBOOK;
    return PbkDeleteEntry(path, entry);
}
