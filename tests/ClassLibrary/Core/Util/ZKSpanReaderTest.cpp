/*
 * Exercises the byte-order loads and stores and the bounds-checked reader that works over a byte
 * range. The reader moves a position forward with each read. The first read that does not fit sets
 * a failure state that stays set, so a caller can read a whole record and ask once at the end
 * whether it was complete. Readers made for a sub-range keep their own position and failure state.
 */
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKSpanReaderTest {

using ZKUT::ZKSpanReader;

// Differing bytes in rising order make a wrong byte order or offset visible in the result; the
// final 0xFF sets the top bit of the last multi-byte reads.
const zk_uint8 kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xFF};

TEST(ZKByteOrder, LoadsAndStoresBothOrders) {
    EXPECT_EQ(ZKUT::LoadLittleEndian16(kBytes), 0x0201u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(kBytes), 0x04030201u);
    EXPECT_EQ(ZKUT::LoadLittleEndian64(kBytes), 0x0807060504030201ull);
    EXPECT_EQ(ZKUT::LoadBigEndian16(kBytes), 0x0102u);
    EXPECT_EQ(ZKUT::LoadBigEndian32(kBytes), 0x01020304u);
    EXPECT_EQ(ZKUT::LoadBigEndian64(kBytes), 0x0102030405060708ull);
    EXPECT_EQ(ZKUT::LoadBigEndian32(kBytes + 5), 0x060708FFu);  // unaligned, top bit set

    zk_uint8 out[8] = {};
    // The two 64-bit constants are byte reversals of each other, so both stores must produce the
    // same eight bytes.
    ZKUT::StoreLittleEndian64(out, 0x0807060504030201ull);
    EXPECT_EQ(0, std::memcmp(out, kBytes, 8));
    ZKUT::StoreBigEndian64(out, 0x0102030405060708ull);
    EXPECT_EQ(0, std::memcmp(out, kBytes, 8));
    ZKUT::StoreLittleEndian32(out, 0xA1B2C3D4u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out), 0xA1B2C3D4u);
    ZKUT::StoreBigEndian32(out, 0xA1B2C3D4u);
    // Checks the stored byte itself, because a store and a load that were both reversed would
    // still agree with each other.
    EXPECT_EQ(out[0], 0xA1);
    ZKUT::StoreLittleEndian16(out, 0xBEEF);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(out), 0xBEEF);
    ZKUT::StoreBigEndian16(out, 0xBEEF);
    EXPECT_EQ(ZKUT::LoadBigEndian16(out), 0xBEEF);
}

TEST(ZKSpanReader, ReadsFieldsInOrderAndStopsAtTheEnd) {
    ZKSpanReader reader(kBytes, sizeof kBytes);
    EXPECT_EQ(reader.ReadU8(), 0x01);
    EXPECT_EQ(reader.ReadU16BE(), 0x0203);
    EXPECT_EQ(reader.ReadU32LE(), 0x07060504u);
    EXPECT_EQ(reader.GetRemaining(), 2u);
    // The last two bytes, 08 FF, read as 0xFF08, which is -248 as a signed value.
    EXPECT_EQ(reader.ReadI16LE(), static_cast<zk_int16>(0xFF08));
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    // Skipping nothing succeeds at the very end, while the same call on a failed reader returns
    // false.
    EXPECT_TRUE(reader.Skip(0));
    EXPECT_EQ(reader.ReadU8(), 0);  // one byte too many
    EXPECT_TRUE(reader.HasFailed());
}

// A read that does not fit reads nothing, moves nothing, and every later read gives zeros even
// where bytes remain.
TEST(ZKSpanReader, AFailureIsSticky) {
    ZKSpanReader reader(kBytes, sizeof kBytes);
    EXPECT_EQ(reader.ReadU64LE(), 0x0807060504030201ull);
    EXPECT_EQ(reader.ReadU16LE(), 0u);  // one byte remains
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(reader.GetPosition(), 8u);
    EXPECT_EQ(reader.ReadU8(), 0);
    // Even requests for zero bytes are refused once the reader has failed.
    EXPECT_EQ(reader.Take(0), nullptr);
    EXPECT_FALSE(reader.Skip(0));
    EXPECT_FALSE(reader.Seek(0));
    EXPECT_EQ(reader.ReadU32BE(), 0u);
    EXPECT_TRUE(reader.HasFailed());

    // Filled with nines so that the zeros a failed ReadBytes writes can be seen.
    zk_uint8 out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(reader.ReadBytes(out, sizeof out));
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
    // A span taken from a failed reader starts out failed, so the error is not lost in nested
    // parsing.
    ZKSpanReader inner = reader.ReadSpan(0);
    EXPECT_TRUE(inner.HasFailed());
    EXPECT_EQ(inner.GetSize(), 0u);
}

TEST(ZKSpanReader, SizesNearTheLimitsFail) {
    ZKSpanReader huge(kBytes, sizeof kBytes);
    EXPECT_TRUE(huge.Skip(4));
    // From position 4 the sum of position and size would wrap round to 3 and seem to fit in nine
    // bytes.
    EXPECT_EQ(huge.Take(~zk_size_t(0)), nullptr);  // no wrap-around in the check
    EXPECT_TRUE(huge.HasFailed());

    ZKSpanReader seek(kBytes, sizeof kBytes);
    // The position just past the last byte is valid to seek to; one further is not.
    EXPECT_TRUE(seek.Seek(sizeof kBytes));
    EXPECT_FALSE(seek.Seek(sizeof kBytes + 1));

    ZKSpanReader empty(nullptr, 100);  // a null range reads as empty
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_TRUE(empty.ReadSpan(0).GetSize() == 0 && !empty.HasFailed());
    EXPECT_EQ(empty.ReadU32LE(), 0u);
    EXPECT_TRUE(empty.HasFailed());
}

TEST(ZKSpanReader, ASubSpanIsBoundedByItsOwnSize) {
    ZKSpanReader reader(kBytes, sizeof kBytes);
    reader.Skip(1);
    // Covers bytes 1 to 4 and moves the outer reader past them to position 5, however much of the
    // record is then read.
    ZKSpanReader record = reader.ReadSpan(4);
    EXPECT_EQ(reader.GetPosition(), 5u);
    EXPECT_EQ(record.ReadU32BE(), 0x02030405u);
    EXPECT_EQ(record.ReadU8(), 0);
    EXPECT_TRUE(record.HasFailed());
    EXPECT_FALSE(reader.HasFailed());  // the record's failure is its own
    EXPECT_EQ(reader.ReadU8(), 0x06);

    float value = 0;
    // Little-endian 0x3F800000, the IEEE single-precision pattern of 1.0.
    const zk_uint8 one[] = {0x00, 0x00, 0x80, 0x3F};
    ZKSpanReader floats(one, sizeof one);
    value = floats.ReadF32LE();
    EXPECT_EQ(value, 1.0f);
    // Three bytes remain, so asking for a span of ten fails the outer reader itself.
    reader.ReadSpan(10);
    EXPECT_TRUE(reader.HasFailed());
}

}  // namespace ZKSpanReaderTest
