// The table of the program's texts, the filling in of their inserts, and the text of a notice
// put together from it.
#include "program/engine/texts.h"
#include "program/engine/view.h"
#include <string.h>

char* g_Texts[ORV_MAX_TEXTS];

const char* Text(int id)
{
    if (id <= 0 || id >= ORV_MAX_TEXTS || !g_Texts[id])
        return "";
    return g_Texts[id];
}

int FormatText(int id, const char* const* inserts, int count, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    const char* text = Text(id);
    if (!*text || count < 0 || count > 9)
        return 0;
    DWORD_PTR args[9];
    for (int k = 0; k < count; k++)
        args[k] = (DWORD_PTR)inserts[k];
    // An insert the text names but the caller does not give would read past the array.
    for (const char* p = text; *p; p++)
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '0' > count)
            return 0;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, text, 0, 0, out,
                             (DWORD)size, (va_list*)args);
    if (n == 0 || (int)n >= size) {
        out[0] = 0;
        return 0;
    }
    // The program's texts end their lines with "\n" alone; FormatMessage gives "\r\n".
    int length = 0;
    for (DWORD k = 0; k < n; k++)
        if (!(out[k] == '\r' && out[k + 1] == '\n'))
            out[length++] = out[k];
    out[length] = 0;
    return length;
}

// One line of a form, its inserts put in, at `out` (`room` bytes, at least 1): the length written.
static int FormatLine(const char* line, const DWORD_PTR* args, char* out, int room)
{
    const DWORD flags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    out[0] = 0;
    if (!line[0])
        return 0;
    DWORD n = FormatMessageA(flags, line, 0, 0, out, (DWORD)room, (va_list*)args);
    if (n > 0 && (int)n < room)
        return (int)n;
    // Too long for the room: formatted whole into a buffer of its own, then cut.
    char* whole = NULL;
    n = FormatMessageA(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, line, 0, 0, (LPSTR)&whole, 0, (va_list*)args);
    if (n > 0 && whole)
        lstrcpynA(out, whole, room);
    if (whole)
        LocalFree(whole);
    return lstrlenA(out);
}

int FormatNoticeText(const EngineNotice* notice, char* out, int size)
{
    if (size <= 0)
        return 0;
    out[0] = 0;
    // Every slot is filled: an insert the notice does not give reads as an empty text.
    DWORD_PTR args[NOTICE_MAX_INSERTS];
    for (int k = 0; k < NOTICE_MAX_INSERTS; k++)
        args[k] = (DWORD_PTR)(k < notice->InsertCount && notice->Inserts[k] ? notice->Inserts[k] : "");
    // Line by line: FormatMessage would write a line break of the form as CR LF, and the texts
    // keep the bare LF they have in the string library. An insert is never looked into.
    const char* form = Text(notice->TextId);
    int used = 0;
    for (;;) {
        const char* end = strchr(form, '\n');
        int length = end ? (int)(end - form) : lstrlenA(form);
        char line[1024];
        lstrcpynA(line, form, length + 1 < (int)sizeof line ? length + 1 : (int)sizeof line);
        used += FormatLine(line, args, out + used, size - used);
        if (!end || used + 1 >= size)
            return used;
        out[used++] = '\n';
        out[used] = 0;
        form = end + 1;
    }
}
