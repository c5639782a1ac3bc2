// Decoding a 4 MiB regulation (sealed, DCX) and re-pointing the tables that view it: the cost of
// installing the shipped file or a downloaded one while 64 parameter tables are loaded from it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"

namespace RegulationDecodeBench {

constexpr int kTables = 64;

// 64 tables of about 64 KiB each: 4 MiB of regulation.
ZKTest::Bytes MakeImage(zk_uint32 version) {
    // The names run from T0.param to T63.param. Run builds its look-up paths from the same
    // numbers, so the two must change together.
    std::vector<ZKTest::RegulationFile> files;
    for (int i = 0; i < kTables; ++i)
        files.push_back({"T" + std::to_string(i) + ".param", ZKTest::MakeRegulationParamTable(2700, 1 + i)});
    return ZKTest::WriteVersionedRegulation(files, version);
}

// Times repeated decodes of one file while 64 tables hold data from it. The benchmark library may
// call this several times to settle the iteration count, so each call sets up the shared
// regulation state and takes it down again.
void Run(benchmark::State& state, bool sealed) {
    RegulationResourceObject::SetRegulationKey(ZKTest::kRegulationFuzzKey);
    RegulationManager::InitRegulation();
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    auto* regulation = new (heap) RegulationResourceObject(u"title:/enc_regulation.bnd.dcx", heap);
    regulation->AddReference();
    const ZKTest::Bytes image = MakeImage(100);
    // Both forms carry the same image: the sealed one is written with the key set above, the other
    // is only wrapped as DCX.
    const ZKTest::Bytes file = sealed ? ZKTest::WriteEncryptedRegulation(ZKTest::kRegulationFuzzKey, image)
                                      : ZKTest::WriteDcx(image).bytes;
    // Decoded once outside the timing, because the look-ups below need the regulation's entries in
    // place.
    regulation->Decode(file.data(), static_cast<zk_uint32>(file.size()), true, sealed);
    std::vector<ParamFileResourceObject_ForRegulation*> tables;
    for (int i = 0; i < kTables; ++i) {
        const std::string number = std::to_string(i);
        // Decimal digits are ASCII, so widening them one by one is enough: i = 12 gives
        // param:/T12.param, the entry made from T12.param.
        const std::u16string path = u"param:/T" + std::u16string(number.begin(), number.end()) + u".param";
        auto* table = new (heap) ParamFileResourceObject_ForRegulation(path.c_str(), nullptr, heap);
        table->AddReference();
        // As the regulation-first load completes a table, without the loading service.
        RegulationBinderHooks::RegulationEntry entry(heap);
        if (RegulationBinderHooks::LookUp(path.c_str(), entry) == RegulationBinderHooks::kRegulationEntryStored) {
            table->SetCopy(false);
            if (!table->OnFileRead(const_cast<void*>(entry.data), entry.size)) state.SkipWithError("table refused");
        } else {
            // An error raised before the timed loop makes it run no iterations, but the clean-up
            // below still runs.
            state.SkipWithError("table absent");
        }
        tables.push_back(table);
    }
    for (auto _ : state) {
        const bool ok = regulation->Decode(file.data(), static_cast<zk_uint32>(file.size()), true, sealed);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("decode failed");
    }
    // Counts the image's bytes rather than the file's, so the sealed and downloaded rates compare
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    state.counters["regulation_bytes"] = static_cast<double>(image.size());
    // Counted after the last decode: 64 means every table is still backed by the regulation.
    int backed = 0;
    for (auto* table : tables) backed += table->IsRegulationBacked() ? 1 : 0;
    state.counters["backed_tables"] = backed;
    // The tables view the regulation's data, so they are released before it, and the shared
    // manager, binder and key are cleared last.
    for (auto* table : tables) table->Release();
    regulation->Release();
    RegulationManager::Destroy();
    RegulationBinderHooks::SetRegulationBinder(nullptr);
    RegulationResourceObject::SetRegulationKey(nullptr);
}

void BM_DecodeSealedRegulation(benchmark::State& state) { Run(state, true); }
void BM_DecodeDownloadedRegulation(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_DecodeSealedRegulation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDownloadedRegulation)->Unit(benchmark::kMillisecond);

}  // namespace RegulationDecodeBench
