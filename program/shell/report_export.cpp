// Whole-file writes, the chart as BMP or PNG, and the write error box of the usage report.
// PNG is written with stored (uncompressed) deflate blocks: valid for every reader, no library.
#include "program/shell/report_export.h"
#include "program/shell/report_chart.h"
#include "program/shell/app.h"
#include "program/engine/texts.h"
#include "program/engine/text_numbers.h"
#include <string.h>

// A chart save draws into a top-down 24-bit bitmap, encodes its pixels in memory as PNG or BMP,
// and hands the finished buffer to the whole-file writer, which the CSV exports use too. The
// writer fills a temporary file and moves it over the target only after the data is written and
// flushed. Both encoders read rows at the padded width the bitmap uses and return a process-heap
// buffer that the caller frees. Failures travel back as system error codes, which the message box
// turns into text.
DWORD WriteWholeFile(const char* path, const void* data, DWORD size)
{
    char folder[MAX_PATH], temp[MAX_PATH];
    if (!path || !*path || lstrlenA(path) >= MAX_PATH)
        return ERROR_INVALID_NAME;
    lstrcpynA(folder, path, sizeof folder);
    // The backslash stays in the folder: "C:\a\b.csv" gives "C:\a\", and a bare file name gives
    // the current folder.
    char* slash = strrchr(folder, '\\');
    if (slash)
        slash[1] = 0;
    else
        lstrcpyA(folder, ".\\");
    // The temporary file lies in the target's folder, so the move is a rename on one volume.
    if (!GetTempFileNameA(folder, "orv", 0, temp))
        return GetLastError();
    // GetTempFileNameA has already created the empty file, so even a failed open must delete it.
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DeleteFileA(temp);
        return error;
    }
    DWORD written = 0;
    // A short write counts as a failure too. It may leave no system error, which is why the end
    // falls back to ERROR_WRITE_FAULT.
    BOOL ok = WriteFile(file, data, size, &written, NULL) && written == size;
    DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (ok && !FlushFileBuffers(file)) {
        ok = FALSE;
        error = GetLastError();
    }
    // The file was opened without sharing, so the handle must be closed before the move. The error
    // codes are read earlier, since this call could change them.
    CloseHandle(file);
    if (ok && !MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = FALSE;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileA(temp);
        return error ? error : ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

static int Stride(int width)
{
    // Rounds a row up to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16, width 4 needs
    // 12 and keeps 12.
    return (width * 3 + 3) & ~3;
}

BYTE* EncodeBmp(const BYTE* pixels, int width, int height, DWORD* size)
{
    DWORD image = (DWORD)Stride(width) * (DWORD)height;
    DWORD total = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + image;
    BYTE* out = (BYTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, total);
    if (!out)
        return NULL;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfSize = total;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;   // bottom-up, as every reader expects
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = image;
    memcpy(out, &file, sizeof file);
    memcpy(out + sizeof file, &info, sizeof info);
    BYTE* rows = out + file.bfOffBits;
    // The source is top-down and the file bottom-up, so source row 0 lands in the last place. Only
    // the pixel bytes are copied; the padding stays zero from the allocation.
    for (int y = 0; y < height; y++)
        memcpy(rows + (DWORD)(height - 1 - y) * Stride(width), pixels + (DWORD)y * Stride(width), (DWORD)width * 3);
    *size = total;
    return out;
}

static DWORD Crc32(const BYTE* data, DWORD n, DWORD crc = 0)
{
    static DWORD table[256];
    // Entry 0 is zero even in a filled table, so entry 1 tells whether the table was built.
    if (!table[1])
        for (DWORD i = 0; i < 256; i++) {
            DWORD c = i;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    // Inverting on entry and exit lets an earlier result be passed as `crc` to continue over more
    // data; 0 starts afresh.
    crc = ~crc;
    for (DWORD i = 0; i < n; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

static void PutBig(BYTE* p, DWORD v)
{
    p[0] = (BYTE)(v >> 24);
    p[1] = (BYTE)(v >> 16);
    p[2] = (BYTE)(v >> 8);
    p[3] = (BYTE)v;
}

// One chunk at `p`: length, type, data, CRC of type and data. Returns the bytes written.
static DWORD PutChunk(BYTE* p, const char* type, const BYTE* data, DWORD n)
{
    PutBig(p, n);
    memcpy(p + 4, type, 4);
    if (n)
        memcpy(p + 8, data, n);
    // The sum is taken from the output itself, so type and data must already be in place. The
    // length field counts the data alone.
    PutBig(p + 8 + n, Crc32(p + 4, n + 4));
    return 12 + n;
}

BYTE* EncodePng(const BYTE* pixels, int width, int height, DWORD* size)
{
    // Raw rows: a filter byte 0, then red, green, blue.
    DWORD rowBytes = 1 + (DWORD)width * 3;
    DWORD raw = rowBytes * (DWORD)height;
    // 70000 raw bytes take two blocks, 65535 and 4465. An exact multiple of 65535 reserves one
    // block header too many, harmless because the chunk is written with the actual length `zn`.
    DWORD blocks = raw / 65535 + 1;
    DWORD deflate = 2 + raw + blocks * 5 + 4;
    DWORD total = 8 + (12 + 13) + (12 + deflate) + 12;
    HANDLE heap = GetProcessHeap();
    BYTE* out = (BYTE*)HeapAlloc(heap, 0, total);
    BYTE* z = (BYTE*)HeapAlloc(heap, 0, deflate);
    BYTE* row = (BYTE*)HeapAlloc(heap, 0, rowBytes);
    if (!out || !z || !row) {
        HeapFree(heap, 0, out);
        HeapFree(heap, 0, z);
        HeapFree(heap, 0, row);
        return NULL;
    }
    // The zlib stream: header, stored blocks of the raw rows, Adler-32 of them.
    DWORD zn = 0, a = 1, b = 0, left = raw, inBlock = 0;
    z[zn++] = 0x78;
    z[zn++] = 0x01;
    for (int y = 0; y < height; y++) {
        // Source rows are padded and blue comes first; PNG rows have no padding and start with
        // red.
        const BYTE* src = pixels + (DWORD)y * Stride(width);
        row[0] = 0;
        for (int x = 0; x < width; x++) {
            row[1 + x * 3] = src[x * 3 + 2];
            row[2 + x * 3] = src[x * 3 + 1];
            row[3 + x * 3] = src[x * 3];
        }
        for (DWORD i = 0; i < rowBytes; i++) {
            // Blocks ignore row borders: `inBlock` carries over from row to row, and a new header
            // is written whenever it runs out.
            if (inBlock == 0) {
                DWORD n = left < 65535 ? left : 65535;
                // The first byte is 1 only on the last block. Length and complement follow low
                // byte first: 4465 is 0x1171, giving 71 11 8E EE.
                z[zn++] = left <= 65535 ? 1 : 0;
                z[zn++] = (BYTE)n;
                z[zn++] = (BYTE)(n >> 8);
                z[zn++] = (BYTE)~n;
                z[zn++] = (BYTE)(~n >> 8);
                inBlock = n;
            }
            z[zn++] = row[i];
            // Both sums are reduced at each byte, so they stay below 65521 and fit the two 16-bit
            // halves of the checksum.
            a = (a + row[i]) % 65521;
            b = (b + a) % 65521;
            inBlock--;
            left--;
        }
    }
    // Without rows the loop wrote no block, yet the stream needs a final one, here with length 0.
    if (raw == 0) {
        z[zn++] = 1;
        z[zn++] = 0;
        z[zn++] = 0;
        z[zn++] = 0xFF;
        z[zn++] = 0xFF;
    }
    PutBig(z + zn, b << 16 | a);
    zn += 4;

    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    memcpy(out, kSignature, 8);
    DWORD n = 8;
    BYTE header[13];
    PutBig(header, (DWORD)width);
    PutBig(header + 4, (DWORD)height);
    header[8] = 8;    // bits per sample
    header[9] = 2;    // truecolour
    header[10] = header[11] = header[12] = 0;
    n += PutChunk(out + n, "IHDR", header, 13);
    n += PutChunk(out + n, "IDAT", z, zn);
    n += PutChunk(out + n, "IEND", NULL, 0);
    HeapFree(heap, 0, z);
    HeapFree(heap, 0, row);
    *size = n;
    return out;
}

DWORD SaveChartImage(const char* path, int png, int width, int height, int dpi,
                     const UsageMonth* month, DWORD today, const char* title, const char* note)
{
    if (width <= 0 || height <= 0)
        return ERROR_INVALID_PARAMETER;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (!bitmap) {
        DWORD error = GetLastError();
        if (dc)
            DeleteDC(dc);
        // A failure that set no error must not come back as 0, which callers take for success.
        return error ? error : ERROR_NOT_ENOUGH_MEMORY;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT area = {0, 0, width, height};
    DrawUsageChart(dc, &area, month, dpi, today, title, note);
    // GDI may batch drawing calls; the flush completes them before the encoder reads the pixels
    // directly.
    GdiFlush();
    DWORD size = 0;
    BYTE* file = png ? EncodePng((const BYTE*)bits, width, height, &size)
                     : EncodeBmp((const BYTE*)bits, width, height, &size);
    // `bits` belongs to the bitmap, so it is released only after encoding, and it must leave the
    // device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (!file)
        return ERROR_NOT_ENOUGH_MEMORY;
    DWORD error = WriteWholeFile(path, file, size);
    HeapFree(GetProcessHeap(), 0, file);
    return error;
}

void ShowWriteError(HWND owner, const char* path, DWORD error)
{
    char reason[512] = "";
    // System messages can contain insert marks such as %1; none are supplied here, so they are
    // left unexpanded. A code without a system text is shown as its number.
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                        reason, sizeof reason, NULL))
    {
        char number[16];
        wsprintfA(number, "%lu", error);
        const char* inserts[] = {number};
        FormatText(TXT_WRITE_ERROR_CODE, inserts, 1, reason, sizeof reason);
    }
    char text[MAX_PATH + 600];
    const char* inserts[] = {path, reason};
    FormatText(TXT_WRITE_FAILED, inserts, 2, text, sizeof text);
    MessageBoxA(owner, text, Text(2), MB_OK | MB_ICONERROR);
}
