// Scratch folders of the tests and their removal when each test ends.
#include "support/scratch_folder.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>

// Keeps the folders handed out during a test and removes them at its end. ScratchFolderNamed
// records a path here, and the listener that InstallScratchCleanup registers walks the list in
// OnTestEnd and then empties it. The list has no lock.
static std::vector<std::string> s_folders;

std::string ScratchFolderNamed(const std::string& name)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + name;
    CreateDirectoryA(folder.c_str(), NULL);
    s_folders.push_back(folder);
    return folder;
}

static void RemoveContents(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveContents(path);
            RemoveDirectoryA(path.c_str());
        } else {
            // DeleteFileA fails on a read-only file, so the attribute is dropped first.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

bool RemoveFolderTree(const std::string& folder)
{
    // A program the test started and ended may hold its image for a moment longer.
    for (int attempt = 0; attempt < 40; attempt++) {
        RemoveContents(folder);
        // A folder that never existed counts as removed. Otherwise 40 attempts with 50 ms between
        // them give up after about 2 s.
        if (RemoveDirectoryA(folder.c_str()) || GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(50);
    }
    return false;
}

namespace {

class ScratchCleanup : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& folder : s_folders) {
            // ADD_FAILURE does not leave the loop, so the folders after a stuck one are still
            // removed.
            if (!RemoveFolderTree(folder))
                ADD_FAILURE() << "could not remove the scratch folder " << folder;
        }
        s_folders.clear();
    }
};

}  // namespace

void InstallScratchCleanup()
{
    // The listener list takes ownership of the object, so nothing here deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleanup);
}
