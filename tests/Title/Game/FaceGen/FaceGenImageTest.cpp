/*
 * Checks the face generation pixel buffers and the reader that fills one of them from a BMP block.
 * The buffers draw on a capped test heap, so a refused allocation can be provoked with a moderate
 * size. For the reader, a fixture writes a file from known top-down pixels; the good files must
 * read back to exactly those pixels, and copies with one field patched or the end cut off must be
 * refused.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"

namespace FaceGenImageTest {

// Counts from 1 so that no pixel equals the zero of fresh storage; the largest ramp here is 5 * 3
// * 2 = 30 bytes, so no value repeats.
ZKTest::Bytes Ramp(zk_size_t count) {
    ZKTest::Bytes bytes(count);
    for (zk_size_t i = 0; i < count; ++i) bytes[i] = static_cast<zk_uint8>(i + 1);
    return bytes;
}

TEST(FaceGenImageTest, ResizeAllocatesZeroedStorageAndKeepsAnUnchangedSize) {
    ZKTest::CappedAllocator heap;
    FaceGenImageRGB rgb(&heap);
    ASSERT_TRUE(rgb.Resize(3, 2));
    // Rows in memory are tightly packed: 3 pixels of 3 bytes make 9, not the 12 of a padded file
    // row.
    EXPECT_EQ(rgb.GetRowSize(), 9u);
    for (zk_size_t i = 0; i < 18; ++i) EXPECT_EQ(rgb.GetPixels()[i], 0);
    rgb.GetPixels()[0] = 7;
    const zk_uint8* before = rgb.GetPixels();
    ASSERT_TRUE(rgb.Resize(3, 2));
    EXPECT_EQ(rgb.GetPixels(), before);
    EXPECT_EQ(rgb.GetPixels()[0], 7);

    FaceGenImageARGB argb(&heap);
    ASSERT_TRUE(argb.Resize(2, 2));
    EXPECT_EQ(argb.GetRowSize(), 8u);
    // More than the heap gives: the buffer ends empty.
    EXPECT_FALSE(argb.Resize(1024, 1024));
    // The request is 1024 * 1024 * 4 bytes, 4 MiB. The earlier 2 x 2 pixels are gone as well, so a
    // pointer taken before a failed resize must not be used.
    EXPECT_EQ(argb.GetPixels(), nullptr);
    EXPECT_EQ(argb.GetWidth(), 0u);

    FaceGenImageFloatCh3 planes(&heap);
    planes.Clear();  // nothing to clear yet
    ASSERT_TRUE(planes.Resize(4, 4));
    // Element 15 is the last of 4 * 4, so a clear that stopped short would show.
    for (zk_uint32 p = 0; p < 3; ++p) planes.GetPlane(p)[15] = 1.5f;
    planes.Clear();
    for (zk_uint32 p = 0; p < 3; ++p) EXPECT_EQ(planes.GetPlane(p)[15], 0.0f);
    EXPECT_EQ(planes.GetPlane(3), nullptr);
}

TEST(FaceGenImageTest, MeanImageRowsArePaddedInTheFileAndStoredTopDown) {
    ZKTest::CappedAllocator heap;
    for (zk_int32 width : {3, 5}) {
        const ZKTest::Bytes pixels = Ramp(static_cast<zk_size_t>(width) * 3 * 2);
        const ZKTest::Bytes file = ZKTest::WriteFaceGenBmp(width, 2, pixels);
        // File rows are padded to a multiple of 4: 9 bytes become 12, and 15 become 16.
        const zk_size_t fileRow = width == 3 ? 12 : 16;
        ASSERT_EQ(file.size(), 54 + 2 * fileRow);
        // The file's first row is the picture's bottom row.
        EXPECT_EQ(file[54], pixels[static_cast<zk_size_t>(width) * 3]);
        FaceGenImageRGB image(&heap);
        ASSERT_TRUE(ReadFaceGenMeanImage(file.data(), file.size(), image));
        EXPECT_EQ(image.GetWidth(), static_cast<zk_uint32>(width));
        EXPECT_EQ(image.GetHeight(), 2u);
        EXPECT_EQ(ZKTest::Bytes(image.GetPixels(), image.GetPixels() + pixels.size()), pixels);
    }
}

TEST(FaceGenImageTest, MeanImageRefusesWhatCannotBeRead) {
    ZKTest::CappedAllocator heap;
    const ZKTest::Bytes good = ZKTest::WriteFaceGenBmp(3, 2, Ramp(18));
    // Writes four little-endian bytes. At offset 28 the pixel depth has only two, so the zeros
    // above 32 also cover the low half of the compression field, where zero still means
    // uncompressed.
    auto with32 = [&](zk_size_t at, zk_uint32 value) {
        ZKTest::Bytes bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<zk_uint8>(value >> (8 * i));
        return bytes;
    };
    const ZKTest::Bytes cases[] = {
        ZKTest::Bytes(good.begin(), good.end() - 1),  // last row one byte short
        ZKTest::Bytes(good.begin(), good.begin() + 53),
        with32(18, 0),           // width 0
        with32(22, 0xFFFFFFFE),  // height -2
        with32(18, 0x7FFFFFFF),  // rows far past the block
        with32(28, 32),          // 32-bit pixels
        with32(30, 1),           // compressed
    };
    for (const ZKTest::Bytes& bytes : cases) {
        FaceGenImageRGB image(&heap);
        EXPECT_FALSE(ReadFaceGenMeanImage(bytes.data(), bytes.size(), image));
        EXPECT_EQ(image.GetPixels(), nullptr);
    }
    FaceGenImageRGB image(&heap);
    EXPECT_FALSE(ReadFaceGenMeanImage(nullptr, 100, image));
}

}  // namespace FaceGenImageTest
