// The five pages of the settings dialog as the frame sees them: template, dialog procedure, save
// routine and the context-help texts of the page's controls, in tab order. Each page file
// defines its own descriptor.
#pragma once
#include <windows.h>

struct PageDesc {
    UINT    TemplateId;        // dialog resource of the page
    DLGPROC Procedure;
    void  (*Save)();           // save routine run by Apply, or null (statistics)
    UINT  (*HelpText)(int controlId);   // context-help text of a page control, 0 for none
};

extern const PageDesc ConnectionPage;   // tab 0, dialog 130
extern const PageDesc ActionsPage;      // tab 1, dialog 141
extern const PageDesc RatesPage;        // tab 2, dialog 132
extern const PageDesc StatisticsPage;   // tab 3, dialog 131
extern const PageDesc OtherPage;        // tab 4, dialog 135

// Save routines in the order Apply runs them.
void ApplyConnectionPage();
void ApplyOtherPage();
void ApplyRates();
void ApplyActions();
