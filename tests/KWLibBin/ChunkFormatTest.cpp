// The bytes of the chunk format, pinned with hand-assembled images: header alignment and byte
// order, nested chunks of another order, chunk-array payloads, invalid codes and schema counts.
#include <gtest/gtest.h>

#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CGenericItem.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using KWTestSupport::Bytes;
using KWTestSupport::Image;
using KWTestSupport::OutputBuffer;

namespace KWChunkFormatTest {

// Two declared members (an S32 defaulting to 11 and a U32 defaulting to 22).
class TwoMemberChunk : public CChunk {
public:
    static constexpr std::uint32_t kId = 0x5C5C;
    TwoMemberChunk() : CChunk(kId) {
        hasSchema = true;
        first.value = 11;
        second.value = 22;
        DeclareItem(&first);
        DeclareItem(&second);
    }
    void Clear() override {
        CChunk::Clear();
        id = kId;
    }
    CL_ITEM_S32 first;
    CL_ITEM_U32 second;
};

// A root chunk and `levels` chunks nested one in another, each held by a CL_ITEM_CHUNK.
Bytes NestedChunks(int levels) {
    Image img;
    for (int i = 0; i < levels; ++i) {
        img.Header(false, 0, static_cast<std::uint32_t>(i), 1).U8(0x01);
        img.PadTo((img.Size() + 3) & ~std::size_t(3));
    }
    return img.Header(false, 0, 0xE17D, 0).bytes;
}

// Headers that each claim every byte left, followed by `filler` zero bytes (invalid type codes):
// `levels` chunks nested one in another, or as many siblings in one chunk array.
Bytes GreedyHeaders(bool siblings, int levels, std::size_t filler) {
    Image img;
    std::vector<std::size_t> countAt;
    if (siblings) {
        countAt.push_back(img.Size() + 12);
        img.Header(false, 0, 1, 1).U8(0x03).PadTo(20).Le32(static_cast<std::uint32_t>(levels));
    }
    for (int i = 0; i < levels; ++i) {
        countAt.push_back(img.Size() + 12);
        img.Header(false, 0, static_cast<std::uint32_t>(i), 0).U8(siblings ? 0x00 : 0x01);
        img.PadTo((img.Size() + 3) & ~std::size_t(3));
    }
    img.Fill(filler, 0);
    for (std::size_t at : countAt) {
        const std::uint32_t left = static_cast<std::uint32_t>(img.Size() - at - 4);
        for (int b = 0; b < 4; ++b) img.bytes[at + b] = static_cast<std::uint8_t>(left >> (8 * b));
    }
    return img.bytes;
}

template <class T>
T* ItemAs(const CChunk& chunk, std::int32_t i) {
    return dynamic_cast<T*>(chunk.GetItem(i));
}

}  // namespace KWChunkFormatTest

using namespace KWChunkFormatTest;

TEST(KWChunkFormat, HeaderAtAnUnalignedPositionIsReadFromTheNextMultipleOfFour) {
    // Bytes 6 and 7 hold anything; the size word (0 here) is never looked at.
    Image img;
    img.PadTo(6).U8(0x00).U8(0x01).Header(false, 0, 0x1234, 1).U8(0x10).U8(0x42);
    CMemoryStream stream(img.bytes.data(), static_cast<std::int32_t>(img.Size()));
    ASSERT_TRUE(stream.Seek(6, CStream::kSeekSet));
    CChunk chunk;
    ASSERT_TRUE(chunk.Read(stream));
    EXPECT_EQ(chunk.GetId(), 0x1234u);
    EXPECT_FALSE(chunk.IsBigEndian());
    ASSERT_EQ(chunk.GetItemCount(), 1);
    ASSERT_NE(ItemAs<CL_ITEM_U8>(chunk, 0), nullptr);
    EXPECT_EQ(ItemAs<CL_ITEM_U8>(chunk, 0)->value, 0x42);
    EXPECT_EQ(chunk.GetTypePosition(0), 24);
    EXPECT_EQ(chunk.GetPayloadPosition(0), 25);
}

