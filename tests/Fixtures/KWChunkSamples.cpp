/*
 * Builds chunk trees in memory and turns them into bytes with the library's own writer. The Build
 * functions allocate a root, fill items and append them, and hand back the root, which the caller
 * must delete. The two write functions run a tree through a memory stream over a vector, one
 * growing the vector until the tree fits, the other trying a given capacity once. The seed
 * function joins both halves and frees each built tree after its bytes are taken.
 */
#include "Fixtures/KWChunkSamples.h"

#include <cstring>
#include <memory>

#include "KWLibBin/CArray2DItem.h"
#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CGenericItem.h"

namespace ZKTest {

using namespace KWLibBin;

KWLibBin::CChunk* BuildKWSampleChunk(bool bigEndian) {
    CChunk* root = new CChunk(0x524F4F54);
    root->SetBigEndian(bigEndian);
    auto* text = new CL_ITEM_TEXT_VARIABLE;
    // The length 11 counts the characters without the closing zero, unlike the text rows of
    // BuildKWRowChunk, which count it.
    text->Assign("sample\\text", 11);
    root->AppendItem(text);
    auto* ints = new CL_ITEM_S32_ARRAY_VARIABLE;
    const int values[4] = {1, -2, 300000, -400000};
    ints->Assign(values, 4);
    root->AppendItem(ints);
    auto* doubles = new CL_ITEM_F64_ARRAY_FIXED;
    const double reals[2] = {0.5, -1e10};
    doubles->Assign(reals, 2);
    root->AppendItem(doubles);
    auto* u8 = new CL_ITEM_U8;
    u8->value = 0xA5;
    root->AppendItem(u8);
    auto* f64 = new CL_ITEM_F64;
    f64->value = 3.25;
    root->AppendItem(f64);
    auto* vector = new CL_ITEM_S16x3;
    vector->elements[0] = 1, vector->elements[1] = -1, vector->elements[2] = 0x1234;
    root->AppendItem(vector);
    auto* nestedItem = new CL_ITEM_CHUNK;
    CChunk* nested = new CChunk(0x4E455354);
    // The nested chunk takes the opposite order of its root, so either variant of the sample
    // switches byte order in the middle of the stream.
    nested->SetBigEndian(!bigEndian);
    auto* bytes = new CL_ITEM_U8_ARRAY_FIXED;
    const unsigned char raw[5] = {9, 8, 7, 6, 5};
    bytes->Assign(raw, 5);
    nested->AppendItem(bytes);
    nestedItem->SetChunk(nested);
    root->AppendItem(nestedItem);
    auto* array = new CL_ITEM_CHUNK_ARRAY_VARIABLE;
    array->ResetCount(2);
    for (int i = 0; i < 2; ++i) {
        CChunk* child = new CChunk(0x43480000u + static_cast<std::uint32_t>(i));
        // The children's orders do not depend on the root's: child 0 is little-endian and child 1
        // big-endian in both variants.
        child->SetBigEndian(i == 1);
        auto* u16 = new CL_ITEM_U16;
        // Gives 0x1111 and 0x2222, which have the same bytes in either order; it is the floats
        // below that make a child's byte order visible.
        u16->value = static_cast<unsigned short>(0x1111 * (i + 1));
        child->AppendItem(u16);
        auto* floats = new CL_ITEM_F32_ARRAY_VARIABLE;
        const float f[3] = {1.0f, 2.0f, 3.0f + static_cast<float>(i)};
        floats->Assign(f, 3);
        child->AppendItem(floats);
        array->SetChunkAt(i, child);
    }
    root->AppendItem(array);
    return root;
}

KWLibBin::CChunk* BuildKWLargeArrayChunk(bool bigEndian, int arrays, int elements) {
    CChunk* root = new CChunk(1);
    root->SetBigEndian(bigEndian);
    auto* holder = new CL_ITEM_CHUNK_ARRAY_VARIABLE;
    holder->ResetCount(1);
    CChunk* inner = new CChunk(2);
    inner->SetBigEndian(bigEndian);
    for (int a = 0; a < arrays; ++a) {
        auto* item = new CL_ITEM_F32_ARRAY_VARIABLE;
        item->Resize(elements);
        // The values differ by array as well as by index: element 3 of array 2 is 1.5 + 2 = 3.5.
        for (int i = 0; i < elements; ++i) item->SetAt(i, static_cast<float>(i) * 0.5f + static_cast<float>(a));
        inner->AppendItem(item);
    }
    holder->SetChunkAt(0, inner);
    root->AppendItem(holder);
    return root;
}

KWLibBin::CChunk* BuildKWRowChunk(bool bigEndian) {
    CChunk* root = new CChunk(0x524F5753);
    root->SetBigEndian(bigEndian);
    auto* texts = new CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE;
    const char* words[3] = {"first", "", "third\\row"};
    texts->GetTable().ResetRows(3);
    for (std::int32_t i = 0; i < 3; ++i) {
        // A row that has text is stored with its closing zero, so "first" has length 6 and
        // "third\\row" length 10.
        const std::int32_t n = static_cast<std::int32_t>(std::strlen(words[i]));
        // The middle row is empty: no zero, length 0.
        texts->GetTable().SetRow(i, words[i], n > 0 ? n + 1 : 0);
    }
    root->AppendItem(texts);
    auto* points = new CL_ITEM_F64x3_ARRAY_FIXED;
    const double p0[3] = {1.0, -2.5, 1e-3}, p1[2] = {7.0, 8.0};
    // Three rows are made but row 1 is not set, and row 2 gets two values where the vector has
    // three. This covers an empty row and one shorter than its vector.
    points->GetTable().ResetRows(3);
    points->GetTable().SetRow(0, p0, 3);
    points->GetTable().SetRow(2, p1, 2);
    root->AppendItem(points);
    auto* pairs = new CL_ITEM_U16x2_ARRAY_VARIABLE;
    const unsigned short q[4] = {1, 0x0203, 0xFFFF, 4};
    pairs->GetTable().ResetRows(2);
    pairs->GetTable().SetRow(0, q, 2);
    pairs->GetTable().SetRow(1, q + 2, 2);
    root->AppendItem(pairs);
    auto* bytes = new CL_ITEM_BINARY_FIXED_ARRAY_FIXED;
    // The length is passed as 3, so the two zeros at the end belong to the row.
    const unsigned char raw[3] = {0xFF, 0x00, 0x00};
    bytes->GetTable().ResetRows(1);
    bytes->GetTable().SetRow(0, raw, 3);
    root->AppendItem(bytes);
    auto* quads = new CL_ITEM_S8x4_ARRAY_VARIABLE;
    const signed char s[4] = {-1, 2, -3, 4};
    quads->GetTable().ResetRows(1);
    quads->GetTable().SetRow(0, s, 4);
    root->AppendItem(quads);
    return root;
}

// Starts with 64 KiB and doubles after each failed write: a tree of 100,000 bytes fails at 65,536
// and fits at 131,072. A failure is taken as lack of room, and a successful write is the way out
// of the loop.
std::vector<std::uint8_t> WriteKWChunk(KWLibBin::CChunk& chunk) {
    std::vector<std::uint8_t> buffer(1 << 16, 0);
    for (;;) {
        // The stream is made anew for each try because the assign below can move the buffer, and
        // the next write has to begin at position 0 again.
        CMemoryStream stream(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        if (chunk.Write(stream)) {
            // As the chunk starts at 0, its end position is also its length; the unused tail is
            // cut off.
            buffer.resize(static_cast<std::size_t>(chunk.GetEndPosition()));
            return buffer;
        }
        buffer.assign(buffer.size() * 2, 0);
    }
}

// Makes a single attempt, so a caller can time or test a write without the growing. The capacity
// has to fit a signed 32-bit number, the size type given to the stream.
std::vector<std::uint8_t> WriteKWChunkInto(KWLibBin::CChunk& chunk, std::size_t capacity) {
    std::vector<std::uint8_t> buffer(capacity, 0);
    CMemoryStream stream(buffer.data(), static_cast<std::int32_t>(capacity));
    if (!chunk.Write(stream)) return {};
    buffer.resize(static_cast<std::size_t>(stream.Tell()));
    return buffer;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> KWChunkSeedImages() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    for (bool big : {false, true}) {
        std::unique_ptr<CChunk> sample(BuildKWSampleChunk(big));
        seeds.emplace_back(big ? "sample-big.bin" : "sample-little.bin", WriteKWChunk(*sample));
    }
    for (bool big : {false, true}) {
        std::unique_ptr<CChunk> rows(BuildKWRowChunk(big));
        seeds.emplace_back(big ? "rows-big.bin" : "rows-little.bin", WriteKWChunk(*rows));
    }
    CChunk empty(7);
    seeds.emplace_back("empty.bin", WriteKWChunk(empty));
    CChunk emptyArray(8);
    emptyArray.SetBigEndian(true);
    // The item is appended without being given any chunk.
    emptyArray.AppendItem(new CL_ITEM_ANYCHUNK);
    seeds.emplace_back("empty-array.bin", WriteKWChunk(emptyArray));
    return seeds;
}

}  // namespace ZKTest
