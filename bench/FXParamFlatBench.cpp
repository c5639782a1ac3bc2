// 10⁴ flat conversions of a 20-parameter list as a block builder makes them: every record's data
// size and the runtime curves counted first, one allocation of the block, then every record and
// curve written. The list mixes key tables of every interpolation (8 keys), colour channels,
// runtime sequences with and without a multiplier, random wrappers and single bases, constants.
//
// Name: BM_FXParamFlat_ConvertList (items: list conversions per second).
#include <benchmark/benchmark.h>

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FXParamFlatBench {

using namespace FFX;

constexpr int kConversions = 10000;
constexpr int kKeys = 8;

// Builds a T with kKeys keys at times 0 to 7 and values 1 to 8, key 3 for instance holding 4 at
// time 3. T needs a nested Value type and a SetKeyCount that takes an allocator. The angles are
// set whatever the interpolation, so one template serves step, linear and cubic classes.
template <class T>
T* Keys() {
    auto* s = new T();
    s->SetKeyCount(kKeys, nullptr);
    for (int k = 0; k < kKeys; ++k) {
        s->SetKey(k, static_cast<zk_float32>(k), static_cast<typename T::Value>(k + 1));
        s->SetAngles(k, 0.5f, 1.0f);
    }
    return s;
}

// Separate from Keys because the colour class takes a bare key count and Vector4 values. Key k is
// the grey (k+1, k+1, k+1) with alpha 1.
FXRGBALinearSequenceParamReal* Colours() {
    auto* s = new FXRGBALinearSequenceParamReal();
    s->SetKeyCount(kKeys);
    for (int k = 0; k < kKeys; ++k) {
        const zk_float32 v = static_cast<zk_float32>(k + 1);
        s->SetKey(k, static_cast<zk_float32>(k), Vector4{v, v, v, 1.0f});
    }
    return s;
}

// Each round adds ten parameters, so the list holds 20. Nine of the ten give one record and the
// colour sequence gives four, which makes 13 records a round and 26 in all. Convert's result is
// checked against that number, so a change here must change the check too.
std::vector<FXParam*> MakeList() {
    std::vector<FXParam*> list;
    for (int round = 0; round < 2; ++round) {
        list.push_back(Keys<FXFloatSequenceParamReal>());
        list.push_back(Keys<FXFloatLinearSequenceParamReal>());
        list.push_back(Keys<FXFloatCubicCyclicSequenceParamReal>());
        list.push_back(Keys<FXIntLinearSequenceParamReal>());
        list.push_back(Colours());
        auto* runtime = Keys<FXFloatLinearSequenceParamRuntime>();
        runtime->SetRuntimeKey(3);
        // The multiplier hangs on the runtime sequence and is no list entry, so it adds nothing to
        // the record count. The same goes for the wrapper's base below.
        runtime->SetScale(Keys<FXFloatCubicSequenceParamReal>());
        list.push_back(runtime);
        list.push_back(Keys<FXTickLinearSequenceParamRuntime>());
        auto* wrapper = new FXFloatSequenceParamRandomSequenceBase();
        wrapper->Set(Keys<FXFloatLinearCyclicSequenceParamReal>(), 0.25f);
        list.push_back(wrapper);
        list.push_back(new FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f));
        list.push_back(new FXFloatParamReal(3.0f));
    }
    return list;
}

// Parameter type 9 is converted once per colour channel, each channel with a record of its own.
zk_int32 Channels(const FXParam* p) { return p->GetParamType() == 9 ? 4 : 1; }

// Adds a parameter's runtime curves to the counter and returns the bytes they take. A parameter
// that neither cast accepts returns 0 and leaves the counter as it was.
zk_uint32 CurveSize(const FXParam* p, zk_int32* counter) {
    if (const auto* f = CastParam<FXFloatSequenceParam>(p)) return f->GetRuntimeCurveDataSize(counter, 0);
    if (const auto* t = CastParam<FXTickSequenceParam>(p)) return t->GetRuntimeCurveDataSize(counter, 0);
    return 0;
}

// One conversion: sizes, one block, the writes; answers the records written.
int Convert(const std::vector<FXParam*>& list, ZKKR::ZKAllocator* heap) {
    zk_uint32 records = 0;
    zk_uint32 data = 0;
    zk_uint32 curveData = 0;
    zk_int32 curves = 0;
    for (const FXParam* p : list) {
        for (zk_int32 c = 0; c < Channels(p); ++c) {
            data += p->GetCurveDataSize(c);
            curveData += CurveSize(p, &curves);
            ++records;
        }
    }
    // The runtime keys take 4 bytes per curve, rounded up to a multiple of 8 so that the records
    // after them stay aligned. With 3 curves the keys get 8 * (4 / 2) = 16 bytes for 12 used, and
    // the curve data starts 24 bytes after recordsAt.
    const zk_uint32 recordsAt = FXParamBlock::kHeaderSize + 8 * ((static_cast<zk_uint32>(curves) + 1) / 2);
    const zk_uint32 curveAt = recordsAt + 8 * static_cast<zk_uint32>(curves);
    const zk_uint32 ownAt = curveAt + curveData;
    const zk_uint32 dataAt = ownAt + 8 * records;
    auto* bytes = static_cast<unsigned char*>(heap->AllocateAligned(dataAt + data, 16));
    if (bytes == nullptr) return 0;
    auto* block = reinterpret_cast<FXParamBlock*>(bytes);
    // The block stores byte offsets from its own start, not pointers.
    block->runtimeCount = static_cast<zk_uint32>(curves);
    block->runtimeKeys = FXParamBlock::kHeaderSize;
    block->runtimeRecords = recordsAt;
    // Both cursors and the counter are passed by address, so their positions carry over from one
    // WriteCurve to the next. The counter restarts at 0 for this second pass.
    zk_float32* curveCursor = reinterpret_cast<zk_float32*>(bytes + curveAt);
    zk_float32* dataCursor = reinterpret_cast<zk_float32*>(bytes + dataAt);
    zk_int32 counter = 0;
    int written = 0;
    zk_uint32 slot = 0;
    for (const FXParam* p : list) {
        for (zk_int32 c = 0; c < Channels(p); ++c) {
            // The slot advances even when WriteCurve returns false, so a record's place depends
            // only on its order in the list.
            auto* record = reinterpret_cast<FXParamRecord*>(bytes + ownAt + 8 * slot++);
            written += p->WriteCurve(block, record, &dataCursor, &curveCursor, &counter, c) ? 1 : 0;
        }
    }
    heap->Free(bytes);
    return written;
}

void BM_FXParamFlat_ConvertList(benchmark::State& state) {
    RegisterEffectLibraryModule();
    FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    {
        // The list lives in an inner scope, so its parameters are destroyed before
        // FXSystemShutdown.
        std::vector<FXParam*> list = MakeList();
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        // An untimed conversion checks the setup: 18 single records plus 2 colour lists of 4
        // channels make 26. A failed allocation would give 0 and stop here.
        ZKBench::Require(list.size() == 20 && Convert(list, heap) == 26, "26 records of the 20 parameters");
        for (auto _ : state) {
            int written = 0;
            for (int i = 0; i < kConversions; ++i) written += Convert(list, heap);
            benchmark::DoNotOptimize(written);
        }
        state.SetItemsProcessed(state.iterations() * kConversions);
        for (FXParam* p : list) {
            p->Clear();
            delete p;
        }
    }
    FXSystemShutdown();
}
BENCHMARK(BM_FXParamFlat_ConvertList)->Unit(benchmark::kMillisecond);

}  // namespace FXParamFlatBench