TEST(KWChunkFormat, BigEndianChunkHoldsALittleEndianChunkEachInItsOwnOrder) {
    Image img;
    img.Header(true, 0, 0x0A0B0C0D, 3);
    // Item 0: a chunk array; its count word follows the holder (big-endian).
    img.U8(0x02).PadTo(20).Be32(1);
    img.Header(false, 0, 0x11223344, 1).U8(0x34).PadTo(44).Le32(0xDEADBEEF);
    // Item 1: a U16 in the holder's order.
    img.U8(0x22).PadTo(50).Be16(0x1234);
    // Item 2: one nested chunk, big-endian again, holding an S16x3 that is reversed per value.
    img.U8(0x01).PadTo(56).Header(true, 0, 7, 1).U8(0x15).PadTo(74).Be16(1).Be16(2).Be16(0xFFFF);
    CMemoryStream stream(img.bytes.data(), static_cast<std::int32_t>(img.Size()));
    CChunk chunk;
    ASSERT_TRUE(chunk.Read(stream));
    EXPECT_EQ(stream.Tell(), static_cast<std::int32_t>(img.Size()));
    EXPECT_TRUE(chunk.IsBigEndian());
    EXPECT_EQ(chunk.GetId(), 0x0A0B0C0Du);
    auto* array = ItemAs<CL_ITEM_CHUNK_ARRAY_FIXED>(chunk, 0);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->GetCount(), 1);
    const CChunk* little = array->GetChunkAt(0);
    EXPECT_FALSE(little->IsBigEndian());
    EXPECT_EQ(little->GetId(), 0x11223344u);
    EXPECT_EQ(ItemAs<CL_ITEM_U32>(*little, 0)->value, 0xDEADBEEFu);
    EXPECT_EQ(ItemAs<CL_ITEM_U16>(chunk, 1)->value, 0x1234);
    auto* nested = ItemAs<CL_ITEM_CHUNK>(chunk, 2);
    ASSERT_NE(nested, nullptr);
    const auto* vector = ItemAs<CL_ITEM_S16x3>(*nested->GetChunk(), 0);
    EXPECT_EQ(vector->elements[0], 1);
    EXPECT_EQ(vector->elements[1], 2);
    EXPECT_EQ(vector->elements[2], -1);

    // Written back, the image is the same apart from the size words and the pad bytes.
    OutputBuffer out(256, 0xEE);
    ASSERT_TRUE(chunk.Write(out.stream));
    Bytes written = out.Written();
    ASSERT_EQ(written.size(), img.Size());
    Image expected;
    expected.Header(true, 74 - 8 + 6, 0x0A0B0C0D, 3);
    expected.U8(0x02).PadTo(20).Be32(1);
    expected.Header(false, 48 - 24 - 8, 0x11223344, 1).U8(0x34).PadTo(44).Le32(0xDEADBEEF);
    expected.U8(0x22).PadTo(50).Be16(0x1234);
    expected.U8(0x01).PadTo(56).Header(true, 80 - 56 - 8, 7, 1).U8(0x15).PadTo(74).Be16(1).Be16(2).Be16(0xFFFF);
    EXPECT_EQ(written, expected.bytes);
}

TEST(KWChunkFormat, SizeWordIsTheSameWhereverTheChunkIsWritten) {
    CChunk chunk(9);
    auto* text = new CL_ITEM_TEXT_VARIABLE;
    text->Assign("hello", 5);
    ASSERT_TRUE(chunk.AppendItem(text));
    auto* value = new CL_ITEM_F64;
    value->value = 2.5;
    ASSERT_TRUE(chunk.AppendItem(value));
    // Higher first, then lower: an end recorded by the first write must not leak into the second.
    OutputBuffer out(256);
    ASSERT_TRUE(out.stream.Seek(64, CStream::kSeekSet));
    ASSERT_TRUE(chunk.Write(out.stream));
    const std::int32_t endHigh = out.stream.Tell();
    const Bytes high(out.buffer.begin() + 64, out.buffer.begin() + endHigh);
    ASSERT_TRUE(out.stream.Seek(0, CStream::kSeekSet));
    ASSERT_TRUE(chunk.Write(out.stream));
    const Bytes low(out.buffer.begin(), out.buffer.begin() + out.stream.Tell());
    // code 0xA3 at 16, count at 20, "hello" at 24..29, code 0x4B at 29, value at 32..40.
    EXPECT_EQ(low.size(), 40u);
    EXPECT_EQ(high, low);
    EXPECT_EQ(Bytes(low.begin() + 4, low.begin() + 8), (Bytes{32, 0, 0, 0}));
    EXPECT_EQ(chunk.GetHeaderPosition(), 0);
    EXPECT_EQ(chunk.GetEndPosition(), 40);
}

