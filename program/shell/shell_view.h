// The shell's implementation of the engine's view: the rows, the status row, the layout, the
// tray animation and the settings dialog follow what the engine reports, and the user gets
// what it tells or asks.
#pragma once

// Puts the shell's functions into g_View; at start-up, before the first report.
void InstallShellView();
