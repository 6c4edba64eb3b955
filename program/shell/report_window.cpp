// The usage report window (to come).
#include "program/shell/report_window.h"
int OpenReportWindow(LONG) { return 0; }
HWND ReportWindow() { return NULL; }
void CloseReportWindow() {}
