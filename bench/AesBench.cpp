// The AES block function and the one-shot encrypter and decrypter against OpenSSL's EVP on the
// same bytes and keys. BM_AesBlock_*: 4 KiB enciphered block by block (ECB, the key schedule
// kept between blocks), by ZKRijndaelAlgorithm (Project) and by EVP (Baseline), for 128-, 192-
// and 256-bit keys; BM_AesBlockRun_Project: the same 4 KiB as one run through the block
// function's run form (EncryptBlocks, on the engine the processor has), against the same
// Baseline. Project ÷ Baseline of BM_AesBlock is one call per block (the key check, the calls,
// one block's rounds at a time) on top of the block function; of BM_AesBlockRun, the block
// function itself. BM_AesEncrypt_* and BM_AesDecrypt_*: a 64 KiB one-shot in CBC with PKCS5 by
// AESEncrypter / AESDecrypter (Project: a fresh IV from the system's random source, the key
// expanded once per call) and by an EVP context made, used and freed per call (Baseline, fixed
// IV); both use the processor's AES instructions where it has them. The decrypters read a
// ciphertext of the 64 KiB that the project's encrypter made, so both take the path of a
// well-formed message.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"
#include "ClassLibrary/IO/Crypto/ZKRijndaelAlgorithm.h"
#include "Fixtures/CryptoTestSupport.h"

namespace AesBench {

// The fixed seed gives the same bytes in every run, keeping the low 8 bits of each generator
// output. Benchmarks that pass the same size and seed therefore share their input: the block
// benchmarks use seed 1 for the key and 2 for the data, the one-shot ones seed 3 for the key and 4
// for the plain text.
std::vector<zk_uint8> Random(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<zk_uint8> bytes(n);
    for (zk_uint8& b : bytes) b = static_cast<zk_uint8>(random());
    return bytes;
}

// Takes the key size in bytes, not bits. Whatever is neither 16 nor 24 gets the 256-bit cipher, so
// callers must pass 16, 24 or 32.
const EVP_CIPHER* Ecb(size_t keyBytes) {
    return keyBytes == 16 ? EVP_aes_128_ecb() : keyBytes == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
}

// A multiple of the 16-byte block, so the run is exactly 256 blocks and needs no padding.
constexpr size_t kBlockRun = 4096;
// Also a multiple of 16, so PKCS5 adds a whole block of padding: 65536 bytes become 65552, before
// any IV.
constexpr size_t kOneShot = 65536;

void BM_AesBlock_Project(benchmark::State& state) {
    // The benchmark argument is the key length in bits: 192 gives 24 bytes.
    const size_t keyBytes = static_cast<size_t>(state.range(0)) / 8;
    const std::vector<zk_uint8> keyData = Random(keyBytes, 1);
    ZKCR::ZKSerialCipherKey* key = ZKCR::ZKSerialCipherKey::Create(
        keyData.data(), static_cast<zk_uint32>(keyBytes), GetSystemHeapAllocator());
    std::vector<zk_uint8> data = Random(kBlockRun, 2);
    ZKCR::AES::ZKRijndaelAlgorithm aes;
    // Lives outside the timed loop and goes into every EncryptBlock call, the check below
    // included, so the key expansion is already done when timing starts.
    ZKCR::AES::ZKAesKeySchedule schedule{};
    {
        // The first block as EVP enciphers it under the same key.
        zk_uint8 mine[16];
        zk_uint8 theirs[16];
        int n = 0;
        // Writes to a separate buffer so that data still holds the plain block that EVP enciphers
        // next.
        aes.EncryptBlock(data.data(), mine, 16, &schedule, key);
        ZKCryptoTestSupport::EnsureCryptoReady();
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, Ecb(keyBytes), nullptr, keyData.data(), nullptr);
        // The input is whole blocks and no final call follows, so with padding off the update's 16
        // bytes are the entire output to compare.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, theirs, &n, data.data(), 16);
        EVP_CIPHER_CTX_free(ctx);
        ZKBench::Require(n == 16 && std::memcmp(mine, theirs, 16) == 0, "the block function enciphers as AES does");
    }
    for (auto _ : state) {
        // Enciphers in place, 256 calls per iteration. Each iteration works on the output of the
        // one before; the bytes change but the amount of work does not.
        for (size_t i = 0; i < data.size(); i += 16)
            aes.EncryptBlock(data.data() + i, data.data() + i, 16, &schedule, key);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlockRun));
    // The key comes from Create on the system heap and is released here, after the last block that
    // uses it.
    ZKCR::DeleteObject(key);
}

