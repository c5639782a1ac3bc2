// Reads a stored parameter block from the input (after a 4-byte prefix that seeds the evaluation
// times) as an effect file's reader would: the check, the copy on a capped heap and the
// relocation, and also the in-place load. An accepted block then has every relocated record
// evaluated at one time, at four times and as a maximum; an accepted billboard block (types 70
// and 71) is also drawn, as a file's block reaches the draw: a few updates of a small cluster,
// its vertices into a buffer of whole groups and both index lists; an accepted model block (types
// 61 and 108) is run through the framework's model classes. Nothing reads outside the block or
// writes outside the buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceMultiTextureBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "Fixtures/FXModelFuzzRun.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXClusterTestRecord.h"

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

template <class Appearance>
class DrawnAppearance : public Appearance {
public:
    using Appearance::Appearance;
    void Draw(void*, FXClusterDrawData*, const zk_float32*) override {}
};

// Three updates of a cluster of up to six particles, each followed by a draw.
template <class Appearance, class DrawFn>
void DrawWith(FXParamBlock* block, zk_uint32 seed, ZKKR::ZKAllocator* heap, DrawFn draw) {
    ZKTest::FXClusterTestRecord cluster(6, (seed & 2u) != 0);
    const FXClusterParamRecord life{2.0f, 1.0f, 0.5f, 0};
    cluster->params = &life;
    cluster->colour = seed;
    for (auto& s : cluster->scale) s = 1.0f;
    ZKTest::FXClusterTestRandom random(seed);
    DrawnAppearance<Appearance> appearance(block);
    if (!appearance.AllocateChannels(cluster.Get(), heap)) return;
    const zk_int32 v = appearance.GetVertexCount();
    zk_int32 indexCount = 0;
    FXParameterUtility::GetShapeIndices(v, &indexCount, nullptr);
    const std::vector<zk_float32> values(block->runtimeCount, 1.0f);
    const zk_float32* runtime = values.empty() ? nullptr : values.data();
    for (int round = 0; round < 3; ++round) {
        cluster->previousLocalTime = cluster->localTime;
        cluster->localTime += 0.25f;
        const zk_int32 free = cluster->capacity - cluster->count;
        const zk_int32 born = free < 2 ? free : 2;
        for (zk_int32 i = cluster->count; i < cluster->count + born; ++i) {
            cluster->arrays[FXClusterDrawData::kBirth][i] = cluster->localTime;
            cluster->arrays[FXClusterDrawData::kX][i] = TimeFrom(&seed);
            cluster->arrays[FXClusterDrawData::kZ][i] = TimeFrom(&seed);
            if (cluster->seeds != nullptr) cluster->seeds[i] = seed;
        }
        cluster->bounds = appearance.Update(cluster.Get(), runtime, born);
        cluster->count += born;
        const zk_int32 n = cluster->count;
        if (n == 0) continue;
        std::vector<unsigned char> vertices(static_cast<zk_size_t>((n + 3) / 4 * 4) * v * 48);
        draw(appearance, vertices.data(), cluster.Get(), runtime);
        std::vector<zk_uint16> indices(static_cast<zk_size_t>(n) * indexCount);
        appearance.BuildIndices(indices.data(), cluster.Get());
        appearance.BuildSortedIndices(indices.data(), cluster.Get(), Matrix44::Identity(), heap);
        for (const zk_uint16 index : indices)
            if (index >= n * v) std::abort();
    }
}

void DrawBillboard(FXParamBlock* block, zk_uint32 seed, ZKKR::ZKAllocator* heap) {
    if (block->type == FXClusterBillboardParams::kType) {
        const zk_float32 light[3] = {0.0f, 0.0f, -1.0f};
        const Vector4 colours[3] = {{0.2f, 0.2f, 0.2f, 0}, {0.1f, 0.1f, 0.1f, 0}, {1, 1, 1, 0}};
        DrawWith<FXClusterAppearance_Billboard>(
            block, seed, heap, [&](auto& a, void* out, FXClusterDrawData* d, const zk_float32* values) {
                a.BuildVertices(out, d, values, Matrix44::Identity(), light, colours);
            });
    } else if (block->type == FXMultiTextureBillboardParams::kType) {
        DrawWith<FXClusterAppearance_MultiTextureBillboard>(
            block, seed, heap, [](auto& a, void* out, FXClusterDrawData* d, const zk_float32* values) {
                a.BuildVertices(out, d, values, Matrix44::Identity());
            });
    }
}

}  // namespace FFXParamBlockFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXParamBlockFuzzDetail;
    // The draw's template and channels come from the calling thread's temporary heap.
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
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
        DrawBillboard(block, seed, &heap);
        ZKTest::FXModelFuzzRun::RunStored(block, &heap, seed);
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
