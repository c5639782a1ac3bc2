// Reads a stored parameter block from the input (after a 4-byte prefix that seeds the evaluation
// times) as an effect file's reader would: the check, the copy on a capped heap and the
// relocation, and also the in-place load. An accepted block then has every relocated record
// evaluated at one time, at four times and as a maximum. Nothing reads outside the block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "Fixtures/CappedAllocator.h"

namespace FFXParamBlockFuzzDetail {

using namespace FFX;

zk_float32 TimeFrom(zk_uint32* seed) {
    const zk_float32 r = FXRandomFraction(seed);
    // Mostly ordinary times, now and then a huge or negative one.
    return (*seed & 0x700u) == 0 ? (r - 0.5f) * 1e9f : (r - 0.25f) * 20.0f;
}

void EvaluateAll(FXParamBlock* block, zk_uint32 seed) {
    // A runtime record may itself be scaled by a runtime value: each reads the values so far.
    std::vector<zk_float32> runtime(block->runtimeCount, 1.0f);
    volatile zk_float32 sink = 0.0f;
    for (zk_uint32 k = 0; k < block->runtimeCount; ++k) {
        zk_uint32 state = seed + k;
        runtime[k] = FXEvaluateParam(&block->RuntimeRecords()[k], TimeFrom(&seed), runtime.data(), &state);
    }
    std::vector<const FXParamRecord*> records;
    for (zk_uint32 k = 0; k < block->runtimeCount; ++k) records.push_back(&block->RuntimeRecords()[k]);
    zk_uint32 count = 0;
    const zk_uint16* slots = FXParamBlock::GetRecordSlots(block->type, &count);
    for (zk_uint32 i = 0; i < count; ++i) records.push_back(block->RecordAt(slots[i]));
    const zk_float32* values = runtime.empty() ? nullptr : runtime.data();
    for (const FXParamRecord* record : records) {
        zk_uint32 state = seed;
        sink = sink + FXEvaluateParam(record, TimeFrom(&seed), values, &state);
        alignas(16) zk_uint32 states[4] = {seed, seed ^ 1u, seed ^ 2u, seed ^ 3u};
        const __m128 times = _mm_setr_ps(TimeFrom(&seed), TimeFrom(&seed), TimeFrom(&seed), TimeFrom(&seed));
        alignas(16) zk_float32 out[4];
        _mm_store_ps(out, FXEvaluateParam4(record, times, values, states));
        sink = sink + out[0] + FXGetParamMaximum(record, values);
    }
    (void)sink;
}

}  // namespace FFXParamBlockFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXParamBlockFuzzDetail;
    if (size < 4 || size > (1u << 20)) return 0;
    zk_uint32 seed;
    std::memcpy(&seed, data, 4);
    seed |= 1u;
    const std::uint8_t* bytes = data + 4;
    const zk_uint32 count = static_cast<zk_uint32>(size - 4);

    ZKTest::CappedAllocator heap;
    FXParamBlockStatus status = FXParamBlockStatus::kOk;
    FXParamBlock* block = FXParamBlock::Read(bytes, count, &heap, &status);
    if (status == FXParamBlockStatus::kOk) {
        EvaluateAll(block, seed);
        FXParamBlock::Free(block, &heap);
    }
    (void)FXParamBlockStatusText(status);

    // The reader's own path: the bytes already in block storage, checked and relocated in place.
    if (count >= FXParamBlock::kHeaderSize) {
        auto* inPlace = static_cast<FXParamBlock*>(heap.AllocateAligned(count, FXParamBlock::kAlignment));
        if (inPlace != nullptr) {
            std::memcpy(inPlace, bytes, count);
            if (FXParamBlock::Load(inPlace, count) == FXParamBlockStatus::kOk) EvaluateAll(inPlace, seed ^ 0x5555u);
            heap.Free(inPlace);
        }
    }
    return 0;
}
