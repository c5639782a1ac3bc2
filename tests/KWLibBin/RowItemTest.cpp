// Row items (vector arrays and string arrays): payload layout from hand-assembled images, byte
// order, sizes and release states, comparison, the refused counts and writes, and the row table.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "KWLibBin/CArray2DItem.h"
#include "KWLibBin/ItemFactory.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using KWTestSupport::Bytes;
using KWTestSupport::Image;
using KWTestSupport::OutputBuffer;

namespace KWRowItemTest {

template <class T>
void SetRows(CArray2DItem<T>& item, const std::vector<std::vector<T>>& rows) {
    CArray2D<T>& table = item.GetTable();
    table.ResetRows(static_cast<std::int32_t>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        table.SetRow(static_cast<std::int32_t>(i), rows[i].data(), static_cast<std::int32_t>(rows[i].size()));
}

// Writes the item with its type code at the given position; answers every byte written, from 0.
Bytes WriteRowsAt(CItem& item, std::int32_t position, bool swap) {
    OutputBuffer out(512, 0xEE);
    EXPECT_TRUE(out.stream.Seek(position, CStream::kSeekSet));
    EXPECT_TRUE(item.WriteWithType(out.stream, swap));
    return out.Written();
}

// Reads (or skips) the item whose type code stands at the given position; answers the end.
std::int32_t ReadRowsAt(CItem& item, Bytes& bytes, std::int32_t position, bool swap, bool skip = false) {
    CMemoryStream stream(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    EXPECT_TRUE(stream.Seek(position + 1, CStream::kSeekSet));
    const bool ok = skip ? item.Skip(stream, nullptr, swap) : item.Read(stream, nullptr, swap);
    return ok ? stream.Tell() : -1;
}

// "U16x3" when the item is a vector array of three U16 elements, "" otherwise.
template <class T>
std::string VectorShapeOf(const CItem* item, const char* letters) {
    if (dynamic_cast<const CPackedArrayItem<T, 2>*>(item)) return std::string(letters) + "x2";
    if (dynamic_cast<const CPackedArrayItem<T, 3>*>(item)) return std::string(letters) + "x3";
    if (dynamic_cast<const CPackedArrayItem<T, 4>*>(item)) return std::string(letters) + "x4";
    return "";
}

// What a row item holds, found from its class: a vector shape, "TEXT" or "BINARY".
std::string RowShapeOf(const CItem* item) {
    if (dynamic_cast<const CGenericStringArrayItem<char>*>(item)) return "TEXT";
    if (dynamic_cast<const CGenericStringArrayItem<unsigned char>*>(item)) return "BINARY";
    return VectorShapeOf<unsigned char>(item, "U8") + VectorShapeOf<signed char>(item, "S8") +
           VectorShapeOf<unsigned short>(item, "U16") + VectorShapeOf<short>(item, "S16") +
           VectorShapeOf<unsigned int>(item, "U32") + VectorShapeOf<int>(item, "S32") +
           VectorShapeOf<float>(item, "F32") + VectorShapeOf<double>(item, "F64");
}

}  // namespace KWRowItemTest

using namespace KWRowItemTest;

TEST(KWRowItem, EveryRowCodeCreatesTheKindItsPlaceInTheCodeSpaceNames) {
    // Row 0x6_: F32 and F64 vectors of 2, 3, 4 (fixed F32, fixed F64, variable F32, variable F64);
    // rows 0x7_ to 0x9_: integer vectors of 2, 3, 4 (S8 S16 S32 U8 U16 U32 fixed, then variable);
    // rows 0xD_ and 0xE_: fixed and variable string arrays (binary and text, fixed then variable).
    const char* const integers[6] = {"S8", "S16", "S32", "U8", "U16", "U32"};
    int kinds = 0;
    for (unsigned code = 0x60; code <= 0xEF; ++code) {
        const unsigned row = code >> 4, low = code & 0xF;
        std::string shape, name;
        if (row == 0x6 && low < 12) {
            shape = std::string(low % 2 ? "F64" : "F32") + "x" + std::to_string(2 + low / 4);
            name = "CL_ITEM_" + shape + (low % 4 < 2 ? "_ARRAY_FIXED" : "_ARRAY_VARIABLE");
        } else if (row >= 0x7 && row <= 0x9 && low < 12) {
            shape = std::string(integers[low % 6]) + "x" + std::to_string(row - 5);
            name = "CL_ITEM_" + shape + (low < 6 ? "_ARRAY_FIXED" : "_ARRAY_VARIABLE");
        } else if ((row == 0xD || row == 0xE) && low < 4) {
            shape = low & 2 ? "TEXT" : "BINARY";
            name = "CL_ITEM_" + shape + (low & 1 ? "_VARIABLE" : "_FIXED") + (row == 0xD ? "_ARRAY_FIXED" : "_ARRAY_VARIABLE");
        } else {
            continue;
        }
        ++kinds;
        std::unique_ptr<CItem> item(CreateItem(code));
        ASSERT_NE(item, nullptr) << std::hex << code;
        EXPECT_EQ(RowShapeOf(item.get()), shape) << std::hex << code;
        // The kind's class, by its mangled name: the namespace's nested name ends with it.
        const std::string mangled = typeid(*item).name();
        const std::string tail = std::to_string(name.size()) + name + "E";
        EXPECT_TRUE(mangled.size() >= tail.size() && mangled.compare(mangled.size() - tail.size(), tail.size(), tail) == 0)
            << std::hex << code << " is " << mangled << ", not " << name;
    }
    EXPECT_EQ(kinds, 56);
}

TEST(KWRowItem, StringRowsStandAtTheirLengthWordsWithGapsAfterUnalignedRows) {
    struct Case {
        std::vector<std::vector<char>> rows;
        Bytes image;  // from position 0, where the type code stands
    };
    const Case cases[] = {
        // "xyz" and "q" with their zeros: count at 4, length 4 at 8, bytes 12-15, length 2 at 16,
        // bytes 20-21, end 22.
        {{{'x', 'y', 'z', 0}, {'q', 0}},
         Image().U8(0xE3).PadTo(4).Le32(2).Le32(4).Text("xyz").U8(0).Le32(2).Text("q").U8(0).bytes},
        // "a", an empty row and "cd": a gap at 14-15 after the first row, the empty row is its
        // length word at 16 alone, "cd" at 24-26, end 27.
        {{{'a', 0}, {}, {'c', 'd', 0}},
         Image().U8(0xE3).PadTo(4).Le32(3).Le32(2).Text("a").U8(0).PadTo(16).Le32(0).Le32(3).Text("cd").U8(0).bytes},
    };
    for (const Case& c : cases) {
        CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE item;
        SetRows<char>(item, c.rows);
        const Bytes written = WriteRowsAt(item, 0, false);
        // Gap bytes keep what the stream held (0xEE on both sides).
        EXPECT_EQ(written, c.image);

        Bytes image = c.image;
        CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE back;
        EXPECT_EQ(ReadRowsAt(back, image, 0, false), static_cast<std::int32_t>(image.size()));
        EXPECT_TRUE(back.IsEqual(item));
        EXPECT_EQ(back.GetStringCount(), static_cast<std::int32_t>(c.rows.size()));
        EXPECT_EQ(back.GetStringLength(0), static_cast<std::int32_t>(c.rows[0].size()) - 1);
        CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE skipped;
        EXPECT_EQ(ReadRowsAt(skipped, image, 0, false, true), static_cast<std::int32_t>(image.size()));
    }
}

TEST(KWRowItem, F64RowsAlignToEightAndAnEmptyRowStillPassesTheGap) {
    // Code at 3: count at 4, row 0 length at 8 and elements at 16; the empty row 1 has its length
    // at 32 and passes the gap to 40; row 2 has its length at 40 and its element at 48.
    CL_ITEM_F64x2_ARRAY_VARIABLE item;
    SetRows<double>(item, {{1.5, -2.0}, {}, {4.0}});
    std::uint64_t bits[3];
    const double values[3] = {1.5, -2.0, 4.0};
    std::memcpy(bits, values, sizeof bits);
    Image img;
    img.PadTo(3).U8(0x63).Le32(3).Le32(2).PadTo(16).Le64(bits[0]).Le64(bits[1]).Le32(0).PadTo(40).Le32(1).PadTo(48).Le64(bits[2]);
    const Bytes written = WriteRowsAt(item, 3, false);
    EXPECT_EQ(written, img.bytes);
    CL_ITEM_F64x2_ARRAY_VARIABLE back;
    EXPECT_EQ(ReadRowsAt(back, img.bytes, 3, false), 56);
    EXPECT_TRUE(back.IsEqual(item));
    EXPECT_EQ(*back.GetTable().GetElement(2, 0), 4.0);
    EXPECT_EQ(ReadRowsAt(back, img.bytes, 3, false, true), 56);
}

TEST(KWRowItem, VectorRowsOfAnyLengthAreReadHeldAndWrittenAsTheyAre) {
    // An F32x3 array whose rows hold 3, 1 and 5 elements.
    Image img;
    img.U8(0x66).PadTo(4).Le32(3).Le32(3).Le32(0x3F800000).Le32(0x40000000).Le32(0x40400000).Le32(1).Le32(0x40800000).Le32(5);
    for (int i = 0; i < 5; ++i) img.Le32(0x41000000u + static_cast<std::uint32_t>(i));
    CL_ITEM_F32x3_ARRAY_VARIABLE item;
    ASSERT_EQ(ReadRowsAt(item, img.bytes, 0, false), static_cast<std::int32_t>(img.Size()));
    const CArray2D<float>& table = item.GetTable();
    ASSERT_EQ(table.GetRowCount(), 3);
    EXPECT_EQ(table.GetRowLength(0), 3);
    EXPECT_EQ(table.GetRowLength(1), 1);
    EXPECT_EQ(table.GetRowLength(2), 5);
    EXPECT_EQ(*table.GetElement(1, 0), 4.0f);
    EXPECT_EQ(item.GetDataSize(), 36);
    EXPECT_EQ(WriteRowsAt(item, 0, false), img.bytes);
}

TEST(KWRowItem, SwapReversesCountsLengthsAndWideElementsButNeverBytes) {
    CL_ITEM_U16x2_ARRAY_FIXED shorts;
    SetRows<unsigned short>(shorts, {{0x0102, 0x0304}, {0x0506}});
    EXPECT_EQ(WriteRowsAt(shorts, 3, true),
              Image().PadTo(3).U8(0x74).Be32(2).Be32(2).Be16(0x0102).Be16(0x0304).Be32(1).Be16(0x0506).bytes);
    CL_ITEM_S32x3_ARRAY_VARIABLE ints;
    SetRows<int>(ints, {{1, -2}});
    EXPECT_EQ(WriteRowsAt(ints, 3, true), Image().PadTo(3).U8(0x88).Be32(1).Be32(2).Be32(1).Be32(0xFFFFFFFE).bytes);
    CL_ITEM_F64x4_ARRAY_FIXED doubles;
    SetRows<double>(doubles, {{1.0}});
    EXPECT_EQ(WriteRowsAt(doubles, 3, true), Image().PadTo(3).U8(0x69).Be32(1).Be32(1).PadTo(16).Be64(0x3FF0000000000000ull).bytes);
    CL_ITEM_BINARY_VARIABLE_ARRAY_FIXED bytes;
    SetRows<unsigned char>(bytes, {{1, 2, 0}});
    EXPECT_EQ(WriteRowsAt(bytes, 3, true), Image().PadTo(3).U8(0xD1).Be32(1).Be32(3).U8(1).U8(2).U8(0).bytes);

    // Read back swapped, every kind above is equal to what was written.
    for (CItem* item : {static_cast<CItem*>(&shorts), static_cast<CItem*>(&ints), static_cast<CItem*>(&doubles),
                        static_cast<CItem*>(&bytes)}) {
        Bytes image = WriteRowsAt(*item, 3, true);
        std::unique_ptr<CItem> back(item->CreateNew());
        EXPECT_EQ(ReadRowsAt(*back, image, 3, true), static_cast<std::int32_t>(image.size()));
        EXPECT_TRUE(back->IsEqual(*item)) << int(item->GetType());
    }
}

TEST(KWRowItem, SkipKnowsTheRowLengthsAndTheSizeWithoutStorage) {
    Image img;
    img.U8(0xD2).PadTo(4).Le32(3).Le32(4).Text("abc").U8(0).Le32(0).Le32(1).U8(0);
    CL_ITEM_TEXT_FIXED_ARRAY_FIXED read, skipped;
    ASSERT_EQ(ReadRowsAt(read, img.bytes, 0, false), 25);
    ASSERT_EQ(ReadRowsAt(skipped, img.bytes, 0, false, true), 25);
    EXPECT_EQ(read.GetDataSize(), 6);
    EXPECT_EQ(skipped.GetDataSize(), 6);
    EXPECT_TRUE(read.IsLoaded());
    EXPECT_FALSE(skipped.IsLoaded());
    EXPECT_EQ(skipped.GetStringLength(0), 3);
    EXPECT_EQ(skipped.GetStringLength(1), 0);
    for (std::int32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(skipped.GetTable().GetRowLength(row), read.GetTable().GetRowLength(row));
        EXPECT_EQ(skipped.GetTable().GetRow(row), nullptr);
    }
    // Vector arrays count every element at its width.
    CL_ITEM_U16x3_ARRAY_FIXED shorts;
    SetRows<unsigned short>(shorts, {{1, 2, 3}, {}, {4}});
    EXPECT_EQ(shorts.GetDataSize(), 8);

    // Unload releases the rows and keeps the lengths; Clear leaves no row.
    read.Unload(true);
    EXPECT_FALSE(read.IsLoaded());
    EXPECT_EQ(read.GetDataSize(), 6);
    EXPECT_EQ(read.GetTable().GetRow(0), nullptr);
    read.Clear();
    EXPECT_TRUE(read.IsLoaded());
    EXPECT_EQ(read.GetTable().GetRowCount(), 0);
}

TEST(KWRowItem, EqualityComparesKindLengthsStorageAndElementsAsNumbers) {
    Bytes img = Image().U8(0x62).PadTo(4).Le32(2).Le32(2).Le32(0x3F800000).Le32(0).Le32(0).bytes;
    CL_ITEM_F32x2_ARRAY_VARIABLE loaded, released, releasedToo;
    ASSERT_GT(ReadRowsAt(loaded, img, 0, false), 0);
    ASSERT_GT(ReadRowsAt(released, img, 0, false, true), 0);
    ASSERT_GT(ReadRowsAt(releasedToo, img, 0, false, true), 0);
    EXPECT_TRUE(released.IsEqual(releasedToo));
    EXPECT_FALSE(released.IsEqual(loaded));
    EXPECT_FALSE(loaded.IsEqual(released));

    // A copy equals its source, the empty row included, though only the read row has a block.
    std::unique_ptr<CItem> copy(loaded.Clone());
    EXPECT_TRUE(copy->IsEqual(loaded));
    EXPECT_TRUE(loaded.IsEqual(*copy));

    // Kinds, lengths and values.
    CL_ITEM_F32x2_ARRAY_FIXED otherKind;
    otherKind.CopyFrom(loaded);
    EXPECT_FALSE(otherKind.IsEqual(loaded));
    CL_ITEM_F32x2_ARRAY_VARIABLE a, b;
    SetRows<float>(a, {{0.0f, 1.0f}});
    SetRows<float>(b, {{-0.0f, 1.0f}});
    EXPECT_TRUE(a.IsEqual(b));
    SetRows<float>(b, {{0.0f, 1.0f, 2.0f}});
    EXPECT_FALSE(a.IsEqual(b));
    SetRows<float>(b, {{0.0f, 1.0f}, {}});
    EXPECT_FALSE(a.IsEqual(b));
    SetRows<float>(a, {{std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_FALSE(a.IsEqual(a));
}

TEST(KWRowItem, CountsAndLengthsBeyondTheStreamAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"huge row count", Image().U8(0x63).PadTo(4).Le32(0x7FFFFFF0).Le32(0).Le32(0).bytes},
        {"negative row count", Image().U8(0xE3).PadTo(4).Le32(0xFFFFFFFF).Le32(0).bytes},
        {"row count one past the length words", Image().U8(0xE3).PadTo(4).Le32(3).Le32(0).Le32(0).bytes},
        {"huge row length", Image().U8(0x69).PadTo(4).Le32(1).Le32(0x10000000).Fill(16, 0).bytes},
        {"negative row length", Image().U8(0x98).PadTo(4).Le32(1).Le32(0x80000000).Fill(16, 0).bytes},
        {"second row past the end", Image().U8(0xD0).PadTo(4).Le32(2).Le32(1).U8(0).PadTo(16).Le32(9).Fill(8, 1).bytes},
        {"swapped huge length", Image().U8(0x7A).PadTo(4).Be32(1).Be32(0x40000000).Fill(8, 0).bytes},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        std::unique_ptr<CItem> item(CreateItem(bytes[0]));
        ASSERT_NE(item, nullptr) << c.what;
        const bool swap = c.bytes[0] == 0x7A;
        {
            KWTestSupport::AllocationWatch watch;
            EXPECT_EQ(ReadRowsAt(*item, bytes, 0, swap), -1) << c.what;
            EXPECT_LT(KWTestSupport::AllocationWatch::largest, 128u) << c.what;
        }
        EXPECT_EQ(ReadRowsAt(*item, bytes, 0, swap, true), -1) << c.what;
    }
}

TEST(KWRowItem, AReleasedItemRefusesToBeWrittenAndCopiesAsReleased) {
    Bytes img = Image().U8(0xE1).PadTo(4).Le32(2).Le32(3).Text("ab").U8(0).PadTo(16).Le32(0).bytes;
    CL_ITEM_BINARY_VARIABLE_ARRAY_VARIABLE item;
    ASSERT_EQ(ReadRowsAt(item, img, 0, false, true), 20);
    OutputBuffer out(64);
    EXPECT_FALSE(item.Write(out.stream, false));
    EXPECT_EQ(out.stream.Tell(), 0);

    // The copy keeps the lengths without storage and is released too.
    std::unique_ptr<CItem> copy(item.Clone());
    auto* rows = dynamic_cast<CL_ITEM_BINARY_VARIABLE_ARRAY_VARIABLE*>(copy.get());
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(rows->IsLoaded());
    EXPECT_EQ(rows->GetTable().GetRowLength(0), 3);
    EXPECT_EQ(rows->GetTable().GetRow(0), nullptr);
    EXPECT_TRUE(rows->IsEqual(item));
    EXPECT_FALSE(rows->Write(out.stream, false));

    // A released item whose rows are all empty has nothing missing and writes.
    CL_ITEM_BINARY_VARIABLE_ARRAY_VARIABLE empties;
    SetRows<unsigned char>(empties, {{}, {}});
    empties.Unload(true);
    EXPECT_TRUE(empties.Write(out.stream, false));

    // Loaded again, it writes as read.
    ASSERT_EQ(ReadRowsAt(item, img, 0, false), 20);
    OutputBuffer again(64, 0xEE);
    ASSERT_TRUE(again.stream.Seek(1, CStream::kSeekSet));
    ASSERT_TRUE(item.Write(again.stream, false));
    const Bytes written = again.Written();
    EXPECT_EQ(Bytes(written.begin() + 1, written.end()), Bytes(img.begin() + 1, img.end()));
}

TEST(KWRowTable, RowsGrowByExactNeedAndShrinkInPlace) {
    CArray2D<int> table;
    table.AddRows(2);
    EXPECT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetRow(1), nullptr);
    const int values[4] = {1, 2, 3, 4};
    table.SetRow(0, values, 4);
    EXPECT_EQ(table.GetRowCapacity(0), 4);
    int* storage = table.GetRow(0);
    // Shrinking keeps the block; growing within the capacity too.
    table.SetRowLength(0, 2);
    table.SetRowLength(0, 3);
    EXPECT_EQ(table.GetRow(0), storage);
    EXPECT_EQ(table.GetRowLength(0), 3);
    // Growing past it moves the elements to a block of exactly the new length.
    table.SetRowLength(0, 5);
    EXPECT_EQ(table.GetRowCapacity(0), 5);
    EXPECT_EQ(*table.GetElement(0, 2), 3);
    // A row without storage grows from nothing.
    table.SetRowLength(1, 3);
    EXPECT_EQ(table.GetRowCapacity(1), 3);
    // Adding rows keeps the rows there are.
    table.AddRows(1);
    EXPECT_EQ(*table.GetElement(0, 1), 2);
    EXPECT_EQ(table.GetRow(2), nullptr);

    CArray2D<int> copy;
    copy.AddRows(5);
    copy.SetRow(4, values, 1);
    copy.AssignFrom(table);
    EXPECT_TRUE(copy == table);
    EXPECT_EQ(copy.GetRowCount(), 3);
    table.RemoveAllRows();
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_FALSE(copy == table);
}
