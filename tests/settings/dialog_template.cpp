// The dialog template reader of the settings tests; see dialog_template.h.
#include "dialog_template.h"
#include <stdio.h>

namespace {

// Walks a DIALOGEX resource and copies its header and items into plain structs. ReadTemplate moves
// one WORD pointer forward through the data, and ReadNameOrOrdinal consumes a variable-length
// field and returns where the next one begins, so a wrong step in one field shifts all that
// follow. Texts pass through Narrow into the ANSI code page.
std::string Narrow(const WCHAR* w)
{
    char out[512] = "";
    WideCharToMultiByte(CP_ACP, 0, w, -1, out, sizeof out, NULL, NULL);
    return out;
}

// A name or ordinal field: 0xFFFF then the atom, or a terminated string.
const WORD* ReadNameOrOrdinal(const WORD* p, std::string* out)
{
    if (*p == 0xFFFF) {
        char atom[8];
        sprintf(atom, "#%04X", p[1]);
        *out = atom;
        return p + 2;
    }
    *out = Narrow((const WCHAR*)p);
    while (*p)
        p++;
    return p + 1;
}

}  // namespace

bool ReadTemplate(UINT id, DialogTemplate* t, UiLanguage language)
{
    const WORD* p = (const WORD*)DialogTemplateIn(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), language);
    if (!p)
        return false;
    if (p[0] != 1 || p[1] != 0xFFFF)
        return false;   // not a DIALOGEX
    t->Style = *(const DWORD*)(p + 6);
    WORD count = p[8];
    t->Cx = (short)p[11];
    t->Cy = (short)p[12];
    p += 13;
    std::string menu, cls;
    p = ReadNameOrOrdinal(p, &menu);
    p = ReadNameOrOrdinal(p, &cls);
    p = ReadNameOrOrdinal(p, &t->Caption);
    t->PointSize = p[0];
    p += 3;   // point size, weight, italic and character set
    p = ReadNameOrOrdinal(p, &t->Font);
    for (WORD i = 0; i < count; i++) {
        // Items start on a DWORD boundary: adding 3 and clearing the low two bits takes an address
        // ending in 2 up to 4 and leaves an aligned one alone.
        p = (const WORD*)(((ULONG_PTR)p + 3) & ~(ULONG_PTR)3);
        TemplateItem item;
        item.Style = *(const DWORD*)(p + 4);
        item.X = (short)p[6];
        item.Y = (short)p[7];
        item.Cx = (short)p[8];
        item.Cy = (short)p[9];
        item.Id = (int)*(const LONG*)(p + 10);
        p += 12;
        p = ReadNameOrOrdinal(p, &item.Class);
        p = ReadNameOrOrdinal(p, &item.Text);
        WORD extra = *p++;
        // The size of the creation data is in bytes, hence the step on a byte pointer.
        p = (const WORD*)((const BYTE*)p + extra);
        t->Items.push_back(item);
    }
    return true;
}
