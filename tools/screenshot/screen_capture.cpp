// Screen capture through GDI: the screen DC under Wine shows what the X display shows.
#include "tools/screenshot/screen_capture.h"
#include <stdio.h>
#include <vector>

std::string ArtifactFolder()
{
    char dir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ORVANTA_ARTIFACTS", dir, MAX_PATH);
    // Zero means unset or empty; MAX_PATH or more means the value did not fit `dir`. Both fall
    // back to the temp path, which already ends in a backslash.
    if (n == 0 || n >= MAX_PATH) {
        GetTempPathA(MAX_PATH, dir);
        lstrcatA(dir, "orvanta-artifacts");
    }
    // Creates the last level only; a folder that already exists makes the call fail, which is
    // ignored.
    CreateDirectoryA(dir, NULL);
    return dir;
}

bool CaptureWindow(HWND window, const std::string& path)
{
    RECT r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (window)
        GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A positive height stores rows bottom-up, the order a BMP file uses, so `bits` is written
    // unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Copies from the screen, so whatever covers the window is captured too.
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may batch the blit; flush before `bits` is read directly.
    GdiFlush();
    // Rows are padded to four bytes: width 5 gives 15, rounded to 16.
    DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + stride * h;
    bool ok = false;
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
             fwrite(bits, stride * h, 1, f) == 1;
        fclose(f);
    }
    // A bitmap still selected into a DC cannot be deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    return ok;
}

COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(NULL);
    // Gives CLR_INVALID for a point off the screen.
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(NULL, screen);
    return c;
}
