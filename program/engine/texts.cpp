// The table of the program's texts.
#include "program/engine/texts.h"

char* g_Texts[ORV_MAX_TEXTS];

const char* Text(int id)
{
    if (id <= 0 || id >= ORV_MAX_TEXTS || !g_Texts[id])
        return "";
    return g_Texts[id];
}
