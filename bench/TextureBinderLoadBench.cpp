// Loading a texture binder of 64 DCX-compressed TPF files (each one 128x128 A8R8G8B8 texture with
// its mip chain) into a texture container on the headless device: serially on the calling thread
// (BM_TextureBinderSerial) and as tasks on four threads (BM_TextureBinderFourWorkers), where the
// reading and inflating run side by side and the builds take the device one at a time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/HolderDrawSystem.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"

namespace TextureBinderLoadBench {

constexpr int kFiles = 64;

void UseDevice() { ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice()); }

const ZKTest::Bytes& Binder() {
    static const ZKTest::Bytes bytes = [] {
        ZKTest::Binder4Writer writer;
        for (int i = 0; i < kFiles; ++i) {
            ZKTest::DdsSpec spec;
            spec.width = 128;
            spec.height = 128;
            spec.levels = 8;
            spec.seed = static_cast<zk_uint32>(i + 1);
            ZKTest::TpfEntrySpec entry;
            entry.name = "tex" + std::to_string(i);
            entry.format = 9;
            entry.image = ZKTest::WriteDds(spec);
            const ZKTest::Bytes tpf = ZKTest::WriteTpf({entry});
            writer.AddEntry("t" + std::to_string(i) + ".tpf.dcx", ZKTest::WriteDcx(tpf).bytes,
                            ZKTest::kBinder4EntryPresent, i);
        }
        return writer.Build().bytes;
    }();
    return bytes;
}

// Four threads drawing jobs from one counter; device work under one mutex.
class FourThreadRunner : public TextureLoadRunner {
public:
    void Run(zk_uint32 count, void (*job)(void*, zk_uint32), void* context) override {
        std::atomic<zk_uint32> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (zk_uint32 i = next++; i < count; i = next++) job(context, i);
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    void LockDevice() override { m_device.lock(); }
    void UnlockDevice() override { m_device.unlock(); }

private:
    std::mutex m_device;
};

void Load(benchmark::State& state, TextureLoadRunner* runner) {
    UseDevice();
    ZKTest::HolderDrawSystem draw;
    SetDrawSystem(&draw);
    const ZKTest::Bytes& binder = Binder();
    for (auto _ : state) {
        TextureContainer container(GetSystemHeapAllocator());
        const zk_uint32 added =
            container.LoadFileParallel(binder.data(), static_cast<zk_uint32>(binder.size()), runner);
        if (added != kFiles) state.SkipWithError("not every texture was built");
        benchmark::DoNotOptimize(added);
    }
    SetDrawSystem(nullptr);
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_TextureBinderSerial(benchmark::State& state) { Load(state, nullptr); }

void BM_TextureBinderFourWorkers(benchmark::State& state) {
    FourThreadRunner runner;
    Load(state, &runner);
}

BENCHMARK(BM_TextureBinderSerial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureBinderFourWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace TextureBinderLoadBench
