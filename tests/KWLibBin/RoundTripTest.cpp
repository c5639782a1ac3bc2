// Every item kind written and read back at every position modulo 8 and in both byte orders, alone
// and gathered in one chunk tree, through memory and through a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "KWLibBin/CArray2DItem.h"
#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CFileStream.h"
#include "KWLibBin/CGenericItem.h"
#include "KWLibBin/ItemFactory.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using KWTestSupport::OutputBuffer;

namespace KWRoundTripTest {

template <class T>
T ValueFor(int k) {
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(k * 1.25 - 3.0);
    else
        return static_cast<T>(static_cast<std::uint32_t>(k) * 0x01020304u + 0x7Fu);
}

template <class T>
bool FillArray(CItem* item, int seed) {
    auto* array = dynamic_cast<CArrayItem<T>*>(item);
    if (!array) return false;
    array->Resize(3 + seed % 4);
    for (std::int32_t i = 0; i < array->GetCount(); ++i) array->SetAt(i, ValueFor<T>(i + seed));
    return true;
}

template <class T>
bool FillScalar(CItem* item, int seed) {
    auto* scalar = dynamic_cast<CGenericItem<T>*>(item);
    if (!scalar) return false;
    scalar->value = ValueFor<T>(seed);
    return true;
}

template <class T, int N>
bool FillVector(CItem* item, int seed) {
    auto* vector = dynamic_cast<CPackedItem<T, N>*>(item);
    if (!vector) return false;
    for (int i = 0; i < N; ++i) vector->elements[i] = ValueFor<T>(i + seed);
    return true;
}

template <class T>
bool FillAnyVector(CItem* item, int seed) {
    return FillVector<T, 2>(item, seed) || FillVector<T, 3>(item, seed) || FillVector<T, 4>(item, seed) ||
           FillVector<T, 8>(item, seed) || FillVector<T, 16>(item, seed);
}

// Rows of uneven lengths with an empty one among them, so every gap of the layout occurs.
template <class T>
bool FillRows(CItem* item, int seed) {
    auto* rows = dynamic_cast<CArray2DItem<T>*>(item);
    if (!rows) return false;
    CArray2D<T>& table = rows->GetTable();
    table.ResetRows(4);
    for (std::int32_t row = 0; row < 4; ++row) {
        const std::int32_t length = row == 2 ? 0 : 1 + (seed + row) % 5;
        table.SetRowLength(row, length);
        for (std::int32_t i = 0; i < length; ++i) *table.GetElement(row, i) = ValueFor<T>(seed + row * 7 + i);
    }
    return true;
}

template <class T>
bool FillOfType(CItem* item, int seed) {
    return FillArray<T>(item, seed) || FillScalar<T>(item, seed) || FillAnyVector<T>(item, seed) ||
           FillRows<T>(item, seed);
}

CChunk* NestedChunk(bool big, int seed);

// Gives the item a value that is not its empty default.
void Fill(CItem* item, int seed) {
    if (auto* chunkItem = dynamic_cast<CChunkItem*>(item)) {
        chunkItem->SetChunk(NestedChunk(seed % 2 == 0, seed));
        return;
    }
    if (auto* array = dynamic_cast<CChunkArrayItem*>(item)) {
        array->ResetCount(2);
        array->SetChunkAt(0, NestedChunk(true, seed));
        array->SetChunkAt(1, NestedChunk(false, seed + 1));
        return;
    }
    const bool filled = FillOfType<unsigned char>(item, seed) || FillOfType<signed char>(item, seed) ||
                        FillOfType<char>(item, seed) || FillOfType<unsigned short>(item, seed) ||
                        FillOfType<short>(item, seed) || FillOfType<unsigned int>(item, seed) ||
                        FillOfType<int>(item, seed) || FillOfType<float>(item, seed) ||
                        FillOfType<double>(item, seed);
    ASSERT_TRUE(filled) << int(item->GetType());
}

CChunk* NestedChunk(bool big, int seed) {
    CChunk* chunk = new CChunk(0x100 + seed);
    chunk->SetBigEndian(big);
    for (std::uint32_t code : {0x4Bu, 0xA3u, 0x10u, 0xC3u}) {
        CItem* item = CreateItem(code);
        Fill(item, seed + static_cast<int>(code));
        chunk->AppendItem(item);
    }
    return chunk;
}

std::vector<std::uint32_t> AllCodes() {
    std::vector<std::uint32_t> codes;
    for (std::uint32_t code = 0; code < 256; ++code) {
        std::unique_ptr<CItem> item(CreateItem(code));
        if (item) codes.push_back(code);
    }
    return codes;
}

}  // namespace KWRoundTripTest

