#include "Fixtures/KWChunkSamples.h"

#include <memory>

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
        child->SetBigEndian(i == 1);
        auto* u16 = new CL_ITEM_U16;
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
        for (int i = 0; i < elements; ++i) item->SetAt(i, static_cast<float>(i) * 0.5f + static_cast<float>(a));
        inner->AppendItem(item);
    }
    holder->SetChunkAt(0, inner);
    root->AppendItem(holder);
    return root;
}

std::vector<std::uint8_t> WriteKWChunk(KWLibBin::CChunk& chunk) {
    std::vector<std::uint8_t> buffer(1 << 16, 0);
    for (;;) {
        CMemoryStream stream(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        if (chunk.Write(stream)) {
            buffer.resize(static_cast<std::size_t>(chunk.GetEndPosition()));
            return buffer;
        }
        buffer.assign(buffer.size() * 2, 0);
    }
}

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
    CChunk empty(7);
    seeds.emplace_back("empty.bin", WriteKWChunk(empty));
    CChunk emptyArray(8);
    emptyArray.SetBigEndian(true);
    emptyArray.AppendItem(new CL_ITEM_ANYCHUNK);
    seeds.emplace_back("empty-array.bin", WriteKWChunk(emptyArray));
    return seeds;
}

}  // namespace ZKTest
