// Rules every writer of a ConnectionEntry follows, shared by orvanta and orvanta0: lookup by name,
// a new record with its creation defaults, growing and shrinking the phone list, and the test
// whether a number is already in the list.
#pragma once
#include <windows.h>
#include "common/dynarray.h"
#include "common/records.h"

// 1 when two entry names are the same name: byte for byte within the 257-byte name field. Every
// lookup of a record by its phonebook name uses this, never a locale's collation, which can
// call different names equal.
int SameEntryName(const char* a, const char* b);

// The record whose EntryName equals `name` (SameEntryName), or null. *index (optional) receives
// its position, or -1.
ConnectionEntry* FindEntryByName(const DynArray* list, const char* name, LONG* index);

// Appends a zero-filled 1436-byte record named `name` (at most 256 characters are kept) with the
// creation defaults: CurrencySymbol "$", DialingMode ' ', Timeout 1000, DialingPeriod 40000,
// RedileAfter 10000, HungUpOnExit 1. Null when the block cannot be had.
ConnectionEntry* NewConnectionEntry(DynArray* list, const char* name);

// Appends k numbers (each cut to 128 characters) to record `index`, resizing it to
// 1307 + 129 * (PhoneCount + k) bytes, or one slot more with `spareSlot` (the settings library's
// size rule). Returns the record, which may have moved, or null when there is no such record or
// it cannot grow; then the record keeps its old list.
ConnectionEntry* AppendPhones(DynArray* list, LONG index, const char* const* phones, DWORD k,
                              int spareSlot);

// Removes number `phone` of record `index`: the following numbers move up and the block shrinks
// to the size for the remaining count (with one spare slot when asked). Returns the record,
// which may have moved, or null when there is no such record or number.
ConnectionEntry* RemovePhone(DynArray* list, LONG index, DWORD phone, int spareSlot);

// 1 when `phone` is already in the record's list, compared ignoring letter case and the
// " Disabled" marker; else 0. On a match where the probe carries the marker and the stored number
// does not, the stored number is marked as well, provided the marker fits its slot (a number of
// 120 characters or more is compared but not extended). The caller's text is never written:
// its buffer size is unknown, so it is not extended with the marker.
int HasPhone(ConnectionEntry* entry, char* phone);
