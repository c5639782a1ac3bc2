// A 16 MiB DCX file ("DFLT", binary records) read end to end as the resource loader reads it: the
// ROM loader opens it and reads 64 KiB chunks into work buffers, the post-processor decompresses
// each chunk into the destination while the loader reads the next (BM_ResourceDcxLoad_Project),
// against a plain read of the whole file followed by zlib's inflate of its data in one call
// (BM_ResourceDcxLoad_Baseline). Project ÷ Baseline is the cost of the loader's chunking, hand-over
// and streaming decode; the overlap of reading and decoding is what it can win back.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/PostProcessor.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"
#include "FileBenchSupport.h"
#include "Fixtures/DcxWriter.h"

namespace ResourceDcxLoadBench {

constexpr zk_size_t kPlainSize = 16u << 20;

// The file, written once into a folder behind "temp:".
struct Data {
    Data() {
        folder = FileBenchSupport::MakeDiskFolder(&FileBenchSupport::DiskDevice::SetTempFolder);
        dcx = ZKTest::WriteDcx(FileBenchSupport::Records(kPlainSize, 7));
        ZKTest::WriteFileBytes(folder + "bench.dcx", dcx.bytes);
    }
    std::string folder;
    ZKTest::DcxFile dcx;
};

Data& Shared() {
    static Data* data = new Data();
    return *data;
}

void WaitFor(const std::atomic<zk_uint32>& word, zk_uint32 a, const std::atomic<zk_uint32>& other) {
    while (word.load() != a && other.load() == ZKRSD::TransferTask::kLoaderNone)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
}

void BM_ResourceDcxLoad_Project(benchmark::State& state) {
    Data& data = Shared();
    ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
    ZKRSD::WorkBufferPool pool;
    ZKRSD::PostProcessor post;
    ZKRSD::FileLoader loader;
    pool.Initialize(ZKKR::GetDefaultHeap(), 65536, 4);
    post.Initialize(ZKKR::GetDefaultHeap(), nullptr, &pool, &properties);
    loader.Initialize(ZKKR::GetDefaultHeap(), &post, nullptr, &pool, nullptr, &properties);
    std::vector<zk_uint8> destination(kPlainSize);
    const ZKTX::ZKWString path(u"temp:/bench.dcx");
    for (auto _ : state) {
        FileHandle handle;
        ZKIO::ZKFileInputStream stream;
        std::atomic<zk_uint32> openStatus{0};
        std::atomic<zk_uint32> loaderStatus{ZKRSD::TransferTask::kLoaderNone};
        std::atomic<zk_uint32> readStatus{0};
        std::atomic<zk_uint32> cacheStatus{ZKRSD::TransferTask::kReadComplete};
        std::atomic<zk_uint8> outstanding{1};
        loader.RequestOpen(ZKRSD::FileOpenRequest{&path, &handle, &stream, 0, 0, &openStatus, &loaderStatus, nullptr,
                                                  nullptr, &outstanding});
        WaitFor(openStatus, ZKRSD::TransferTask::kOpenSucceeded, loaderStatus);
        ZKRSD::FileReadRequest read{};
        read.path = &path;
        read.fileOffset = -1;
        read.destination = destination.data();
        read.count = static_cast<zk_uint32>(data.dcx.bytes.size());
        read.inputStream = &stream;
        read.readStatus = &readStatus;
        read.cacheWriteStatus = &cacheStatus;
        read.loaderStatus = &loaderStatus;
        read.decompressedSize = static_cast<zk_uint32>(kPlainSize);
        read.cacheTag = -1;
        read.priority = 1;
        read.outstanding = &outstanding;
        outstanding.store(1);
        loader.RequestRead(read);
        WaitFor(readStatus, ZKRSD::TransferTask::kReadComplete, loaderStatus);
        if (loaderStatus.load() != ZKRSD::TransferTask::kLoaderNone) state.SkipWithError("the load failed");
        outstanding.store(1);
        loader.RequestClose(ZKRSD::FileCloseRequest{&path, &stream, &openStatus, &outstanding});
        WaitFor(openStatus, ZKRSD::TransferTask::kCloseSucceeded, loaderStatus);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
    loader.Finalize();
    post.Finalize();
    pool.Finalize();
}
BENCHMARK(BM_ResourceDcxLoad_Project)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResourceDcxLoad_Baseline(benchmark::State& state) {
    Data& data = Shared();
    std::vector<zk_uint8> destination(kPlainSize);
    for (auto _ : state) {
        std::ifstream in(data.folder + "bench.dcx", std::ios::binary);
        const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uLongf made = static_cast<uLongf>(destination.size());
        const int result = uncompress(destination.data(), &made,
                                      reinterpret_cast<const Bytef*>(file.data()) + data.dcx.dataOffset,
                                      data.dcx.compressedSize);
        if (result != Z_OK || made != kPlainSize) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(BM_ResourceDcxLoad_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace ResourceDcxLoadBench
