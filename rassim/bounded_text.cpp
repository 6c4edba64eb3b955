// Bounded copies and lengths of texts in fixed fields (see bounded_text.h).
#include "rassim/bounded_text.h"

int RsCopy(char* dst, DWORD size, const char* src)
{
    if (size == 0)
        return 0;
    DWORD n = 0;
    while (src[n] && n + 1 < size) {
        dst[n] = src[n];
        n++;
    }
    dst[n] = 0;
    return src[n] == 0;
}

int RsFieldLength(const char* field, DWORD size)
{
    for (DWORD i = 0; i < size; i++)
        if (field[i] == 0)
            return (int)i;
    return -1;
}
