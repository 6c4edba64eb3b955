// Writing the status line's text within its 256 bytes.
#include "program/engine/status_text.h"
#include "program/engine/engine_state.h"

// Setting empties the buffer and then appends, so a null text just clears it.
void SetStatusText(const char* text)
{
    g_Engine.StatusText[0] = 0;
    AppendStatusText(text);
}

void AppendStatusText(const char* text)
{
    if (!text)
        return;
    char* s = g_Engine.StatusText;
    int used = 0;
    while (used < STATUS_TEXT_SIZE - 1 && s[used])
        used++;
    while (used < STATUS_TEXT_SIZE - 1 && *text)
        s[used++] = *text++;
    // With 250 characters held, five more fit and this zero lands at index 255.
    s[used] = 0;
}