// Differs from the block benchmark in that one call covers all 256 blocks, so the cost per call is
// spread over the whole run. Key and data are the same as there.
void BM_AesBlockRun_Project(benchmark::State& state) {
    const size_t keyBytes = static_cast<size_t>(state.range(0)) / 8;
    const std::vector<zk_uint8> keyData = Random(keyBytes, 1);
    ZKCR::ZKSerialCipherKey* key = ZKCR::ZKSerialCipherKey::Create(
        keyData.data(), static_cast<zk_uint32>(keyBytes), GetSystemHeapAllocator());
    std::vector<zk_uint8> data = Random(kBlockRun, 2);
    ZKCR::AES::ZKAesKeySchedule schedule{};
    // EncryptBlocks takes a schedule and no key, so the schedule must be expanded before the first
    // run. Doing it here also keeps the expansion out of the timing.
    ZKBench::Require(ZKCR::AES::ZKRijndaelAlgorithm::PrepareSchedule(&schedule, key, false), "the key expanded");
    // Fetched once, so the loop does not time the choice of engine.
    const ZKCR::AES::ZKAesEngine engine = ZKCR::AES::GetAesEngine();
    {
        std::vector<zk_uint8> theirs(kBlockRun);
        std::vector<zk_uint8> mine(kBlockRun);
        int n = 0;
        ZKCR::AES::EncryptBlocks(engine, schedule, data.data(), mine.data(), kBlockRun / 16);
        ZKCryptoTestSupport::EnsureCryptoReady();
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, Ecb(keyBytes), nullptr, keyData.data(), nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        // ECB enciphers each block independently of the others, so one EVP update over 4096 bytes
        // must equal the 256 blocks of the run, byte for byte.
        EVP_EncryptUpdate(ctx, theirs.data(), &n, data.data(), static_cast<int>(kBlockRun));
        EVP_CIPHER_CTX_free(ctx);
        ZKBench::Require(n == static_cast<int>(kBlockRun) && mine == theirs, "the run enciphers as AES does");
    }
    for (auto _ : state) {
        ZKCR::AES::EncryptBlocks(engine, schedule, data.data(), data.data(), kBlockRun / 16);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlockRun));
    ZKCR::DeleteObject(key);
}

// The context and its key are set up once, before the loop, so only the update is timed, as the
// project's side times only its block functions.
void BM_AesBlock_Baseline(benchmark::State& state) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    const size_t keyBytes = static_cast<size_t>(state.range(0)) / 8;
    const std::vector<zk_uint8> keyData = Random(keyBytes, 1);
    std::vector<zk_uint8> data = Random(kBlockRun, 2);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, Ecb(keyBytes), nullptr, keyData.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    // Checks the length once before timing. It already enciphers data in place, so the loop starts
    // from cipher text, which costs the same to encipher; ECB carries no chaining value from one
    // update to the next.
    EVP_EncryptUpdate(ctx, data.data(), &n, data.data(), static_cast<int>(data.size()));
    ZKBench::Require(n == static_cast<int>(kBlockRun), "EVP enciphers the whole run");
    for (auto _ : state) {
        EVP_EncryptUpdate(ctx, data.data(), &n, data.data(), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlockRun));
    EVP_CIPHER_CTX_free(ctx);
}

// One encrypter serves all iterations, so its creation is not timed, while everything that Encrypt
// does per message is.
void BM_AesEncrypt_Project(benchmark::State& state) {
    const std::vector<zk_uint8> keyData = Random(16, 3);
    ZKCR::ZKSerialCipherKey* key =
        ZKCR::ZKSerialCipherKey::Create(keyData.data(), 16, GetSystemHeapAllocator());
    ZKCR::ZKEncrypter* encrypter = ZKCR::GetAESCipherSPI()->CreateEncrypter(&ZKCR::GetAESCipherParameter(),
                                                                            key, GetSystemHeapAllocator());
    const std::vector<zk_uint8> plain = Random(kOneShot, 4);
    // The 32 spare bytes leave room for a 16-byte IV and the 16 bytes of padding that a message of
    // whole blocks gets.
    std::vector<zk_uint8> out(kOneShot + 32);
    // Run once before timing, so that a call that fails or writes too little is not measured as a
    // fast one.
    ZKBench::Require(encrypter->Encrypt(out.data(), static_cast<zk_uint32>(out.size()), plain.data(), kOneShot) >= 0 &&
                         encrypter->GetEncryptedSize() > kOneShot,
                     "the encrypter writes the whole message");
    for (auto _ : state) {
        encrypter->Encrypt(out.data(), static_cast<zk_uint32>(out.size()), plain.data(), kOneShot);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the plain bytes only, without IV or padding, so the rate compares directly with the
    // baseline's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOneShot));
    // The encrypter was made with the key, so it goes first.
    ZKCR::DeleteObject(encrypter);
    ZKCR::DeleteObject(key);
}

void BM_AesEncrypt_Baseline(benchmark::State& state) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    const std::vector<zk_uint8> keyData = Random(16, 3);
    const std::vector<zk_uint8> iv = Random(16, 5);
    const std::vector<zk_uint8> plain = Random(kOneShot, 4);
    std::vector<zk_uint8> out(kOneShot + 32);
    // Makes and frees the context on every call, so each iteration pays for the key set-up as a
    // one-shot does. The update writes 65536 bytes and the final call puts the padding block
    // behind them, at out + n, which makes n + m 65552.
    auto encrypt = [&] {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, m = 0;
        EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, keyData.data(), iv.data());
        EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
        EVP_CIPHER_CTX_free(ctx);
        return n + m;
    };
    ZKBench::Require(encrypt() == static_cast<int>(kOneShot + 16), "EVP writes the whole padded message");
    for (auto _ : state) {
        encrypt();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOneShot));
}

