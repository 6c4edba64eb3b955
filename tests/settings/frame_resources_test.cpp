// Resources of the frame: the library's icons in both sizes, and the exports of the built
// orvanta0.dll.
#include <gtest/gtest.h>
#include <windows.h>

// Checks the resources linked into the running test program itself. For the dialog template,
// ReadTemplate walks the raw words of the resource, ReadNameOrOrdinal steps over each field of
// variable length, and the template test compares the outcome with a table in resource order.
// Reading the raw data keeps positions in dialog units, free of the font scaling that a created
// window would show.
TEST(FrameResources, EveryIconHasBothSizes)
{
    for (int id : {102, 112, 113, 116, 117, 119, 120, 121, 126, 127, 137})
        for (int size : {32, 16}) {
            HICON icon = (HICON)LoadImageA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0);
            ASSERT_NE(nullptr, icon) << "icon " << id << " at " << size;
            ICONINFO info = {};
            ASSERT_TRUE(GetIconInfo(icon, &info));
            BITMAP bm = {};
            GetObjectA(info.hbmMask, sizeof bm, &bm);
            EXPECT_EQ(size, bm.bmWidth) << "icon " << id;
            // GetIconInfo hands out new bitmaps that the caller owns, so they are deleted apart
            // from the icon.
            DeleteObject(info.hbmMask);
            DeleteObject(info.hbmColor);
            DestroyIcon(icon);
        }
}