using namespace KWRoundTripTest;

TEST(KWRoundTrip, EveryKindAtEveryPositionModulo8InBothOrders) {
    for (std::uint32_t code : AllCodes()) {
        std::unique_ptr<CItem> item(CreateItem(code));
        Fill(item.get(), static_cast<int>(code));
        for (std::int32_t position = 8; position < 16; ++position) {
            for (bool swap : {false, true}) {
                OutputBuffer out(4096);
                ASSERT_TRUE(out.stream.Seek(position, CStream::kSeekSet));
                ASSERT_TRUE(item->WriteWithType(out.stream, swap)) << code;
                const std::int32_t end = out.stream.Tell();
                KWTestSupport::Bytes image = out.Written();
                CMemoryStream in(image.data(), static_cast<std::int32_t>(image.size()));
                ASSERT_TRUE(in.Seek(position, CStream::kSeekSet));
                std::uint8_t readCode = 0;
                ASSERT_EQ(in.Read(&readCode, 1), 1);
                ASSERT_EQ(readCode, code);
                std::unique_ptr<CItem> back(CreateItem(readCode));
                CChunk holder;
                ASSERT_TRUE(back->Read(in, &holder, swap)) << code << " at " << position << " swap " << swap;
                EXPECT_EQ(in.Tell(), end) << code << " at " << position;
                EXPECT_TRUE(back->IsEqual(*item)) << code << " at " << position << " swap " << swap;
                // Skip passes over exactly the same bytes.
                ASSERT_TRUE(in.Seek(position + 1, CStream::kSeekSet));
                ASSERT_TRUE(back->Skip(in, &holder, swap)) << code;
                EXPECT_EQ(in.Tell(), end) << code << " at " << position;
            }
        }
    }
}

TEST(KWRoundTrip, ChunkOfEveryKindInBothOrdersThroughMemoryAndFile) {
    for (bool big : {false, true}) {
        CChunk chunk(0xC0DE);
        chunk.SetBigEndian(big);
        int seed = 0;
        for (std::uint32_t code : AllCodes()) {
            CItem* item = CreateItem(code);
            Fill(item, ++seed);
            chunk.AppendItem(item);
        }
        OutputBuffer out(1 << 16);
        ASSERT_TRUE(out.stream.Seek(4, CStream::kSeekSet));
        ASSERT_TRUE(chunk.Write(out.stream));
        KWTestSupport::Bytes image = out.Written();
        CMemoryStream in(image.data(), static_cast<std::int32_t>(image.size()));
        ASSERT_TRUE(in.Seek(4, CStream::kSeekSet));
        CChunk back;
        ASSERT_TRUE(back.Read(in)) << big;
        EXPECT_EQ(in.Tell(), static_cast<std::int32_t>(image.size()));
        EXPECT_TRUE(back.IsEqual(chunk)) << big;
        EXPECT_EQ(back.IsBigEndian(), big);

        // The same through a file, with a cache smaller than the chunk.
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("kwlibbin-roundtrip-" + std::to_string(::getpid()) + ".bin"))
                                     .string();
        {
            CFileStream file(512);
            ASSERT_TRUE(file.Create(path.c_str()));
            ASSERT_TRUE(chunk.Write(file));
            file.Close();
        }
        CFileStream file(512);
        ASSERT_TRUE(file.OpenForUpdate(path.c_str()));
        CChunk fromFile;
        EXPECT_TRUE(fromFile.Read(file));
        EXPECT_TRUE(fromFile.IsEqual(chunk));
        file.Close();
        std::filesystem::remove(path);
    }
}
