// Shared main of the test programs.
#include <gtest/gtest.h>
#include "support/scratch_folder.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InstallScratchCleanup();
    return RUN_ALL_TESTS();
}
