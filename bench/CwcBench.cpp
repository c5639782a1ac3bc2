// CWC encryption and decryption of one message (16 bytes of header data, as the session cipher
// sends) against OpenSSL's AES-128-CTR alone on the same bytes, for a 1,200-byte datagram and a
// 16,364-byte record. BM_CwcEncrypt_* and BM_CwcDecrypt_*: Project is the session cipher's whole
// message (start, header, cipher and hash, tag); Baseline is counter mode alone through a kept EVP
// context. Project ÷ Baseline is what the table-driven block function and the 127-bit hash cost
// against OpenSSL's counter mode, which uses the processor's AES instructions where it has them.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "BenchCheck.h"
#include "Belko/common/src/Security/AesCypher.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"

namespace CwcBench {

std::vector<zk_uint8> Random(size_t n, unsigned seed) {
    return ZKTest::SeededBytes(n, seed, ZKTest::DataKind::kRandom);
}

void RunProject(benchmark::State& state, bool encrypt) {
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<zk_uint8> key = Random(16, 1);
    const std::vector<zk_uint8> source = Random(size, 2);
    std::vector<zk_uint8> work(size);
    zk_uint8 tag[16];
    Cypher::AesCypher cypher;
    cypher.SetKey(key.data());
    {
        const bool ok = encrypt ? cypher.Encrypt(source.data(), work.data(), static_cast<zk_uint32>(size))
                                : cypher.Decrypt(source.data(), work.data(), static_cast<zk_uint32>(size));
        ZKBench::Require(ok && cypher.GetTag(tag) && work != source, "the cipher transforms the message and tags it");
    }
    for (auto _ : state) {
        const bool ok = encrypt ? cypher.Encrypt(source.data(), work.data(), static_cast<zk_uint32>(size))
                                : cypher.Decrypt(source.data(), work.data(), static_cast<zk_uint32>(size));
        benchmark::DoNotOptimize(ok && cypher.GetTag(tag));
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void RunBaseline(benchmark::State& state, bool encrypt) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    const size_t size = static_cast<size_t>(state.range(0));
    const std::vector<zk_uint8> key = Random(16, 1);
    const std::vector<zk_uint8> iv = Random(16, 3);
    const std::vector<zk_uint8> source = Random(size, 2);
    std::vector<zk_uint8> work(size);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, work.data(), &n, source.data(), static_cast<int>(size));
    ZKBench::Require(n == static_cast<int>(size), "counter mode transforms the whole message");
    for (auto _ : state) {
        // A fresh counter per message, as each CWC message starts its own.
        if (encrypt) {
            EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key.data(), iv.data());
            EVP_EncryptUpdate(ctx, work.data(), &n, source.data(), static_cast<int>(size));
        } else {
            EVP_DecryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key.data(), iv.data());
            EVP_DecryptUpdate(ctx, work.data(), &n, source.data(), static_cast<int>(size));
        }
        benchmark::DoNotOptimize(work.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_CwcEncrypt_Project(benchmark::State& state) { RunProject(state, true); }
void BM_CwcEncrypt_Baseline(benchmark::State& state) { RunBaseline(state, true); }
void BM_CwcDecrypt_Project(benchmark::State& state) { RunProject(state, false); }
void BM_CwcDecrypt_Baseline(benchmark::State& state) { RunBaseline(state, false); }

BENCHMARK(BM_CwcEncrypt_Project)->Arg(1200)->Arg(16364);
BENCHMARK(BM_CwcEncrypt_Baseline)->Arg(1200)->Arg(16364);
BENCHMARK(BM_CwcDecrypt_Project)->Arg(1200)->Arg(16364);
BENCHMARK(BM_CwcDecrypt_Baseline)->Arg(1200)->Arg(16364);

}  // namespace CwcBench
