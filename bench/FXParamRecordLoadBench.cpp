// Loading 1000 effect parameter records, one by one, cycling over every parameter code the record
// reader reads (91 codes: all but the argument codes 37 to 39): literals, arrays and key lists of
// four entries, ids, references, random ranges, random variations over a four-key list (a tick
// variation over a runtime one, as no record holds a plain tick list) and runtime sequences of
// four keys. The records are saved once; each iteration loads every one through its own binary
// archive into FXSerializableParam, then destroys what was made (not timed).
//
// Name: BM_FXParamRecord_Load1000 (items: parameters loaded per second; counters: the blocks each
// load asks of the archive's heap (the serializer and its reader included, as each record is an
// archive of its own), and the blocks of the default heap that each loaded parameter holds: the
// parameter allocator's chunks and its blocks above the small-object sizes).
//
// Name: BM_FXParamList_Load1000 (items: parameters loaded per second): the same 1000 parameters
// as one parameter list in one archive, the effect, action and callback codes included (each with
// an argument list of one integer), read through FXSerializableParamList and converted; counters
// as above, per parameter of the list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "BenchCheck.h"
#include "BenchCountingHeap.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/BinaryArchiveIO.h"

namespace FXParamRecordLoadBench {

using namespace FFX;

constexpr int kParams = 1000;
constexpr int kKeys = 4;

using ZKBench::CountingHeap;

// A linear key list of the family of a random variation T, with kKeys keys.
template <class T>
FXParam* BaseOf() {
    FXParam* base = nullptr;
    if constexpr (std::is_same_v<T, FXIntSequenceParamRandomSequenceBase>) {
        auto* keys = new FXIntLinearSequenceParamReal();
        keys->SetKeyCount(kKeys, nullptr);
        base = keys;
    } else if constexpr (std::is_same_v<T, FXFloatSequenceParamRandomSequenceBase>) {
        auto* keys = new FXFloatLinearSequenceParamReal();
        keys->SetKeyCount(kKeys, nullptr);
        base = keys;
    } else if constexpr (std::is_same_v<T, FXTickSequenceParamRandomSequenceBase>) {
        // No record holds a plain tick key list: the runtime one.
        auto* keys = new FXTickLinearSequenceParamRuntime();
        keys->SetKeyCount(kKeys, nullptr);
        base = keys;
    } else {
        auto* keys = new FXRGBALinearSequenceParamReal();
        keys->SetKeyCount(kKeys);
        base = keys;
    }
    return base;
}

// One parameter of class T with kKeys keys or elements where it holds any.
template <class T>
FXParam* Make() {
    T* p = new T();
    if constexpr (requires { p->GetBaseSlot(); }) {
        if constexpr (std::is_same_v<T, FXRGBASequenceParamRandomSequenceBase>)
            p->Set(BaseOf<T>(), Vector4{0.1f, 0.1f, 0.1f, 0.1f});
        else
            p->Set(BaseOf<T>(), 0.25f);
    } else if constexpr (requires { p->SetRuntimeKey(1u); }) {
        p->SetKeyCount(kKeys, nullptr);
        p->SetRuntimeKey(5);
    } else if constexpr (requires { p->SetKeyCount(kKeys, nullptr); }) {
        p->SetKeyCount(kKeys, nullptr);
    } else if constexpr (requires { p->Allocate(kKeys, nullptr); }) {
        p->Allocate(kKeys, nullptr);
    }
    return p;
}

typedef FXParam* (*Maker)();
const Maker kMakers[] = {
    &Make<FXIntParamReal>, &Make<FXIntArrayParamReal>, &Make<FXIntSequenceParamReal>,
    &Make<FXIntCyclicSequenceParamReal>, &Make<FXIntLinearSequenceParamReal>,
    &Make<FXIntLinearCyclicSequenceParamReal>, &Make<FXFloatParamReal>, &Make<FXFloatArrayParamReal>,
    &Make<FXFloatSequenceParamReal>, &Make<FXFloatCyclicSequenceParamReal>, &Make<FXFloatLinearSequenceParamReal>,
    &Make<FXFloatLinearCyclicSequenceParamReal>, &Make<FXFloatCubicSequenceParamReal>,
    &Make<FXFloatCubicCyclicSequenceParamReal>, &Make<FXRGBAParamReal>, &Make<FXRGBAArrayParamReal>,
    &Make<FXRGBASequenceParamReal>, &Make<FXRGBACyclicSequenceParamReal>, &Make<FXRGBALinearSequenceParamReal>,
    &Make<FXRGBALinearCyclicSequenceParamReal>, &Make<FXRGBACubicSequenceParamReal>,
    &Make<FXRGBACubicCyclicSequenceParamReal>, &Make<FXPosParamReal>, &Make<FXPosArrayParamReal>,
    &Make<FXPosSequenceParamReal>, &Make<FXPosCyclicSequenceParamReal>, &Make<FXPosLinearSequenceParamReal>,
    &Make<FXPosLinearCyclicSequenceParamReal>, &Make<FXPosCubicSequenceParamReal>,
    &Make<FXPosCubicCyclicSequenceParamReal>, &Make<FXPosDirParamReal>, &Make<FXPosDirArrayParamReal>,
    &Make<FXPosDirSequenceParamReal>, &Make<FXPosDirCyclicSequenceParamReal>,
    &Make<FXPosDirLinearSequenceParamReal>, &Make<FXPosDirLinearCyclicSequenceParamReal>,
    &Make<FXBillboardParamReal>, &Make<FXRenderModelParamReal>, &Make<FXElementParamReal>, &Make<FXIntParamRef>,
    &Make<FXIntArrayParamRef>, &Make<FXIntSequenceParamRef>, &Make<FXFloatParamRef>, &Make<FXFloatArrayParamRef>,
    &Make<FXFloatSequenceParamRef>, &Make<FXRGBAParamRef>, &Make<FXRGBAArrayParamRef>,
    &Make<FXRGBASequenceParamRef>, &Make<FXPosParamRef>, &Make<FXPosArrayParamRef>, &Make<FXPosSequenceParamRef>,
    &Make<FXPosDirParamRef>, &Make<FXPosDirArrayParamRef>, &Make<FXPosDirSequenceParamRef>, &Make<FXEffectParamRef>,
    &Make<FXActionParamRef>, &Make<FXCallbackParamRef>, &Make<FXBillboardParamRef>, &Make<FXRenderModelParamRef>,
    &Make<FXInstanceParamRef>, &Make<FXElementParamRef>, &Make<FXSoundParamRef>, &Make<FXAnimationParamRef>,
    &Make<FXSoundParamReal>, &Make<FXAnimationParamReal>, &Make<FXTickParamReal>, &Make<FXTickParamRef>,
    &Make<FXIntParamParentRef>, &Make<FXFloatParamParentRef>, &Make<FXRGBAParamParentRef>,
    &Make<FXBillboardParamParentRef>, &Make<FXSoundParamParentRef>, &Make<FXRenderModelParamParentRef>,
    &Make<FXTickParamParentRef>, &Make<FXIntSequenceParamRandomSingleBase>,
    &Make<FXIntSequenceParamRandomSequenceBase>, &Make<FXFloatSequenceParamRandomSingleBase>,
    &Make<FXFloatSequenceParamRandomSequenceBase>, &Make<FXRGBASequenceParamRandomSingleBase>,
    &Make<FXRGBASequenceParamRandomSequenceBase>, &Make<FXTickSequenceParamRandomSingleBase>,
    &Make<FXTickSequenceParamRandomSequenceBase>, &Make<FXTickSequenceParamRef>, &Make<FXIntSequenceParamRuntime>,
    &Make<FXIntLinearSequenceParamRuntime>, &Make<FXFloatSequenceParamRuntime>,
    &Make<FXFloatLinearSequenceParamRuntime>, &Make<FXRGBASequenceParamRuntime>,
    &Make<FXRGBALinearSequenceParamRuntime>, &Make<FXTickSequenceParamRuntime>,
    &Make<FXTickLinearSequenceParamRuntime>,
};

std::vector<std::vector<std::uint8_t>> SaveRecords(ZKKR::ZKAllocator* heap) {
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::vector<std::uint8_t>> perCode;
    for (const Maker make : kMakers) {
        FXParam* param = make();
        FXSerializableParam record;
        record.Attach(nullptr, &param);
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(record, heap);
        ZKBench::Require(saved.code == ZKSZ::kSerializeOk, "every code's record saved");
        perCode.push_back(saved.bytes);
        DestroyParamObject(param, nullptr);
    }
    for (int i = 0; i < kParams; ++i) records.push_back(perCode[static_cast<std::size_t>(i) % perCode.size()]);
    return records;
}

void BM_FXParamRecord_Load1000(benchmark::State& state) {
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    RegisterEffectLibraryModule();
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    FXSystemStartup(heap, 10240, nullptr, nullptr);
    {
        CountingHeap archiveHeap;
        const std::vector<std::vector<std::uint8_t>> records = SaveRecords(&archiveHeap);
        std::vector<FXParam*> made(kParams, nullptr);
        auto loadAll = [&] {
            int loaded = 0;
            for (int i = 0; i < kParams; ++i) {
                FXSerializableParam record;
                record.Attach(nullptr, &made[static_cast<std::size_t>(i)]);
                loaded += ZKTest::LoadBinary(records[static_cast<std::size_t>(i)], record, &archiveHeap) ==
                                  ZKSZ::kSerializeOk
                              ? 1
                              : 0;
            }
            return loaded;
        };
        auto destroyAll = [&] {
            for (FXParam*& p : made) {
                DestroyParamObject(p, nullptr);
                p = nullptr;
            }
        };
        ZKBench::Require(loadAll() == kParams, "every record loaded");
        ZKBench::Require(FXSerializableParam::GetTypeCode(made[90]) == 95, "the last code made its class");
        destroyAll();
        archiveHeap.count = 0;
        std::int64_t held = 0;
        for (auto _ : state) {
            const zk_uint32 before = heap->GetAllocatedBlockCount();
            benchmark::DoNotOptimize(loadAll());
            state.PauseTiming();
            held += static_cast<std::int64_t>(heap->GetAllocatedBlockCount()) - before;
            destroyAll();
            state.ResumeTiming();
        }
        const double loads = static_cast<double>(state.iterations()) * kParams;
        state.SetItemsProcessed(state.iterations() * kParams);
        state.counters["archiveAllocsPerParam"] = static_cast<double>(archiveHeap.count) / loads;
        state.counters["heapBlocksHeldPerParam"] = static_cast<double>(held) / loads;
    }
    FXSystemShutdown();
}
BENCHMARK(BM_FXParamRecord_Load1000)->Unit(benchmark::kMicrosecond);

// An effect, action or callback parameter naming no part type, with one integer argument.
template <class T>
FXParam* MakeCall() {
    FXParamList* args = new FXParamList();
    args->Reserve(nullptr, 1, 0);
    args->items[0] = new FXIntParamReal(3);
    return new T(1000, args);
}

const Maker kCallMakers[] = {&MakeCall<FXEffectParamReal>, &MakeCall<FXActionParamReal>,
                             &MakeCall<FXCallbackParamReal>};

// The list of kParams parameters cycling over every code, saved as one archive.
std::vector<std::uint8_t> SaveList(ZKKR::ZKAllocator* heap) {
    std::vector<Maker> makers(std::begin(kMakers), std::end(kMakers));
    makers.insert(makers.end(), std::begin(kCallMakers), std::end(kCallMakers));
    FXParamList list;
    ZKBench::Require(list.Reserve(nullptr, kParams, 0), "the list has its slots");
    for (int i = 0; i < kParams; ++i) list.items[i] = makers[static_cast<std::size_t>(i) % makers.size()]();
    FXSerializableParamList record;
    record.Attach(nullptr, &list);
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(record, heap);
    ZKBench::Require(saved.code == ZKSZ::kSerializeOk, "the list saved");
    return saved.bytes;
}

void BM_FXParamList_Load1000(benchmark::State& state) {
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    RegisterEffectLibraryModule();
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    FXSystemStartup(heap, 10240, nullptr, nullptr);
    {
        CountingHeap archiveHeap;
        const std::vector<std::uint8_t> bytes = SaveList(&archiveHeap);
        FXParamList list;
        auto load = [&] {
            FXSerializableParamList record;
            record.Attach(nullptr, &list);
            return ZKTest::LoadBinary(bytes, record, &archiveHeap) == ZKSZ::kSerializeOk;
        };
        ZKBench::Require(load() && list.count == kParams, "the list loaded");
        ZKBench::Require(FXSerializableParam::GetTypeCode(list.Get(93)) == 39, "the call codes made their classes");
        list.Clear();
        archiveHeap.count = 0;
        std::int64_t held = 0;
        for (auto _ : state) {
            const zk_uint32 before = heap->GetAllocatedBlockCount();
            benchmark::DoNotOptimize(load());
            state.PauseTiming();
            held += static_cast<std::int64_t>(heap->GetAllocatedBlockCount()) - before;
            list.Clear();
            state.ResumeTiming();
        }
        const double loads = static_cast<double>(state.iterations()) * kParams;
        state.SetItemsProcessed(state.iterations() * kParams);
        state.counters["archiveAllocsPerParam"] = static_cast<double>(archiveHeap.count) / loads;
        state.counters["heapBlocksHeldPerParam"] = static_cast<double>(held) / loads;
    }
    FXSystemShutdown();
}
BENCHMARK(BM_FXParamList_Load1000)->Unit(benchmark::kMicrosecond);

}  // namespace FXParamRecordLoadBench
