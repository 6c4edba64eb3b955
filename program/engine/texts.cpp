// The table of the program's texts and the filling in of their inserts.
#include "program/engine/texts.h"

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
