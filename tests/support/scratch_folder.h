// Folders the tests make under the Temp folder of the Wine prefix. Each is removed with all it
// holds when the test that made it ends, so runs leave nothing behind.
#pragma once
#include <string>

// Creates (if needed) and returns Temp\<name>; removed at the end of the current test.
std::string ScratchFolderNamed(const std::string& name);
// Removes a folder with everything below it; true when it is gone.
bool RemoveFolderTree(const std::string& folder);
// Installs the end-of-test clean-up; called once by the shared main.
void InstallScratchCleanup();
