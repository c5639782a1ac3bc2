// Reading one sealed entry of an encrypted archive (a 1 MiB entry whose digest covers all of it and
// whose blocks are all enciphered) in 64 KiB chunks, as the resource loader does: the project's
// path through the entry's operator and the companion object (BM_EncryptedEntryRead_Project), and
// OpenSSL's SHA-256 and AES-128-ECB chained by hand over the same bytes read from the data file
// with stdio (BM_EncryptedEntryRead_Baseline). Project ÷ Baseline is the cost of the device, the
// object and the digest of our own.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightUtility.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "FileBenchSupport.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/EncryptedArchiveWriter.h"

namespace EncryptedArchiveBench {

// One entry is 16 chunks of 65536 bytes.
constexpr size_t kEntrySize = 1 << 20;
// A multiple of the 16-byte AES block: a full chunk holds 4096 whole blocks, so no block is split
// between two reads.
constexpr zk_uint32 kChunk = 1 << 16;
// Used twice: the writer seals the entry with it, and the baseline deciphers with it directly.
constexpr uint8_t kKey[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

// One archive in a temporary folder behind "title:", mounted as "benchebl", for the whole run.
struct Archive {
    // The order matters: the folder has to stand behind "title:" before the mount, whose three
    // paths go through that name, and the files have to be written before they are mounted. The &&
    // skips the mount when writing fails, and ok then stays false, which makes both benchmarks
    // skip.
    Archive() {
        ZKCryptoTestSupport::EnsureCryptoReady();
        folder = FileBenchSupport::MakeDiskFolder(&FileBenchSupport::DiskDevice::SetTitleFolder);
        std::vector<uint8_t> data(kEntrySize);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
        writer.AddSealedEntry("/big.bin", data, kKey);
        ok = writer.WriteFiles(folder, "Bench", ZKTest::SharedArchiveKeyPair()) &&
             ZKEBL::MountEncryptedBinderLight(u"benchebl", u"title:/Bench.bhd", u"title:/Bench.bdt", nullptr,
                                              "title:/Bench.pem");
        // Only the baseline reads this copy; it has to equal the salt the writer used for both
        // sides to digest the same bytes.
        salt = "salt";  // the writer's default
    }
    ZKTest::EncryptedArchiveWriter writer;
    std::string folder;
    std::string salt;
    bool ok = false;
};

// Made by whichever benchmark runs first and never deleted, so the archive stays mounted until the
// process ends.
Archive& GetArchive() {
    static Archive* archive = new Archive();
    return *archive;
}

// The operator delivers the stored bytes, while the object keeps the digest and the position
// within the entry. Opening and closing both is part of the timed work.
void BM_EncryptedEntryRead_Project(benchmark::State& state) {
    Archive& archive = GetArchive();
    if (!archive.ok) {
        state.SkipWithError("archive not mounted");
        return;
    }
    ZKEBL::ZKEncryptedBinderLightUtility utility;
    std::vector<uint8_t> buffer(kChunk);
    for (auto _ : state) {
        FileHandle handle;
        handle.Open(u"benchebl:/big.bin");
        ZKIO::ZKFileOperator* op = handle.GetActiveOperator();
        ZKIO::ZKEncryptedBinderLightObjectInterface* object = utility.OpenObject(u"benchebl:/big.bin", nullptr);
        if (op == nullptr || object == nullptr || !op->Open(1)) {
            state.SkipWithError("entry not found");
            return;
        }
        // Sixteen full chunks are read, then a result of 0 ends the loop; a negative result ends
        // it as well.
        for (zk_int32 n; (n = op->Read(buffer.data(), kChunk)) > 0;) {
            // Asked before Advance, while the object's position still stands at the start of this
            // chunk.
            const bool needs = object->NeedsDecryption(n);
            // The digest covers the enciphered bytes, so it has to be updated before Decrypt
            // overwrites the buffer in place.
            object->UpdateDigest(buffer.data(), n);
            if (needs && !object->Decrypt(buffer.data(), n)) state.SkipWithError("decryption failed");
            object->Advance(n);
        }
        // The salt goes in after the last chunk and before the check, the same order as in the
        // baseline.
        object->UpdateDigestWithSalt();
        if (!object->VerifyDigest()) state.SkipWithError("digest mismatch");
        utility.CloseObject(object, nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_EncryptedEntryRead_Project)->Unit(benchmark::kMicrosecond);

// Reads the entry from offset 0 of the data file, which holds just this one entry, and bypasses
// the device and the companion object. File and contexts are opened anew in each iteration, as the
// handle and object are on the project's side.
void BM_EncryptedEntryRead_Baseline(benchmark::State& state) {
    Archive& archive = GetArchive();
    if (!archive.ok) {
        state.SkipWithError("archive not mounted");
        return;
    }
    std::vector<uint8_t> buffer(kChunk);
    unsigned char expected[32];
    bool haveExpected = false;
    for (auto _ : state) {
        FILE* file = std::fopen((archive.folder + "Bench.bdt").c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("no data file");
            return;
        }
        EVP_MD_CTX* md = EVP_MD_CTX_new();
        EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
        EVP_DigestInit_ex(md, EVP_sha256(), nullptr);
        EVP_DecryptInit_ex(aes, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
        // With padding on, EVP would hold back the last block of each update and take it for
        // padding at the end. Off, 65536 bytes in give 65536 bytes out, which suits deciphering in
        // place.
        EVP_CIPHER_CTX_set_padding(aes, 0);
        size_t left = kEntrySize;
        while (left > 0) {
            // The request is capped at what is left of the entry, so nothing stored after it gets
            // into the digest.
            const size_t n = std::fread(buffer.data(), 1, left < kChunk ? left : kChunk, file);
            if (n == 0) break;
            // Digest first, as above: the next call replaces the enciphered bytes in the same
            // buffer.
            EVP_DigestUpdate(md, buffer.data(), n);
            int produced = 0;
            EVP_DecryptUpdate(aes, buffer.data(), &produced, buffer.data(), static_cast<int>(n));
            left -= n;
        }
        EVP_DigestUpdate(md, archive.salt.data(), archive.salt.size());
        unsigned char digest[32];
        unsigned int length = 0;
        EVP_DigestFinal_ex(md, digest, &length);
        // The first iteration's digest becomes the reference for the later ones, so this check
        // shows that repeated reads agree with each other.
        if (!haveExpected) {
            std::memcpy(expected, digest, 32);
            haveExpected = true;
        } else if (std::memcmp(expected, digest, 32) != 0) {
            state.SkipWithError("digest changed");
        }
        EVP_CIPHER_CTX_free(aes);
        EVP_MD_CTX_free(md);
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_EncryptedEntryRead_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace EncryptedArchiveBench
