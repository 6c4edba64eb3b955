// orvanta1: the text forms of every number Orvanta stores as text or shows, shared by the
// program and the settings library so that registry, dialog and log texts agree.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void PrintTimeToString(unsigned long ms, char* buffer, int withSeconds);
int  ReadTimeFromString(const char* text, unsigned long* ms);
void PrintRateToString(unsigned long rate, char* buffer, int width);
int  ReadRateFromString(const char* text, unsigned long* rate);
void PrintCostToString(unsigned long amount, char* buffer);
void PrintNumberToString(unsigned long value, char* buffer, int minDigits);
int  ReadNumberFromString(const char* text, unsigned long* value);
int  IsPhoneDisabled(const char* phone);
void DisablePhone(char* phone);
void EnablePhone(char* phone);

#ifdef __cplusplus
}
#endif

#define PHONE_MARKER      " Disabled"
#define PHONE_MARKER_LEN  9
