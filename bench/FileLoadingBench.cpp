// A 4 MiB DCX file ("DFLT") stored as a sealed entry of an encrypted archive (digest over all of
// it, every whole 16-byte block enciphered), read whole through the file loading service: the
// read is posted to a queue, a transfer task reads it through the loader, the entry's object
// checks the digest and deciphers, the post-processor inflates, and the tick hands the bytes to
// the operation (BM_FileLoading_Project). Against it, the same stored bytes read with pread and
// put through OpenSSL's SHA-256 and AES-128-ECB and zlib's inflate, chained by hand on one thread
// (BM_FileLoading_Baseline). Project ÷ Baseline is the cost of the whole loading path.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "FileBenchSupport.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/EncryptedArchiveWriter.h"
#include "Framework/Source/Resource/FileLoadingQueueSet.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/FileOperation.h"

namespace FileLoadingBench {

constexpr zk_size_t kPlainSize = 4u << 20;
constexpr uint8_t kKey[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};

// The archive in a temporary folder behind "title:", mounted as "benchfl" through a started
// service, for the whole run.
struct Setup {
    Setup() : properties(ZKKR::GetDefaultHeap()) {
        ZKCryptoTestSupport::EnsureCryptoReady();
        ZKRF::RegisterReflectionModule();
        ZKRS::RegisterResourceModule();
        folder = FileBenchSupport::MakeDiskFolder(&FileBenchSupport::DiskDevice::SetTitleFolder);
        dcx = ZKTest::WriteDcx(FileBenchSupport::Records(kPlainSize, 11));
        writer.AddSealedEntry("/big.dcx", dcx.bytes, kKey);
        ZKRS::ZKResourceManagerImpl::SetProperties(&properties);
        ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
        ok = writer.WriteFiles(folder, "Bench", ZKTest::SharedArchiveKeyPair()) &&
             service.Initialize(FileLoadingServiceSettings{heap, heap, nullptr, 0}) &&
             service.MountArchive(u"benchfl", u"title:/Bench.bhd", u"title:/Bench.pem");
        entryOffset = writer.GetDataOffset(0);
    }
    ZKSY::SettingsTable properties;
    ZKTest::EncryptedArchiveWriter writer;
    ZKTest::DcxFile dcx;
    FileLoadingService service;
    std::string folder;
    zk_uint64 entryOffset = 0;
    bool ok = false;
};

Setup& Shared() {
    static Setup* setup = new Setup();
    return *setup;
}

void BM_FileLoading_Project(benchmark::State& state) {
    Setup& setup = Shared();
    if (!setup.ok) {
        state.SkipWithError("archive not mounted");
        return;
    }
    for (auto _ : state) {
        FileReadOperation* operation = setup.service.OpenRead(u"benchfl:/big.dcx", kFileReadDcx, 0, -1);
        if (operation == nullptr) {
            state.SkipWithError("read refused");
            return;
        }
        operation->AddRef();
        operation->Wait();
        if (!operation->Succeeded() || operation->GetSize() != static_cast<zk_int32>(kPlainSize))
            state.SkipWithError("the load failed");
        benchmark::DoNotOptimize(operation->GetData());
        operation->Unref();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(BM_FileLoading_Project)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileLoading_Baseline(benchmark::State& state) {
    Setup& setup = Shared();
    if (!setup.ok) {
        state.SkipWithError("archive not written");
        return;
    }
    const size_t stored = setup.dcx.bytes.size();
    std::vector<uint8_t> buffer(stored);
    std::vector<uint8_t> plain(kPlainSize);
    const std::string salt = "salt";  // the writer's default
    unsigned char expected[32];
    bool haveExpected = false;
    const int file = open((setup.folder + "Bench.bdt").c_str(), O_RDONLY);
    if (file < 0) {
        state.SkipWithError("no data file");
        return;
    }
    for (auto _ : state) {
        if (pread(file, buffer.data(), stored, static_cast<off_t>(setup.entryOffset)) != static_cast<ssize_t>(stored)) {
            state.SkipWithError("short read");
            break;
        }
        unsigned char digest[32];
        unsigned int length = 0;
        EVP_MD_CTX* md = EVP_MD_CTX_new();
        EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
        EVP_DigestUpdate(md, buffer.data(), stored);
        EVP_DigestUpdate(md, salt.data(), salt.size());
        EVP_DigestFinal_ex(md, digest, &length);
        EVP_MD_CTX_free(md);
        if (!haveExpected) {
            std::memcpy(expected, digest, 32);
            haveExpected = true;
        } else if (std::memcmp(expected, digest, 32) != 0) {
            state.SkipWithError("digest changed");
        }
        EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(aes, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
        EVP_CIPHER_CTX_set_padding(aes, 0);
        int produced = 0;
        EVP_DecryptUpdate(aes, buffer.data(), &produced, buffer.data(), static_cast<int>(stored & ~size_t(15)));
        EVP_CIPHER_CTX_free(aes);
        uLongf made = static_cast<uLongf>(plain.size());
        const int result = uncompress(plain.data(), &made, buffer.data() + setup.dcx.dataOffset,
                                      setup.dcx.compressedSize);
        if (result != Z_OK || made != kPlainSize) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(plain.data());
    }
    close(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(BM_FileLoading_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace FileLoadingBench
