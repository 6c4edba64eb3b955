// The status line's text: StatusText holds at most 255 characters, and every writer goes
// through these two functions so that nothing is ever written past its 256 bytes.
#pragma once

// Replaces StatusText with `text`, cut to the room there is.
void SetStatusText(const char* text);
// Appends `text` to StatusText, cut to the room left.
void AppendStatusText(const char* text);
