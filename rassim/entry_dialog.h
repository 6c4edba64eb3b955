// The phonebook entry dialog of rassim, shown by RasCreatePhonebookEntryA and
// RasEditPhonebookEntryA: a small modal dialog built in memory. Its control IDs are public so
// that tests (and drivers of the program) can fill it in.
#pragma once

#define RSDLG_TITLE_NEW    "rassim: new phonebook entry"
#define RSDLG_TITLE_EDIT   "rassim: phonebook entry"

#define IDC_RS_NAME        101
#define IDC_RS_PHONE       102
#define IDC_RS_ALTERNATES  103
#define IDC_RS_USER        104
#define IDC_RS_PASSWORD    105
#define IDC_RS_STATUS      106   // why OK did not save, in words
