// The save container's two ways of saving, against the cipher and digest work they cannot avoid.
// BM_SaveContainerWholeWrite: the game's 22-entry layout (entry 7 the system list, 8 to 17 the
// character slots, 18 to 27 the slots' world data, 28 the 1 MiB regulation) written whole: each
// entry enciphered and digested into one image, written to a new file, flushed to the disk and
// renamed over the old one. BM_SaveContainerInPlaceUpdate: the save the game makes most often, the
// system list, one character slot and its world data rewritten in their rooms in the same file.
// BM_SaveContainerRawAesMd5/0 and /1: OpenSSL's AES-128-CBC and MD5 over the same bytes as the
// whole write and the update, with no file at all; what the library adds on top is its own AES,
// the streams, the image and the file. BM_SaveContainerRawAesMd5File: the whole write's bytes
// enciphered and digested by OpenSSL into one image that then takes the whole write's file steps
// (a new file written, flushed to the disk, renamed over the old one, the folder flushed): the
// whole write's floor, so WholeWrite ÷ RawAesMd5File is what the library costs over it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "BenchCheck.h"
#include "FileBenchSupport.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/SaveContainerWriter.h"

namespace SaveContainerBench {

using ZKTest::Bytes;

constexpr zk_int32 kSystemSize = 0x10000;
constexpr zk_int32 kCharacterSize = 0x60000;
constexpr zk_int32 kWorldSize = 0x20000;
constexpr zk_int32 kRegulationSize = 0x100000;

zk_int32 SizeOf(zk_int32 entry) {
    if (entry == 7) return kSystemSize;
    if (entry <= 17) return kCharacterSize;
    if (entry <= 27) return kWorldSize;
    return kRegulationSize;
}

// The library set up once: the disk and binder modules, the AES provider, a title and a key.
struct Setup {
    std::string folder;
    std::u16string path;
    Bytes key = ZKTest::RandomSaveKey();
    SaveLoad2::SLCipherContext cipher;
    SaveLoad2::SLContentFormat* format = nullptr;
    std::vector<Bytes> data;  // per entry 7 to 28