TEST(KWChunkFormat, InvalidTypeCodesAndCountsFailTheReadAndLeaveTheChunkCleared) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"code 0", Image().Header(false, 0, 3, 2).U8(0x10).U8(1).U8(0x00).bytes},
        {"code 5", Image().Header(false, 0, 3, 2).U8(0x10).U8(1).U8(0x05).bytes},
        {"code 0xFF", Image().Header(true, 0, 3, 2).U8(0x10).U8(1).U8(0xFF).bytes},
        {"short header", Bytes{0, 0, 0, 0, 1, 0, 0, 0}},
        {"more items than bytes", Image().Header(false, 0, 3, 0x7FFFFFFF).U8(0x10).U8(1).bytes},
        {"negative item count", Image().Header(false, 0, 3, 0x80000000).bytes},
        {"short payload", Image().Header(false, 0, 3, 1).U8(0x34).Le16(1).bytes},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        CMemoryStream stream(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        CChunk chunk(77);
        EXPECT_FALSE(chunk.Read(stream)) << c.what;
        EXPECT_EQ(chunk.GetSlotCount(), 0) << c.what;
        EXPECT_EQ(chunk.GetId(), 0u) << c.what;
        EXPECT_EQ(chunk.GetHeaderPosition(), CChunk::kNoPosition) << c.what;
    }
}

TEST(KWChunkFormat, EmptyChunkArrayIsItsCountWordAlone) {
    for (bool big : {false, true}) {
        Bytes img = Image().Header(big, 16, 1, 1).U8(0x03).PadTo(20, 0).Word(big, 0).bytes;
        CMemoryStream stream(img.data(), static_cast<std::int32_t>(img.size()));
        CChunk chunk;
        ASSERT_TRUE(chunk.Read(stream));
        ASSERT_EQ(ItemAs<CL_ITEM_CHUNK_ARRAY_VARIABLE>(chunk, 0)->GetCount(), 0);
        OutputBuffer out(64, 0);
        ASSERT_TRUE(chunk.Write(out.stream));
        EXPECT_EQ(out.Written(), img) << big;
    }
}

TEST(KWChunkFormat, ChunkArrayReadsTheChildrenAfterOneWhoseItemsFail) {
    // Child 0 holds an invalid code; child 1 (at the next aligned position) is whole.
    Image img;
    img.Le32(2);
    img.Header(false, 0, 100, 1).U8(0x00).PadTo(24);
    img.Header(false, 0, 101, 1).U8(0x10).U8(7);
    CMemoryStream stream(img.bytes.data(), static_cast<std::int32_t>(img.Size()));
    CChunk holder;
    CL_ITEM_ANYCHUNK array;
    EXPECT_FALSE(array.Read(stream, &holder, false));
    ASSERT_EQ(array.GetCount(), 2);
    EXPECT_EQ(array.GetChunkAt(0)->GetId(), 100u);
    ASSERT_NE(array.GetChunkAt(1), nullptr);
    EXPECT_EQ(array.GetChunkAt(1)->GetId(), 101u);
    EXPECT_EQ(ItemAs<CL_ITEM_U8>(*array.GetChunkAt(1), 0)->value, 7);
}

