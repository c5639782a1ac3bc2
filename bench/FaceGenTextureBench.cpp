// The face texture of a 256 x 256 face from 50 symmetric texture modes of 128 x 128 texels (three
// planes each) over a 256 x 256 mean image, every coefficient non-zero: the whole job on the face
// generation thread (synthesis, upload and DXT compression on the headless device, no tattoo),
// and the synthesis alone (the fixed-point sum and the composition) on the benchmark's thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"
#include "Title/Source/Game/FaceGen/FaceGenTextureSynthesis.h"

namespace FaceGenTextureBench {

// Writes a model set in memory, loads it, and times face texture generation through the manager's
// thread and by direct calls. Model holds the loaded set, while Service owns the heap, the manager
// and the face's coefficients. In the threaded run the calling thread posts a job and watches its
// state, which is the only signal that a face is done. The allocator must be set before a Model is
// built, and the draw device must be current before the job is created and outlast the Service.
constexpr zk_uint32 kModes = 50;
constexpr zk_uint32 kModeSize = 128;
constexpr zk_uint32 kFaceSize = 256;

// The model set, loaded from a face binder written for it.
struct Model {
    // The binder is opened over these bytes. Members are destroyed in reverse order, so the image,
    // declared first, goes after the binder and the set.
    ZKTest::Bytes image;
    BinderMemoryReader binder{nullptr};
    FaceGenSam sam{ZKKR::GetFallbackHeap()};