    Setup() {
        ZKCryptoTestSupport::EnsureCryptoReady();
        // The game gives the library its global heap; the run-time library's heap stands in for
        // it here (the class library's default heap is far smaller than one save's image).
        SaveLoad2::SetAllocator(ZKKR::GetFallbackHeap());
        folder = FileBenchSupport::MakeDiskFolder(&FileBenchSupport::DiskDevice::SetTempFolder);
        ZKIOD::RegisterBinderModule();
        ZKCR::AddCipher(ZKCR::GetAESCipherSPI());
        ZKSY::GetSystemProperties()->Set(u"Windows.Title.ID", u"Greyvault2");
        const std::string file = folder + "GREYVII0000.sl2";
        path.assign(file.begin(), file.end());
        cipher.SetUp(key.data(), ZKKR::GetFallbackHeap());
        format = new SaveLoad2::SLContentFormat();
        format->SetBaseName(u"GREYVII");
        for (zk_int32 entry = 7; entry <= 28; ++entry) {
            format->RegisterEntry(entry, SizeOf(entry));
            data.push_back(FileBenchSupport::Records(static_cast<zk_size_t>(SizeOf(entry)), static_cast<zk_uint32>(entry)));
        }
    }
};

Setup& Get() {
    static Setup setup;
    return setup;
}

// A content carrying the entries.
void Fill(SaveLoad2::SLSaveContent& content, const std::vector<zk_int32>& entries) {
    Setup& setup = Get();
    for (zk_int32 entry : entries) {
        const Bytes& bytes = setup.data[static_cast<size_t>(entry - 7)];
        content.SetEntryData(entry, bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
}

std::vector<zk_int32> AllEntries() {
    std::vector<zk_int32> entries;
    for (zk_int32 entry = 7; entry <= 28; ++entry) entries.push_back(entry);
    return entries;
}
const std::vector<zk_int32> kUpdated = {7, 9, 19};

zk_int64 BytesOf(const std::vector<zk_int32>& entries) {
    zk_int64 total = 0;
    for (zk_int32 entry : entries) total += SizeOf(entry);
    return total;
}

void BM_SaveContainerWholeWrite(benchmark::State& state) {
    Setup& setup = Get();
    SaveLoad2::SLSaveContent content(*setup.format);
    Fill(content, AllEntries());
    ZKBench::Require(SaveLoad2::WriteContainer(content, setup.path.c_str(), setup.cipher) == 0, "the container was written");
    const ZKTest::SaveContainerView view = ZKTest::ReadSaveContainer(ZKTest::ReadFileBytes(setup.folder + "GREYVII0000.sl2"), setup.key);
    ZKBench::Require(view.parsed && view.records.size() == 22 && view.records[21].dataOk, "the oracle read 22 entries");
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveLoad2::WriteContainer(content, setup.path.c_str(), setup.cipher));
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(AllEntries()));
}
BENCHMARK(BM_SaveContainerWholeWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveContainerInPlaceUpdate(benchmark::State& state) {
    Setup& setup = Get();
    SaveLoad2::SLSaveContent whole(*setup.format);
    Fill(whole, AllEntries());
    ZKBench::Require(SaveLoad2::WriteContainer(whole, setup.path.c_str(), setup.cipher) == 0, "the container was written");
    SaveLoad2::SLSaveContent content(*setup.format);
    Fill(content, kUpdated);
    ZKBench::Require(SaveLoad2::EntriesFit(content, setup.path.c_str(), setup.cipher), "the entries fit in place");
    for (auto _ : state) {
        SaveLoad2::SLContainerReader reader;
        zk_int32 result = reader.OpenContainer(setup.path.c_str(), content.GetFormat(), false);
        for (zk_int32 entry : kUpdated) result |= SaveLoad2::UpdateEntry(setup.path.c_str(), *content.GetEntry(entry), reader, setup.cipher);
        reader.CloseContainer();
        if (result != 0) state.SkipWithError("an update failed");
    }
    state.SetBytesProcessed(state.iterations() * BytesOf(kUpdated));
}
BENCHMARK(BM_SaveContainerInPlaceUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: the whole write's entries; 1: the update's.
void BM_SaveContainerRawAesMd5(benchmark::State& state) {
    Setup& setup = Get();
    const std::vector<zk_int32> entries = state.range(0) == 0 ? AllEntries() : kUpdated;
    std::vector<Bytes> plain;
    for (zk_int32 entry : entries) {
        Bytes bytes(4, 0);
        const Bytes& data = setup.data[static_cast<size_t>(entry - 7)];
        bytes.insert(bytes.end(), data.begin(), data.end());
        bytes.resize((bytes.size() + 15) / 16 * 16, 0);
        plain.push_back(bytes);
    }
    Bytes out((kRegulationSize + 64) * 2);
    const zk_uint8 iv[16] = {1, 2, 3};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    unsigned char digest[16];
    zk_uint64 check = 0;
    for (auto _ : state) {
        for (const Bytes& bytes : plain) {
            int length = 0;
            EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, setup.key.data(), iv);
            EVP_CIPHER_CTX_set_padding(context, 0);
            EVP_EncryptUpdate(context, out.data() + 16, &length, bytes.data(), static_cast<int>(bytes.size()));
            unsigned int digestLength = 0;
            EVP_Digest(out.data(), static_cast<size_t>(length) + 16, digest, &digestLength, EVP_md5(), nullptr);
            check += digest[0] + static_cast<zk_uint64>(length);
        }
    }
    EVP_CIPHER_CTX_free(context);
    ZKBench::Require(check != 0 || state.iterations() == 0, "bytes were enciphered");
    state.SetBytesProcessed(state.iterations() * BytesOf(entries));
}
BENCHMARK(BM_SaveContainerRawAesMd5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole write's file steps for an image: false when one of them failed.
bool ReplaceWithImage(const std::string& folder, const Bytes& image) {
    const std::string path = folder + "raw.sl2";
    const std::string temporary = path + ".tmp";
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < image.size();) {
        const ssize_t wrote = write(file, image.data() + done, image.size() - done);
        ok = wrote > 0;
        if (ok) done += static_cast<size_t>(wrote);
    }
    ok = fsync(file) == 0 && ok;
    ok = close(file) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return ok;
}

void BM_SaveContainerRawAesMd5File(benchmark::State& state) {
    Setup& setup = Get();
    std::vector<Bytes> plain;
    size_t total = 0;
    for (zk_int32 entry : AllEntries()) {
        Bytes bytes(4, 0);
        const Bytes& data = setup.data[static_cast<size_t>(entry - 7)];
        bytes.insert(bytes.end(), data.begin(), data.end());
        bytes.resize((bytes.size() + 15) / 16 * 16, 0);
        total += 16 + 16 + bytes.size();
        plain.push_back(bytes);
    }
    Bytes image(total);
    const zk_uint8 iv[16] = {1, 2, 3};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    auto save = [&] {
        size_t at = 0;
        for (const Bytes& bytes : plain) {
            zk_uint8* entry = image.data() + at;
            int length = 0;
            std::memcpy(entry + 16, iv, 16);
            EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, setup.key.data(), iv);
            EVP_CIPHER_CTX_set_padding(context, 0);
            EVP_EncryptUpdate(context, entry + 32, &length, bytes.data(), static_cast<int>(bytes.size()));
            unsigned int digestLength = 0;
            EVP_Digest(entry + 16, static_cast<size_t>(length) + 16, entry, &digestLength, EVP_md5(), nullptr);
            at += 32 + static_cast<size_t>(length);
        }
        return at == total && ReplaceWithImage(setup.folder, image);
    };
    ZKBench::Require(save(), "the image was enciphered whole and written");
    for (auto _ : state) benchmark::DoNotOptimize(save());
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * BytesOf(AllEntries()));
}
BENCHMARK(BM_SaveContainerRawAesMd5File)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace SaveContainerBench
