// Digests of a 1 MiB buffer: SHA-256 (BM_Sha256_Project, with the processor's SHA extensions where
// it has them; BM_Sha256_Portable, the portable rounds) and MD5 (BM_Md5_Project), each against
// OpenSSL's EVP digest of the same bytes (the _Baseline entries).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/IO/Crypto/ZKSHA256.h"
#include "Fixtures/CryptoTestSupport.h"

namespace DigestBench {

// EVP's digest of the buffer.
std::vector<zk_uint8> Reference(const EVP_MD* md);

// Built once, on the first call, and shared by the runs below, so each digest covers the same
// bytes. The factor 131 is odd, so the low byte runs through 256 values before repeating, and the
// i >> 11 term shifts that pattern by one every 2048 bytes: byte 0 is 0, byte 2048 is 1.
const std::vector<zk_uint8>& Buffer() {
    static const std::vector<zk_uint8> buffer = [] {
        std::vector<zk_uint8> bytes(1 << 20);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<zk_uint8>(i * 131 + (i >> 11));
        return bytes;
    }();
    return buffer;
}

// The switch for the SHA extensions outlives this call, so both the skip path and the normal end
// set it back to true for whatever runs next.
void RunProjectSha256(benchmark::State& state, bool extensions) {
    const std::vector<zk_uint8>& buffer = Buffer();
    // The returned setting is compared with the requested one; a difference skips the run, so
    // portable rounds are not timed under the extensions' name.
    if (ZKCR::EnableSHA256Extensions(extensions) != extensions) {
        state.SkipWithError("the processor has no SHA extensions");
        ZKCR::EnableSHA256Extensions(true);
        return;
    }
    zk_uint8 digest[32];
    ZKCR::SHA256(buffer.data(), static_cast<zk_uint32>(buffer.size()), digest);
    // Checked once before the timed loop, so neither the comparison nor the EVP digest counts in
    // the result. The temporary vector lives until the whole expression ends, which keeps its data
    // pointer valid for memcmp.
    ZKBench::Require(std::memcmp(digest, Reference(EVP_sha256()).data(), 32) == 0, "SHA-256 digests as EVP does");
    for (auto _ : state) {
        ZKCR::SHA256(buffer.data(), static_cast<zk_uint32>(buffer.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    ZKCR::EnableSHA256Extensions(true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * buffer.size());
}

void BM_Sha256_Project(benchmark::State& state) { RunProjectSha256(state, true); }
BENCHMARK(BM_Sha256_Project)->Unit(benchmark::kMicrosecond);

void BM_Sha256_Portable(benchmark::State& state) { RunProjectSha256(state, false); }
BENCHMARK(BM_Sha256_Portable)->Unit(benchmark::kMicrosecond);

// Returns just the length EVP reports, 32 bytes for SHA-256 and 16 for MD5; the 64-byte local
// array has room for either.
std::vector<zk_uint8> Reference(const EVP_MD* md) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    const std::vector<zk_uint8>& buffer = Buffer();
    unsigned char digest[64];
    unsigned int length = 0;
    EVP_Digest(buffer.data(), buffer.size(), digest, &length, md, nullptr);
    return std::vector<zk_uint8>(digest, digest + length);
}

// Callers run EnsureCryptoReady first, as this function does not.
void RunBaseline(benchmark::State& state, const EVP_MD* md) {
    const std::vector<zk_uint8>& buffer = Buffer();
    unsigned char digest[64];
    unsigned int length = 0;
    EVP_Digest(buffer.data(), buffer.size(), digest, &length, md, nullptr);
    // length starts at 0, so this holds only once EVP has written the digest's full size.
    ZKBench::Require(length == static_cast<unsigned int>(EVP_MD_get_size(md)), "EVP digests the buffer");
    for (auto _ : state) {
        EVP_Digest(buffer.data(), buffer.size(), digest, &length, md, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * buffer.size());
}

void BM_Sha256_Baseline(benchmark::State& state) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    RunBaseline(state, EVP_sha256());
}
BENCHMARK(BM_Sha256_Baseline)->Unit(benchmark::kMicrosecond);

void BM_Md5_Project(benchmark::State& state) {
    const std::vector<zk_uint8>& buffer = Buffer();
    zk_uint8 digest[16];
    // This call takes the digest first and a signed size, unlike SHA256 above; 1048576 fits in
    // both size types.
    ZKCR::ZKMD5::Compute(digest, buffer.data(), static_cast<zk_int32>(buffer.size()));
    ZKBench::Require(std::memcmp(digest, Reference(EVP_md5()).data(), 16) == 0, "MD5 digests as EVP does");
    for (auto _ : state) {
        ZKCR::ZKMD5::Compute(digest, buffer.data(), static_cast<zk_int32>(buffer.size()));
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * buffer.size());
}
BENCHMARK(BM_Md5_Project)->Unit(benchmark::kMicrosecond);

void BM_Md5_Baseline(benchmark::State& state) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    RunBaseline(state, EVP_md5());
}
BENCHMARK(BM_Md5_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace DigestBench
