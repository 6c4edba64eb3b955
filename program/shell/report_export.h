// Files of the usage report: a text or an image written whole or not at all (a temporary file
// beside the target, moved over it once complete), the chart rendered into a bitmap and encoded
// as BMP or PNG, and the system's reason when a write fails.
#pragma once
#include <windows.h>
#include "program/shell/usage_report.h"

// Writes `size` bytes as the file `path`, replacing it. ERROR_SUCCESS, or the system error that
// stopped it; then no file of that name is left by the write (an existing one is kept as it was).
DWORD WriteWholeFile(const char* path, const void* data, DWORD size);

// The chart of `month` drawn at `width` x `height` pixels and `dpi`, encoded as PNG (png = 1) or
// BMP, written with WriteWholeFile.
DWORD SaveChartImage(const char* path, int png, int width, int height, int dpi,
                     const UsageMonth* month, DWORD today, const char* title, const char* note);

// Pixels of a top-down 24-bit image (rows of width x 3 bytes, blue green red, each row padded to
// 4 bytes) as a file image; the buffer comes from the process heap (HeapFree), null on failure.
BYTE* EncodeBmp(const BYTE* pixels, int width, int height, DWORD* size);
BYTE* EncodePng(const BYTE* pixels, int width, int height, DWORD* size);

// A message box owned by `owner` naming the file and the system's reason for `error`.
void ShowWriteError(HWND owner, const char* path, DWORD error);
