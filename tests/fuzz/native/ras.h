// Native stand-in: the field sizes of the dial-up service's records that the parsers use.
#pragma once
#include <windows.h>
#define RAS_MaxEntryName   256
#define RAS_MaxPhoneNumber 128
