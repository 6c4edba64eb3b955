// The program's three arrays. They are static objects of this one file, so they are created
// before the entry point in the order connections, display rows, scheduled events, and destroyed
// after it returns in the reverse order.
#include "program/shell/app.h"

namespace {
struct StaticArray {
    DynArray* Array;
    explicit StaticArray(DynArray* a) : Array(a) { DynCreate(a, 0, 16384); }
    ~StaticArray() { DynDestroy(Array); }
};
}

DynArray g_Connections;
DynArray g_Rows;
DynArray g_Events;

static StaticArray s_connections(&g_Connections);
static StaticArray s_rows(&g_Rows);
static StaticArray s_events(&g_Events);