TEST(KWChunkFormat, SchemaCountDecidesWhichMembersAreReadAndAddsExtraItems) {
    // A smaller count reads the first member only; the second keeps its default.
    Bytes fewer = Image().Header(false, 0, 0x77, 1).U8(0x35).PadTo(20).Le32(5).bytes;
    CMemoryStream small(fewer.data(), static_cast<std::int32_t>(fewer.size()));
    TwoMemberChunk chunk;
    ASSERT_TRUE(chunk.Read(small));
    EXPECT_EQ(chunk.GetId(), 0x77u);
    EXPECT_EQ(chunk.GetItemCount(), 1);
    EXPECT_EQ(chunk.first.value, 5);
    EXPECT_EQ(chunk.second.value, 22u);

    // A larger count reads the members, then items from their codes. A member reads in its own
    // encoding whatever code stands before it.
    Bytes more = Image()
                     .Header(true, 0, 0x78, 4)
                     .U8(0x10)
                     .PadTo(20)
                     .Be32(6)
                     .U8(0x34)
                     .PadTo(28)
                     .Be32(7)
                     .U8(0x10)
                     .U8(9)
                     .U8(0xA2)
                     .PadTo(36)
                     .Be32(2)
                     .Text("ok")
                     .bytes;
    CMemoryStream large(more.data(), static_cast<std::int32_t>(more.size()));
    ASSERT_TRUE(chunk.Read(large));
    EXPECT_EQ(chunk.GetItemCount(), 4);
    EXPECT_EQ(chunk.GetSlotCount(), 4);
    EXPECT_EQ(chunk.first.value, 6);
    EXPECT_EQ(chunk.second.value, 7u);
    EXPECT_EQ(ItemAs<CL_ITEM_U8>(chunk, 2)->value, 9);
    EXPECT_STREQ(reinterpret_cast<const char*>(ItemAs<CL_ITEM_TEXT_FIXED>(chunk, 3)->GetElements()), "ok");

    // Clear removes exactly the two extra items and keeps the members.
    chunk.Clear();
    EXPECT_EQ(chunk.GetSlotCount(), 2);
    EXPECT_EQ(chunk.GetItem(0), &chunk.first);
    EXPECT_EQ(chunk.GetItem(1), &chunk.second);
    EXPECT_EQ(chunk.GetId(), TwoMemberChunk::kId);

    // A failed read clears the chunk: the extras read before the failure are gone again.
    Bytes broken = Image().Header(false, 0, 0x79, 3).U8(0x35).PadTo(20).Le32(1).U8(0x34).PadTo(28).Le32(2).U8(0).bytes;
    CMemoryStream bad(broken.data(), static_cast<std::int32_t>(broken.size()));
    EXPECT_FALSE(chunk.Read(bad));
    EXPECT_EQ(chunk.GetSlotCount(), 2);
    EXPECT_EQ(chunk.GetId(), TwoMemberChunk::kId);
}

TEST(KWChunkFormat, NestingBeyondTheLimitFailsTheReadInsteadOfExhaustingTheStack) {
    const struct {
        int levels;
        bool reads;
    } cases[] = {{CChunk::kMaxNestingDepth, true}, {CChunk::kMaxNestingDepth + 1, false}, {50000, false}};
    for (const auto& c : cases) {
        Bytes img = NestedChunks(c.levels);
        CMemoryStream stream(img.data(), static_cast<std::int32_t>(img.size()));
        CChunk chunk;
        EXPECT_EQ(chunk.Read(stream), c.reads) << c.levels;
        EXPECT_EQ(chunk.GetSlotCount(), c.reads ? 1 : 0) << c.levels;
    }
}

TEST(KWChunkFormat, HeadersThatTogetherClaimMoreItemsThanBytesFailBeforeTheirSlotsAreMade) {
    // Each header alone fits what is left; together they would ask for many times the stream.
    for (bool siblings : {false, true}) {
        Bytes img = GreedyHeaders(siblings, 16, 4096);
        CMemoryStream stream(img.data(), static_cast<std::int32_t>(img.size()));
        CChunk chunk;
        KWTestSupport::AllocationWatch watch;
        EXPECT_FALSE(chunk.Read(stream)) << siblings;
        EXPECT_LT(KWTestSupport::AllocationWatch::total, 24 * img.size()) << siblings;
    }
}
