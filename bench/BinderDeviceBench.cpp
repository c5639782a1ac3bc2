// Small entries of a mounted one-file BND4 binder, opened and read whole through FileHandle and a
// file stream, against pread of the same bytes from a descriptor opened once.
// BM_BinderDeviceSmallRead_Project: for each of 64 plain 2 KiB entries, a FileHandle on
// "bnd:/dir/eNN.bin" (manager look-up, device look-up, operator with its own data-file reader),
// a stream open, one read, close. Baseline: one pread per entry at its data offset. Project ÷
// Baseline is what the path resolution, the operator and the per-open data-file handle cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"

namespace BinderDeviceBench {

using ZKTest::Bytes;

constexpr zk_uint32 kEntryCount = 64;
constexpr zk_uint32 kEntrySize = 2048;

struct Sample {
    std::string path = "/tmp/zk-binder-device-bench-" + std::to_string(getpid()) + ".bnd";
    ZKTest::Binder4File file;
    std::vector<std::u16string> names;
    Sample() {
        ZKTest::Binder4Writer writer;
        for (zk_uint32 i = 0; i < kEntryCount; ++i) {
            const std::string name = "dir\\e" + std::to_string(i) + ".bin";
            writer.AddEntry(name, ZKTest::SeededBytes(kEntrySize, i, ZKTest::DataKind::kText),
                            ZKTest::kBinder4EntryPresent, i);
            const std::string number = std::to_string(i);
            names.push_back(u"bnd:/dir/e" + std::u16string(number.begin(), number.end()) + u".bin");
        }
        file = writer.Build();
        ZKTest::WriteFileBytes(path, file.bytes);
    }
    ~Sample() { std::remove(path.c_str()); }
};

Sample& GetSample() {
    static Sample sample;
    return sample;
}

void BM_BinderDeviceSmallRead_Project(benchmark::State& state) {
    Sample& sample = GetSample();
    ZKIOD::RegisterDiskModule();
    ZKIOD::RegisterBinderModule();
    ZKIOD::DestroyFileDeviceManager();
    const std::u16string wide(sample.path.begin(), sample.path.end());
    if (!ZKIO::MountFileDeviceImage(u"bnd", wide.c_str(), true, nullptr)) {
        state.SkipWithError("mount failed");
        return;
    }
    std::vector<zk_uint8> buffer(kEntrySize);
    {
        FileHandle handle(sample.names[1].c_str(), nullptr);
        ZKIO::ZKFileInputStream stream(&handle, false);
        if (stream.Read(buffer.data(), kEntrySize) != static_cast<zk_int32>(kEntrySize)) {
            state.SkipWithError("entry not readable");
            return;
        }
    }
    for (auto _ : state) {
        for (const std::u16string& name : sample.names) {
            FileHandle handle(name.c_str(), nullptr);
            ZKIO::ZKFileInputStream stream(&handle, false);
            benchmark::DoNotOptimize(stream.Read(buffer.data(), kEntrySize));
            stream.Close();
        }
    }
    ZKIO::UnmountFileDevice(u"bnd");
    state.SetBytesProcessed(state.iterations() * kEntryCount * kEntrySize);
}
BENCHMARK(BM_BinderDeviceSmallRead_Project);

void BM_BinderDeviceSmallRead_Baseline(benchmark::State& state) {
    Sample& sample = GetSample();
    const int fd = open(sample.path.c_str(), O_RDONLY);
    if (fd < 0) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<zk_uint8> buffer(kEntrySize);
    ZKBench::Require(pread(fd, buffer.data(), kEntrySize, static_cast<off_t>(sample.file.dataOffsets[1])) ==
                             static_cast<ssize_t>(kEntrySize) &&
                         buffer == ZKTest::SeededBytes(kEntrySize, 1, ZKTest::DataKind::kText),
                     "pread reads an entry's bytes");
    for (auto _ : state) {
        for (zk_uint32 i = 0; i < kEntryCount; ++i)
            benchmark::DoNotOptimize(pread(fd, buffer.data(), kEntrySize, static_cast<off_t>(sample.file.dataOffsets[i])));
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * kEntryCount * kEntrySize);
}
BENCHMARK(BM_BinderDeviceSmallRead_Baseline);

}  // namespace BinderDeviceBench