    Model() {
        ZKTest::FaceGenEgtSpec egt;
        egt.rows = kModeSize;
        egt.columns = kModeSize;
        for (zk_uint32 m = 0; m < kModes; ++m) {
            std::vector<zk_int8> planes(3 * kModeSize * kModeSize);
            // The values run from -127 to 127. The arithmetic is unsigned, so for i = 0 and m = 0
            // the subtraction wraps, and the cast to eight bits brings it back to -127.
            for (zk_size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<zk_int8>((i * 7 + m * 13) % 255 - 127);
            egt.symmetric.push_back({0.02f + 0.001f * static_cast<float>(m), planes});
        }
        ZKTest::Bytes pixels(3 * kFaceSize * kFaceSize);
        // Values stay between 60 and 177, which leaves room for the modes to darken or brighten a
        // texel before it reaches 0 or 255.
        for (zk_size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<zk_uint8>(60 + (i * 3) % 120);
        image = ZKTest::WriteFaceBinder({{"face.egt", ZKTest::WriteFaceGenEgt(egt)},
                                         {"face_1_d.bmp", ZKTest::WriteFaceGenBmp(kFaceSize, kFaceSize, pixels)}});
        // Load runs only if Open succeeded, and the counts confirm that both entries were
        // recognised.
        ZKBench::Require(binder.Open(image.data(), static_cast<zk_uint32>(image.size())) && sam.Load(binder) &&
                             sam.GetEgtCount() == 1 && sam.GetMeanImageCount() == 1,
                         "the model set loaded");
    }
};

// A face generation manager with its thread, its heap and a face of non-zero coefficients.
struct Service {
    static constexpr zk_size_t kHeapSize = 0x400000;

    RegularHeapMemory faceGenHeap{FaceGenManager::kFaceGenHeapId};
    std::unique_ptr<FaceGenManager> manager;
    FaceGenParameter* parameters = nullptr;

    Service() {
        void* block = std::malloc(kHeapSize);
        ZKBench::Require(faceGenHeap.CreateOnBuffer(block, kHeapSize, "FaceGen Heap"), "the FaceGen heap");
        // Leaves the malloc block to the heap, which is why the destructor calls Release and has
        // no free of its own.
        faceGenHeap.MarkBlockOwned();
        AppMemoryManager::RegisterHeap(&faceGenHeap);
        manager = std::make_unique<FaceGenManager>(faceGenHeap.GetAllocator());
        ZKBench::Require(manager->Start(), "the face generation thread started");
        parameters = FaceGenParameter::Create(ZKKR::GetFallbackHeap());
        ZKBench::Require(parameters != nullptr && parameters->GetCoefficients() != nullptr, "face coefficients");
        parameters->AddRef();
        FaceGenMatrix& ts = parameters->GetCoefficients()->coefficients[kFaceGenTextureSymmetric];
        // The values step from -0.19 to 0.21. The added 0.01 keeps them off zero: at i % 9 = 4 the
        // rest comes to 0.2 - 0.2.
        for (zk_uint32 i = 0; i < ts.rows; ++i) ts.values[i] = 0.05f * static_cast<float>(i % 9) - 0.2f + 0.01f;
    }
    // Teardown runs against the order of construction. The manager was made with this heap's
    // allocator, so it is finalised and destroyed while the heap is still registered, and the
    // heap's memory goes last.
    ~Service() {
        parameters->Unref();
        manager->Finalize();
        manager.reset();
        AppMemoryManager::UnregisterHeap(&faceGenHeap);
        faceGenHeap.Release();
    }
};

void BM_FaceGenTextureJobOnTheFaceThread(benchmark::State& state) {
    SetFaceGenAllocator(ZKKR::GetFallbackHeap());
    ZKTest::CountingAllocator graphicsHeap;
    ZKTest::UseGraphicsAllocator(&graphicsHeap);
    ZKGR::ZKDrawDevice* device = ZKTest::MakeDrawDevice(&graphicsHeap, ZKTest::SmallWindowedParams());
    ZKBench::Require(device != nullptr, "the headless device");
    ZKGR::SetCurrentDrawDevice(device);
    {
        static const Model model;
        // The enclosing block ends the Service, and with it the manager, before the device is
        // dropped below.
        Service service;
        FaceGenTextureSetup setup;
        setup.parameters = service.parameters;
        setup.meanImage = model.sam.GetMeanImage(0);
        setup.modelSet = &model.sam;
        setup.width = kFaceSize;
        setup.height = kFaceSize;
        FaceGenTexture* job = service.manager->CreateTextureJob(setup);
        ZKBench::Require(job != nullptr && job->GetCompressedTexture() != nullptr, "the texture job and its textures");
        service.manager->SetHold(true);
        // One face: posted, stepped by the thread until compressed; the main thread only watches.
        auto generate = [&] {
            // The state is still finished from the previous face, so without this reset the wait
            // below would end at once and time nothing. It has to come before the post, or it
            // could overwrite progress made by the thread.
            job->SetState(FaceGenTexture::kStateIdle);
            service.manager->PostTextureJob(job);
            while (job->GetState() != FaceGenTexture::kStateFinished) std::this_thread::yield();
        };
        // The first face is generated untimed, so the check has a result to look at and first-use
        // costs stay out of the figures.
        generate();
        ZKBench::Require(!job->IsBusy() && job->GetImage().GetPixels()[2] != 0 && job->GetColourOffset()[0] != 0.0f,
                         "a face synthesised, uploaded and compressed on the face thread");
        for (auto _ : state) generate();
        service.manager->SetHold(false);
        service.manager->ReleaseTextureJob(job);
    }
    // The device stops being current before it is dropped, and the graphics allocator is withdrawn
    // only after that. The allocator is a local object, so the global hook must not keep its
    // address past this function.
    ZKGR::SetCurrentDrawDevice(nullptr);
    ZKTest::DropDrawDevice(device);
    ZKTest::UseGraphicsAllocator(nullptr);
    state.SetItemsProcessed(state.iterations() * kFaceSize * kFaceSize);
}
// Real time is needed because the work happens on another thread, and the calling thread's
// processor time would not measure it.
BENCHMARK(BM_FaceGenTextureJobOnTheFaceThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FaceGenTextureSynthesis(benchmark::State& state) {
    SetFaceGenAllocator(ZKKR::GetFallbackHeap());
    static const Model model;
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    FaceGenMatrix ts;
    ts.Resize(kModes, 1);
    // The same formula as in Service, so both benchmarks weigh the modes alike.
    for (zk_uint32 i = 0; i < kModes; ++i) ts.values[i] = 0.05f * static_cast<float>(i % 9) - 0.2f + 0.01f;
    const FaceGenEgtData& egt = *model.sam.GetEgt(0)->GetData();
    const FaceGenImageRGB& mean = *model.sam.GetMeanImage(0)->GetImage();
    // The deltas take the modes' 128 x 128 size inside the accumulation, as the check below
    // confirms, whereas the output is sized here to the mean image's 256 x 256. The composition
    // therefore spans a 2:1 difference each way.
    FaceGenImageFloatCh3 deltas(heap);
    FaceGenImageARGB out(heap);
    ZKBench::Require(out.Resize(kFaceSize, kFaceSize), "the picture");
    auto synthesise = [&] {
        // The null stands where asymmetric coefficients would go: the model was written with
        // symmetric modes only.
        const bool summed = AccumulateFaceGenTextureDeltas(heap, egt, &ts, nullptr, deltas);
        ComposeFaceGenTexture(deltas, mean, nullptr, out);
        return summed;
    };
    ZKBench::Require(synthesise() && deltas.GetWidth() == kModeSize && out.GetPixels()[2] != 0,
                     "the modes summed and composed");
    for (auto _ : state) {
        synthesise();
        benchmark::DoNotOptimize(out.GetPixels());
    }
    // Counts output texels, 65,536 a pass, as the threaded benchmark does, so the gap between the
    // two rates is the cost of upload, compression and the hand-off between threads.
    state.SetItemsProcessed(state.iterations() * kFaceSize * kFaceSize);
}
BENCHMARK(BM_FaceGenTextureSynthesis)->Unit(benchmark::kMillisecond);

}  // namespace FaceGenTextureBench
