// Array, text, scalar and vector items: payload layout from hand-assembled images, byte order,
// comparison, release states, the refused counts and writes, and the item factory.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "KWLibBin/CArray2DItem.h"
#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CGenericItem.h"
#include "KWLibBin/ItemFactory.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using KWTestSupport::Bytes;
using KWTestSupport::Image;
using KWTestSupport::OutputBuffer;

namespace KWItemTest {

// Writes the item with its type code at the given position; answers the bytes from that position.
Bytes WriteAt(CItem& item, std::int32_t position, bool swap) {
    // The 0xEE fill shows through wherever a writer steps over alignment bytes, so the expected
    // images in these tests spell each gap as 0xEE.
    OutputBuffer out(256, 0xEE);
    EXPECT_TRUE(out.stream.Seek(position, CStream::kSeekSet));
    EXPECT_TRUE(item.WriteWithType(out.stream, swap));
    const Bytes all = out.Written();
    // The bytes before the position are cut off, but the position still matters: alignment counts
    // from the start of the stream, not from the type code.
    return Bytes(all.begin() + position, all.end());
}

// Reads an item of the image's first type code, with the code standing at the given position.
template <class Kind>
bool ReadAt(Kind& item, Bytes& bytes, std::int32_t position, bool swap, std::int32_t* end = nullptr) {
    CMemoryStream stream(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Read takes over just past the type code, so the code byte is stepped over here and never
    // compared with the item's kind.
    EXPECT_TRUE(stream.Seek(position + 1, CStream::kSeekSet));
    const bool ok = item.Read(stream, nullptr, swap);
    // The end position is handed out even when the read failed, so check the result before relying
    // on it.
    if (end) *end = stream.Tell();
    return ok;
}

// Makes the allocation hook raise the runtime's allocation exception while it lives.
class ExhaustedHeap {
public:
    // Create this after everything that has to allocate through the hook. The destructor puts the
    // saved hook back, so later tests are not affected.
    ExhaustedHeap() : savedAllocate(g_Allocate) { g_Allocate = &Refuse; }
    ~ExhaustedHeap() { g_Allocate = savedAllocate; }

private:
    // Throwing, rather than answering null, makes the code under test catch the exception and turn
    // it into a plain false.
    static void* Refuse(std::size_t) { throw std::bad_alloc(); }
    AllocateHook savedAllocate;
};

}  // namespace KWItemTest

using namespace KWItemTest;

TEST(KWArrayItem, PayloadAlignsTheCountToFourAndF64ElementsToEight) {
    // The count word at 8 leaves a gap at 12 before F64 elements at 16; a count at 12 needs none.
    for (std::int32_t codeAt : {5, 11}) {
        CL_ITEM_F64_ARRAY_VARIABLE item;
        const double values[2] = {1.5, -2.0};
        item.Assign(values, 2);
        const Bytes written = WriteAt(item, codeAt, false);
        Image img;
        // The comparison below covers the gap bytes too, so the padding here has to match the fill
        // that WriteAt uses. With the code at 5, the count stands at 8 to 12 and the gap runs from
        // 12 to 16; with the code at 11, the count fills 12 to 16.
        img.PadTo(codeAt).U8(0xCB).PadTo(codeAt < 8 ? 8 : 12).Le32(2).PadTo(16);
        std::uint64_t bits[2];
        // Copying the bytes gives the bit pattern of each double, so the image can be built from
        // integers without converting the values.
        std::memcpy(bits, values, sizeof bits);
        img.Le64(bits[0]).Le64(bits[1]);
        EXPECT_EQ(written, Bytes(img.bytes.begin() + codeAt, img.bytes.end())) << codeAt;
        CL_ITEM_F64_ARRAY_VARIABLE back;
        std::int32_t end = 0;
        ASSERT_TRUE(ReadAt(back, img.bytes, codeAt, false, &end));
        // Both layouts start their elements at 16, so two elements of 8 bytes end at 32 in either
        // case.
        EXPECT_EQ(end, 32);
        EXPECT_TRUE(back.IsEqual(item));
    }
    // A U8 array whose code is at 5: count at 8, data at 12, bytes never reversed.
    CL_ITEM_U8_ARRAY_FIXED bytesItem;
    const unsigned char raw[3] = {1, 2, 3};
    bytesItem.Assign(raw, 3);
    // The code at 5 leaves two gap bytes, 6 and 7, before the count. The swap shows only in the
    // count, written as 0, 0, 0, 3.
    EXPECT_EQ(WriteAt(bytesItem, 5, true), (Bytes{0xB0, 0xEE, 0xEE, 0, 0, 0, 3, 1, 2, 3}));
}

TEST(KWArrayItem, EmptyArrayIsItsCountWordAndF64StillPassesTheGap) {
    CL_ITEM_F64_ARRAY_FIXED empty;
    OutputBuffer out(64);
    ASSERT_TRUE(empty.Write(out.stream, false));
    // The count at 0..4, then the gap up to 8 where elements would start.
    EXPECT_EQ(out.stream.Tell(), 8);
    // The gap is passed by moving the position, not by writing: bytes 4 to 7 still hold the
    // buffer's own fill.
    EXPECT_EQ(KWTestSupport::Bytes(out.buffer.begin(), out.buffer.begin() + 8), (Bytes{0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC}));
    CL_ITEM_S32_ARRAY_FIXED ints;
    // Elements of 4 bytes can start right after the count, so an empty S32 array ends there with
    // no gap.
    EXPECT_EQ(WriteAt(ints, 3, false), (Bytes{0xB5, 0, 0, 0, 0}));
    Bytes img = Image().U8(0xBB).PadTo(4).Le32(0).bytes;
    CL_ITEM_F64_ARRAY_FIXED back;
    std::int32_t end = 0;
    ASSERT_TRUE(ReadAt(back, img, 0, false, &end));
    // Here the count takes 4 to 8, and 8 is already a multiple of eight, so nothing more is
    // passed.
    EXPECT_EQ(end, 8);
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(KWArrayItem, SwapReversesTheCountAndEachWideElement) {
    CL_ITEM_U16_ARRAY_VARIABLE u16;
    const unsigned short shorts[2] = {0x0102, 0x0304};
    u16.Assign(shorts, 2);
    EXPECT_EQ(WriteAt(u16, 0, true), (Bytes{0xC2, 0xEE, 0xEE, 0xEE, 0, 0, 0, 2, 1, 2, 3, 4}));
    CL_ITEM_U32_ARRAY_FIXED u32;
    const unsigned int ints[1] = {0x01020304};
    u32.Assign(ints, 1);
    // With the code at 3 the count starts at 4 at once, which is why no fill byte appears in this
    // image.
    EXPECT_EQ(WriteAt(u32, 3, true), (Bytes{0xB4, 0, 0, 0, 1, 1, 2, 3, 4}));
    CL_ITEM_S8_ARRAY_FIXED s8;
    const signed char chars[2] = {1, -2};
    s8.Assign(chars, 2);
    EXPECT_EQ(WriteAt(s8, 3, true), (Bytes{0xB1, 0, 0, 0, 2, 1, 0xFE}));
    // An F64 element is reversed as one 8-byte value, after the gap that follows the count.
    CL_ITEM_F64_ARRAY_FIXED f64;
    const double doubles[1] = {1.0};
    f64.Assign(doubles, 1);
    // The code is at 7, the count at 8 to 12, the gap at 12 to 16 and the element at 16 to 24.
    // Reversing it as two 4-byte halves would put the 0x3F, 0xF0 pair in the wrong place.
    EXPECT_EQ(WriteAt(f64, 7, true),
              (Bytes{0xBB, 0, 0, 0, 1, 0xEE, 0xEE, 0xEE, 0xEE, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    Bytes img = Image().U8(0xCA).PadTo(4).Be32(1).Be32(0x3F800000).bytes;
    CL_ITEM_F32_ARRAY_VARIABLE f32;
    // 0x3F800000 is the bit pattern of 1.0f, so a read that left out the swap would give a
    // different number.
    ASSERT_TRUE(ReadAt(f32, img, 0, true));
    EXPECT_EQ(f32.GetElements()[0], 1.0f);
}

TEST(KWArrayItem, EqualityComparesKindCountAndElementsAsNumbers) {
    const unsigned short shorts[2] = {5, 6};
    CL_ITEM_U16_ARRAY_FIXED fixed;
    CL_ITEM_U16_ARRAY_VARIABLE variable, other;
    fixed.Assign(shorts, 2);
    variable.Assign(shorts, 2);
    other.Assign(shorts, 1);
    // The elements are the same, but the fixed and variable kinds have different type codes, and
    // that alone makes the items unequal.
    EXPECT_FALSE(fixed.IsEqual(variable));
    EXPECT_FALSE(variable.IsEqual(other));

    const float withNaN[2] = {1.0f, std::numeric_limits<float>::quiet_NaN()};
    CL_ITEM_F32_ARRAY_FIXED nan;
    nan.Assign(withNaN, 2);
    // A NaN differs from itself, so an item holding one is not even equal to itself. A shortcut on
    // the same address or a byte comparison would break this.
    EXPECT_FALSE(nan.IsEqual(nan));
    const float plus[2] = {0.0f, 1.0f}, minus[2] = {-0.0f, 1.0f};
    CL_ITEM_F32_ARRAY_FIXED a, b;
    a.Assign(plus, 2);
    b.Assign(minus, 2);
    EXPECT_TRUE(a.IsEqual(b));

    // Attach takes a block as the store; Resize and SetAt build the same elements.
    float* block = CElementBuffer<float>::AllocateElements(2);
    block[0] = -0.0f, block[1] = 1.0f;
    CL_ITEM_F32_ARRAY_FIXED attached, resized;
    // The block comes from the element buffer's own allocator and is not freed here: after Attach
    // it belongs to the item.
    attached.Attach(block, 2);
    resized.Resize(2);
    resized.SetAt(0, 0.0f);
    resized.SetAt(1, 1.0f);
    EXPECT_TRUE(attached.IsEqual(a));
    EXPECT_TRUE(resized.IsEqual(attached));
    // Two floats of 4 bytes: the data size leaves out the count word.
    EXPECT_EQ(attached.GetDataSize(), 8);
}

TEST(KWArrayItem, SkipReleasesAndReleasedItemsCompareByCount) {
    Image img;
    img.U8(0xC4).PadTo(4).Le32(10);
    for (unsigned i = 0; i < 10; ++i) img.Le32(i * 3);
    img.U8(0x10);
    CL_ITEM_U32_ARRAY_VARIABLE read, skipped;
    std::int32_t readEnd = 0, skipEnd = 0;
    ASSERT_TRUE(ReadAt(read, img.bytes, 0, false, &readEnd));
    CMemoryStream stream(img.bytes.data(), static_cast<std::int32_t>(img.Size()));
    ASSERT_TRUE(stream.Seek(1, CStream::kSeekSet));
    ASSERT_TRUE(skipped.Skip(stream, nullptr, false));
    skipEnd = stream.Tell();
    EXPECT_EQ(skipEnd, readEnd);
    // The count takes 4 to 8 and ten elements of 4 bytes take 8 to 48. The 0x10 at 48 stands for
    // the next type code and must stay unread.
    EXPECT_EQ(skipEnd, 48);
    EXPECT_EQ(skipped.GetCount(), 10);
    // The size is worked out from the recorded count, 10 times 4, although no element is in
    // memory.
    EXPECT_EQ(skipped.GetDataSize(), 40);
    EXPECT_FALSE(skipped.IsLoaded());
    EXPECT_TRUE(read.IsLoaded());
    EXPECT_EQ(read.GetElements()[9], 27u);

    // Two released items of one kind and count are equal whatever their elements were.
    read.Unload(true);
    EXPECT_FALSE(read.IsLoaded());
    EXPECT_EQ(read.GetCount(), 10);
    EXPECT_TRUE(read.IsEqual(skipped));

    // Assign fills a released item but leaves it released.
    const unsigned int values[2] = {7, 8};
    skipped.Assign(values, 2);
    // A released state therefore does not mean an empty store: the new count replaces the recorded
    // 10 and the elements can be read.
    EXPECT_FALSE(skipped.IsLoaded());
    EXPECT_EQ(skipped.GetCount(), 2);
    EXPECT_EQ(skipped.GetElements()[1], 8u);
}

TEST(KWArrayItem, CountsBeyondTheStreamAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The first count times 8 does not fit in 32 bits: 0x7FFFFFF0 * 8 would wrap to -128 and pass
    // a simple size check. The third asks for four bytes where three follow. The text count is
    // big-endian, so that case is read with swap on.
    const Case cases[] = {
        {"huge F64 array", Image().U8(0xCB).PadTo(4).Le32(0x7FFFFFF0).Le32(0).bytes},
        {"negative count", Image().U8(0xC5).PadTo(4).Le32(0xFFFFFFFF).bytes},
        {"count one past the data", Image().U8(0xC0).PadTo(4).Le32(4).Fill(3, 1).bytes},
        {"huge text", Image().U8(0xA3).PadTo(4).Be32(0x40000000).Text("abc").bytes},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        CItem* item = CreateItem(bytes[0]);
        ASSERT_NE(item, nullptr);
        CMemoryStream stream(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        stream.Seek(1, CStream::kSeekSet);
        {
            // The watch covers the read alone, since the item and the stream were created before
            // it. A block sized from one of the huge counts would go far over the limit.
            KWTestSupport::AllocationWatch watch;
            EXPECT_FALSE(item->Read(stream, nullptr, c.bytes[0] == 0xA3)) << c.what;
            EXPECT_LT(KWTestSupport::AllocationWatch::largest, 64u) << c.what;
        }
        stream.Seek(1, CStream::kSeekSet);
        // Skip has to refuse the same counts, although it stores no elements, because it moves the
        // stream by a distance taken from the count. The seek before it undoes whatever the failed
        // read consumed.
        EXPECT_FALSE(item->Skip(stream, nullptr, c.bytes[0] == 0xA3)) << c.what;
        delete item;
    }
}

TEST(KWArrayItem, WriteOfAReleasedItemIsRefused) {
    Bytes img = Image().U8(0xC5).PadTo(4).Le32(2).Le32(1).Le32(2).bytes;
    CL_ITEM_S32_ARRAY_VARIABLE item;
    CMemoryStream in(img.data(), static_cast<std::int32_t>(img.size()));
    in.Seek(1, CStream::kSeekSet);
    ASSERT_TRUE(item.Skip(in, nullptr, false));
    OutputBuffer out(64);
    // A released item still knows its count but has no elements to write. The refusal comes before
    // any output, not even the count, so the position stays at 0.
    EXPECT_FALSE(item.Write(out.stream, false));
    EXPECT_EQ(out.stream.Tell(), 0);
    // Loaded again it writes as usual.
    in.Seek(1, CStream::kSeekSet);
    ASSERT_TRUE(item.Read(in, nullptr, false));
    EXPECT_TRUE(item.Write(out.stream, false));
    // Four bytes of count and two elements of 4 bytes.
    EXPECT_EQ(out.stream.Tell(), 12);
}

TEST(KWArrayItem, SwappedWriteWithoutMemoryFailsInsteadOfThrowing) {
    // A swapped write needs a temporary block; an unswapped one writes the elements in place.
    CL_ITEM_S32_ARRAY_VARIABLE item;
    const int values[2] = {1, 2};
    item.Assign(values, 2);
    CChunk chunk(7);
    chunk.SetBigEndian(true);
    // The chunk gets a clone because it may destroy the items appended to it, while the original
    // lives on the stack.
    chunk.AppendItem(item.Clone());
    OutputBuffer out(64);
    // From here on every allocation through the hook throws, so the items, the clone and the
    // output buffer had to be set up first.
    ExhaustedHeap heap;
    bool ok = true;
    EXPECT_NO_THROW(ok = item.Write(out.stream, true));
    EXPECT_FALSE(ok);
    EXPECT_NO_THROW(ok = chunk.Write(out.stream));
    EXPECT_FALSE(ok);
    // The failed writes may have left the position anywhere, so it is set back before the end
    // position is checked.
    ASSERT_TRUE(out.stream.Seek(0, CStream::kSeekSet));
    // The heap is still exhausted here, so success shows that the unswapped path asks the hook for
    // nothing.
    EXPECT_TRUE(item.Write(out.stream, false));
    EXPECT_EQ(out.stream.Tell(), 12);
}

TEST(KWTextItem, StoresCountAndCharactersAndHoldsAZeroAfterThem) {
    CL_ITEM_TEXT_VARIABLE text;
    text.Assign("abc", 3);
    // The closing zero exists only in memory: the count is 3 and three characters are written.
    EXPECT_EQ(WriteAt(text, 0, false), (Bytes{0xA3, 0xEE, 0xEE, 0xEE, 3, 0, 0, 0, 0x61, 0x62, 0x63}));
    // Swapped, only the count is reversed.
    EXPECT_EQ(WriteAt(text, 3, true), (Bytes{0xA3, 0, 0, 0, 3, 0x61, 0x62, 0x63}));

    Bytes img = Image().U8(0xA3).PadTo(4).Le32(3).Text("abc").bytes;
    CL_ITEM_TEXT_VARIABLE back;
    ASSERT_TRUE(ReadAt(back, img, 0, false));
    EXPECT_EQ(back.GetStore().GetLength(), 4);
    EXPECT_EQ(Bytes(back.GetElements(), back.GetElements() + 4), (Bytes{0x61, 0x62, 0x63, 0}));
    // The data size includes the closing zero, so it is 4 although the stream holds three
    // characters.
    EXPECT_EQ(back.GetDataSize(), 4);
    EXPECT_TRUE(back.IsEqual(text));

    Bytes emptyImg = Image().U8(0xA2).PadTo(4).Le32(0).bytes;
    CL_ITEM_TEXT_FIXED empty;
    std::int32_t end = 0;
    ASSERT_TRUE(ReadAt(empty, emptyImg, 0, false, &end));
    EXPECT_EQ(end, 8);
    // Even an empty text has a store of one element, the zero, so its elements can be used as a C
    // string.
    EXPECT_EQ(empty.GetStore().GetLength(), 1);
    EXPECT_EQ(empty.GetElements()[0], 0);
    EXPECT_EQ(empty.GetDataSize(), 1);

    // A zero inside is kept with the full count.
    Bytes inner = Image().U8(0xA1).PadTo(4).Le32(3).U8('a').U8(0).U8('b').bytes;
    CL_ITEM_BINARY_VARIABLE binary;
    ASSERT_TRUE(ReadAt(binary, inner, 0, false));
    // The length comes from the count word; a search for the first zero would have stopped at 1.
    EXPECT_EQ(binary.GetCount(), 3);
    EXPECT_EQ(binary.GetElements()[2], 'b');
}

TEST(KWTextItem, KindsDifferAndSkipKeepsTheCount) {
    CL_ITEM_TEXT_FIXED fixed;
    CL_ITEM_TEXT_VARIABLE variable;
    fixed.Assign("same", 4);
    variable.Assign("same", 4);
    EXPECT_FALSE(fixed.IsEqual(variable));

    Bytes img = Image().U8(0xA3).PadTo(4).Le32(10).Text("0123456789").U8(0x10).bytes;
    CMemoryStream stream(img.data(), static_cast<std::int32_t>(img.size()));
    stream.Seek(1, CStream::kSeekSet);
    ASSERT_TRUE(variable.Skip(stream, nullptr, false));
    // Ten characters of one byte take 8 to 18, and the type code after them is left unread.
    EXPECT_EQ(stream.Tell(), 18);
    EXPECT_EQ(variable.GetCount(), 10);
    // A released text reports the size it would have when loaded, with the closing zero: 10 + 1.
    EXPECT_EQ(variable.GetDataSize(), 11);
    EXPECT_FALSE(variable.IsLoaded());
}

TEST(KWScalarItem, ValuesAlignToTheirWidthAndSwapPerElement) {
    struct Case {
        CItem* item;
        std::int32_t codeAt;
        bool swap;
        Bytes expected;  // from the type code on
    };
    auto* u8 = new CL_ITEM_U8;
    u8->value = 0x42;
    auto* u16 = new CL_ITEM_U16;
    u16->value = 0x0102;
    auto* f64 = new CL_ITEM_F64;
    f64->value = 1.0;
    auto* u8x3 = new CL_ITEM_U8x3;
    u8x3->elements[0] = 1, u8x3->elements[1] = 2, u8x3->elements[2] = 3;
    auto* s16x3 = new CL_ITEM_S16x3;
    s16x3->elements[0] = 0x0102, s16x3->elements[1] = 0x0304, s16x3->elements[2] = -2;
    // A value aligns to the width of one element, not of the whole vector. The U16 after a code at
    // 4 moves from 5 to 6, the F64 after a code at 0 moves to 8, and the three S16 after a code at
    // 1 start at 2 with no gap.
    const Case cases[] = {
        {u8, 4, true, {0x10, 0x42}},
        {u16, 4, false, {0x22, 0xEE, 0x02, 0x01}},
        {u16, 4, true, {0x22, 0xEE, 0x01, 0x02}},
        {f64, 0, true, {0x4B, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {u8x3, 1, true, {0x12, 1, 2, 3}},
        {s16x3, 1, true, {0x15, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WriteAt(*c.item, c.codeAt, c.swap), c.expected) << int(c.item->GetType()) << " " << c.swap;
        // Read back from the same bytes: equal, and the stream ends where the write ended.
        Bytes image(static_cast<std::size_t>(c.codeAt), 0xEE);
        image.insert(image.end(), c.expected.begin(), c.expected.end());
        // CreateNew gives an empty item of the same kind, so the read uses the right width and
        // IsEqual can succeed.
        CItem* back = c.item->CreateNew();
        CMemoryStream stream(image.data(), static_cast<std::int32_t>(image.size()));
        stream.Seek(c.codeAt + 1, CStream::kSeekSet);
        ASSERT_TRUE(back->Read(stream, nullptr, c.swap));
        EXPECT_EQ(stream.Tell(), static_cast<std::int32_t>(image.size()));
        EXPECT_TRUE(back->IsEqual(*c.item));
        // Skip reads the value too and leaves the item loaded.
        stream.Seek(c.codeAt + 1, CStream::kSeekSet);
        ASSERT_TRUE(back->Skip(stream, nullptr, c.swap));
        EXPECT_TRUE(back->IsLoaded());
        EXPECT_TRUE(back->IsEqual(*c.item));
        delete back;
    }
    // The table uses the U16 item twice, so the items are deleted once each after the loop and not
    // case by case.
    for (CItem* item : {static_cast<CItem*>(u8), static_cast<CItem*>(u16), static_cast<CItem*>(f64),
                        static_cast<CItem*>(u8x3), static_cast<CItem*>(s16x3)})
        delete item;
}

TEST(KWScalarItem, ScalarsCompareAsNumbersVectorsAsBytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CL_ITEM_F32 a, b;
    a.value = nan;
    b.value = nan;
    EXPECT_FALSE(a.IsEqual(b));
    a.value = 0.0f;
    b.value = -0.0f;
    EXPECT_TRUE(a.IsEqual(b));
    CL_ITEM_F32x2 v, w;
    v.elements[0] = nan, v.elements[1] = 1.0f;
    w.elements[0] = nan, w.elements[1] = 1.0f;
    // Both NaNs have the same bits, so a byte comparison finds the vectors equal where the scalars
    // above were not.
    EXPECT_TRUE(v.IsEqual(w));
    v.elements[0] = 0.0f;
    w.elements[0] = -0.0f;
    // The two zeros differ in their sign bit, which is enough to make the vectors unequal.
    EXPECT_FALSE(v.IsEqual(w));
    CL_ITEM_U32 u;
    CL_ITEM_S32 s;
    u.value = 5;
    s.value = 5;
    // The number is the same, but the kinds differ, and a U32 never equals an S32.
    EXPECT_FALSE(u.IsEqual(s));
    // Clear keeps a scalar's value; Unload leaves a never-released item alone.
    u.Clear();
    EXPECT_EQ(u.value, 5u);
    u.Unload(true);
    EXPECT_TRUE(u.IsLoaded());
}

TEST(KWItemFactory, EveryCodeOfTheTableCreatesItsKindAndOthersGiveNull) {
    int created = 0;
    for (std::uint32_t code = 0; code < 256; ++code) {
        CItem* item = CreateItem(code);
        if (!item) continue;
        ++created;
        EXPECT_EQ(item->GetType(), code);
        // An item can also make a new one of its own kind; this has to agree with the factory on
        // the type code, as cloning by kind would otherwise go wrong.
        CItem* fresh = item->CreateNew();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetType(), code);
        EXPECT_TRUE(fresh->IsLoaded());
        delete fresh;
        delete item;
    }
    // 4 chunk kinds, 8 scalars, 30 vectors, 4 strings, 16 arrays, 48 vector arrays, 8 string arrays.
    EXPECT_EQ(created, 118);
    // Several of these stand right after the end of a run: 0x5C, 0x9B, 0xA3, 0xBB and 0xE3 create
    // items, while the code after each gives null.
    for (std::uint32_t code : {0u, 5u, 0x18u, 0x5Du, 0xFFu, 0xA4u, 0xBCu, 0x6Cu, 0x9Cu, 0xD4u, 0xE4u})
        EXPECT_EQ(CreateItem(code), nullptr) << code;
    // A code above 255 is not refused here: 0x101 creates the same chunk kind as 1, and the item
    // reports type 1.
    CItem* chunk = CreateItem(0x101);
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->IsChunk());
    EXPECT_EQ(chunk->GetType(), 1);
    delete chunk;
    // The codes do not follow the vector width in one run: the F64 vector of three is at 0x1B,
    // those of two and four at 0x5B and 0x5C. The sizes below are 2 * 8 and 4 * 8.
    std::unique_ptr<CItem> f64x3(CreateItem(0x1B)), f64x2(CreateItem(0x5B)), f64x4(CreateItem(0x5C));
    EXPECT_NE(dynamic_cast<CL_ITEM_F64x3*>(f64x3.get()), nullptr);
    EXPECT_EQ(f64x2->GetDataSize(), 16);
    EXPECT_EQ(f64x4->GetDataSize(), 32);
    std::unique_ptr<CItem> f32x2Rows(CreateItem(0x60)), u32x4Rows(CreateItem(0x9B)), texts(CreateItem(0xE3));
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument.
    EXPECT_NE((dynamic_cast<CPackedArrayItem<float, 2>*>(f32x2Rows.get())), nullptr);
    EXPECT_NE((dynamic_cast<CPackedArrayItem<unsigned int, 4>*>(u32x4Rows.get())), nullptr);
    EXPECT_NE(dynamic_cast<CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE*>(texts.get()), nullptr);
}
