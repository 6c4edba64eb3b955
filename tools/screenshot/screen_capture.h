// Saves what the screen shows of a window (or the whole screen) as a 24-bit BMP file, for the
// screenshots the end-to-end tests keep as artefacts.
#pragma once
#include <windows.h>
#include <string>

// Folder for test artefacts: ORVANTA_ARTIFACTS if set, else <temp>\orvanta-artifacts.
std::string ArtifactFolder();
// Captures the screen rectangle of `window` (the whole screen for null) into `path`.
bool CaptureWindow(HWND window, const std::string& path);
// Pixel colour at a screen point, as COLORREF.
COLORREF ScreenPixel(int x, int y);
