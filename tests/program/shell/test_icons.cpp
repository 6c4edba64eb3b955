// The program's icon resources: each one a 32x32 and a 16x16 image in 16 colours, and no two
// alike at 16x16, where the rows and the tray show them.
#include <gtest/gtest.h>
#include <windows.h>
#include <set>
#include <string>
#include "program/shell/app.h"

namespace {

#pragma pack(push, 2)
// Reads the icons out of the built program and checks the sizes and colours that each icon group
// lists. The structs are laid over the raw bytes of a group, and the id in an entry leads to the
// image itself, fetched through the same helper.
struct GroupEntry {
    BYTE Width, Height, Colours, Reserved;
    WORD Planes, BitCount;
    DWORD Bytes;
    WORD Id;
};
// With 2-byte packing the entries start at offset 6 and are 14 bytes each; natural alignment would
// make that 8 and 16 and misread them. Count, not the declared bound, says how many follow.
struct GroupHeader {
    WORD Reserved, Type, Count;
    GroupEntry Entries[1];
};
#pragma pack(pop)

std::string Resource(HMODULE module, LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL data = found ? LoadResource(module, found) : NULL;
    if (!data)
        return std::string();
    return std::string((const char*)LockResource(data), SizeofResource(module, found));
}

TEST(ProgramIcons, EachHasBothSizesIn16ColoursAndLooksItsOwn)
{
    HMODULE exe = LoadLibraryExA("orvanta.exe", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(exe != NULL);
    const int ids[] = {IDI_DIAL, IDI_DIAL_2, IDI_DIAL_3, IDI_DIAL_4, IDI_FAILED, IDI_SETTINGS,
                       IDI_DISCONNECTED, IDI_CONNECTED, IDI_STATUS, IDI_NO_DEVICE};
    // Holds whole images as bytes, so two equal ones collapse into one and the final count falls
    // short of the ids.
    std::set<std::string> small;
    for (int id : ids) {
        std::string group = Resource(exe, MAKEINTRESOURCEA(id), (LPCSTR)RT_GROUP_ICON);
        // Six bytes are the fixed part, needed before Count can be read.
        ASSERT_GE(group.size(), 6u) << id;
        const GroupHeader* header = (const GroupHeader*)group.data();
        ASSERT_EQ(2, header->Count) << id;
        std::set<int> sizes;
        for (int i = 0; i < header->Count; i++) {
            const GroupEntry& e = header->Entries[i];
            sizes.insert(e.Width);
            EXPECT_EQ(e.Width, e.Height) << id;
            EXPECT_EQ(16, e.Colours) << id;
            EXPECT_EQ(4, e.BitCount) << id;
            if (e.Width == 16)
                small.insert(Resource(exe, MAKEINTRESOURCEA(e.Id), (LPCSTR)RT_ICON));
        }
        EXPECT_EQ((std::set<int>{16, 32}), sizes) << id;
        HICON icon = (HICON)LoadImageA(exe, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
        EXPECT_TRUE(icon != NULL) << id;
        DestroyIcon(icon);
    }
    EXPECT_EQ(sizeof ids / sizeof ids[0], small.size());
    FreeLibrary(exe);
}

}  // namespace
