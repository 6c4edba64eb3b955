// The connection array: one ConnectionEntry block per phonebook entry, in phonebook order, owned
// by the program for its whole run. The store reads and writes the records by index, the tariff
// prices them and the engine drives their run-time state; the array is declared here and
// defined in connections.cpp, in the lowest layer that reaches it. Used on the user-interface
// thread only.
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/records.h"

extern DynArray g_Connections;   // ConnectionEntry blocks

inline ConnectionEntry* EntryAt(LONG i) { return (ConnectionEntry*)DynGet(&g_Connections, i); }
inline LONG EntryCount() { return g_Connections.Count; }
