// Placeholder bodies; replaced by the value-format implementation.
#include "formats/orvanta1.h"
extern "C" {
void PrintTimeToString(unsigned long, char* b, int) { if (b) b[0] = 0; }
int  ReadTimeFromString(const char*, unsigned long*) { return 0; }
void PrintRateToString(unsigned long, char* b, int) { if (b) b[0] = 0; }
int  ReadRateFromString(const char*, unsigned long*) { return 0; }
void PrintCostToString(unsigned long, char* b) { if (b) b[0] = 0; }
void PrintNumberToString(unsigned long, char* b, int) { if (b) b[0] = 0; }
int  ReadNumberFromString(const char*, unsigned long*) { return 0; }
int  IsPhoneDisabled(const char*) { return 0; }
void DisablePhone(char*) {}
void EnablePhone(char*) {}
}