// Encrypter and decrypter share one key object, so it must outlive both.
void BM_AesDecrypt_Project(benchmark::State& state) {
    const std::vector<zk_uint8> keyData = Random(16, 3);
    ZKCR::ZKSerialCipherKey* key =
        ZKCR::ZKSerialCipherKey::Create(keyData.data(), 16, GetSystemHeapAllocator());
    ZKCR::ZKDecrypter* decrypter = ZKCR::GetAESCipherSPI()->CreateDecrypter(&ZKCR::GetAESCipherParameter(),
                                                                            key, GetSystemHeapAllocator());
    ZKCR::ZKEncrypter* encrypter = ZKCR::GetAESCipherSPI()->CreateEncrypter(&ZKCR::GetAESCipherParameter(),
                                                                            key, GetSystemHeapAllocator());
    const std::vector<zk_uint8> plain = Random(kOneShot, 4);
    std::vector<zk_uint8> cipher(kOneShot + 32);
    encrypter->Encrypt(cipher.data(), static_cast<zk_uint32>(cipher.size()), plain.data(), kOneShot);
    // Cuts the buffer to the bytes really written. The decrypter takes its length from
    // cipher.size(), so leftover bytes at the end would count as part of the message.
    cipher.resize(encrypter->GetEncryptedSize());
    ZKCR::DeleteObject(encrypter);
    // Exactly the size of the plain text: the padding is not part of what the decrypter gives
    // back, and the comparison with plain needs equal sizes.
    std::vector<zk_uint8> out(kOneShot);
    ZKBench::Require(decrypter->Decrypt(out.data(), kOneShot, cipher.data(), static_cast<zk_uint32>(cipher.size())) >= 0 &&
                         out == plain,
                     "the decrypter gives back the message");
    for (auto _ : state) {
        decrypter->Decrypt(out.data(), kOneShot, cipher.data(), static_cast<zk_uint32>(cipher.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOneShot));
    ZKCR::DeleteObject(decrypter);
    ZKCR::DeleteObject(key);
}

// Deciphers seeded random bytes, with the first 16 as the IV and the remaining 65536 as the
// blocks. CBC turns any whole blocks into some output with the same work, so the check below looks
// at the length and not at the content.
void BM_AesDecrypt_Baseline(benchmark::State& state) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    const std::vector<zk_uint8> keyData = Random(16, 3);
    const std::vector<zk_uint8> cipher = Random(kOneShot + 16, 6);
    std::vector<zk_uint8> out(kOneShot + 16);
    auto decrypt = [&] {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, keyData.data(), cipher.data());
        // Random bytes do not end in valid padding. With padding on, the update would also hold
        // back the last block and return 65520 instead of 65536.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_DecryptUpdate(ctx, out.data(), &n, cipher.data() + 16, static_cast<int>(kOneShot));
        EVP_CIPHER_CTX_free(ctx);
        return n;
    };
    ZKBench::Require(decrypt() == static_cast<int>(kOneShot), "EVP deciphers the whole message");
    for (auto _ : state) {
        decrypt();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOneShot));
}

// The arguments are key lengths in bits. All three block benchmarks need the same list, so that
// each Project figure has a Baseline for the same key length.
BENCHMARK(BM_AesBlock_Project)->Arg(128)->Arg(192)->Arg(256);
BENCHMARK(BM_AesBlockRun_Project)->Arg(128)->Arg(192)->Arg(256);
BENCHMARK(BM_AesBlock_Baseline)->Arg(128)->Arg(192)->Arg(256);
// The unit changes only how the times are shown; the one-shot benchmarks take no argument, as
// their key is fixed at 16 bytes.
BENCHMARK(BM_AesEncrypt_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AesEncrypt_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AesDecrypt_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AesDecrypt_Baseline)->Unit(benchmark::kMicrosecond);

}  // namespace AesBench
