// Writing the status line's text within its 256 bytes.
#include "program/engine/status_text.h"
#include "program/engine/engine_state.h"
#include "common/text_builder.h"

// Setting empties the buffer and then appends, so a null text just clears it.
void SetStatusText(const char* text)
{
    g_Engine.StatusText[0] = 0;
    AppendStatusText(text);
}

void AppendStatusText(const char* text)
{
    TextBuilder out = TextAfter(g_Engine.StatusText, STATUS_TEXT_SIZE);
    Put(&out, text);
}
