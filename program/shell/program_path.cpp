// Paths beside the program: the string library and the settings library.
#include "program/shell/program_path.h"
#include "common/text_builder.h"
#include <string.h>

void ProgramSiblingPath(const char* fileName, char* path, DWORD size)
{
    char module[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    const char* slash = (n > 0 && n < sizeof module) ? strrchr(module, '\\') : NULL;
    TextBuilder out = TextOver(path, size);
    if (slash)
        PutCount(&out, module, (size_t)(slash + 1 - module));
    Put(&out, fileName);
    // A cut path names another file ("…\orvanta0.dll" cut to "…\orvanta" loads "orvanta.dll"):
    // nothing is better than that.
    if (out.Cut && size > 0)
        path[0] = 0;
}
