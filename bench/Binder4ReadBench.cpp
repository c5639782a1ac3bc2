// One BND4 entry read as the file operator reads it, against the same work chained by hand.
// BM_Binder4SealedRead_*: a 256 KiB text entry stored as MD5 + AES-CBC(zlib(plain)) (the binder
// writer's "all flags" form), read whole. Project: the reader chain base -> MD5 -> cipher ->
// decompression over the binder in memory: attach, digest check, open, reads of 64 KiB, close.
// Baseline: OpenSSL's MD5 over the stored bytes, one EVP AES-CBC decryption and one zlib inflate
// into a buffer. Project ÷ Baseline is what the chain's windows, the table-driven AES and the
// seekable streams cost against the libraries called directly.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Binder/ZKBinder4DataReader.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"

namespace Binder4ReadBench {

using ZKTest::Bytes;

constexpr size_t kPlainSize = 256 * 1024;
constexpr zk_uint32 kReadPiece = 64 * 1024;

struct Sample {
    Bytes plain = ZKTest::SeededBytes(kPlainSize, 5, ZKTest::DataKind::kText);
    ZKTest::Binder4File file;
    Sample() {
        ZKTest::Binder4Writer writer;
        writer.AddEntry("sealed.bin", plain, ZKTest::kBinder4EntrySealed, 0);
        file = writer.Build();
    }
};

const Sample& GetSample() {
    static const Sample sample;
    return sample;
}

void BM_Binder4SealedRead_Project(benchmark::State& state) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    ZKCR::AddCipher(ZKCR::GetAESCipherSPI());
    const Sample& sample = GetSample();
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    const Bytes& key = ZKTest::Binder4TestKey();
    const ZKIO::ZKBinder4Entry entry(sample.file.bytes.data(), 0);
    ZKIO::ZKBinder4MemoryDataReader base(sample.file.bytes.data(), static_cast<zk_uint32>(sample.file.bytes.size()),
                                         heap);
    ZKIO::ZKBinder4MD5DataReader md5(heap);
    ZKIO::ZKBinder4CipherDataReader cipher(key.data(), static_cast<zk_uint32>(key.size()), heap);
    ZKIO::ZKBinder4DecompressionDataReader inflate(heap);
    base.SetNext(&md5);
    md5.SetNext(&cipher);
    cipher.SetNext(&inflate);
    Bytes out(kPlainSize);
    for (auto _ : state) {
        base.Attach(&entry);
        if (base.HasDigestMismatch()) state.SkipWithError("digest mismatch");
        const zk_uint64 start = entry.GetDataOffset();
        if (!base.Open(start, start + entry.GetStoredSize(), 0, false)) state.SkipWithError("open failed");
        size_t total = 0;
        for (;;) {
            const zk_uint32 want = static_cast<zk_uint32>(std::min<size_t>(kReadPiece, out.size() - total));
            if (want == 0) break;
            const zk_int32 got = base.Read(out.data() + total, want);
            if (got <= 0) break;
            total += static_cast<size_t>(got);
        }
        base.Close();
        base.Detach();
        if (total != kPlainSize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(out.data());
    }
    if (std::memcmp(out.data(), sample.plain.data(), kPlainSize) != 0) state.SkipWithError("wrong bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
    ZKCR::RemoveCipher(ZKCR::GetAESCipherSPI());
}

void BM_Binder4SealedRead_Baseline(benchmark::State& state) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    const Sample& sample = GetSample();
    const Bytes& stored = sample.file.stored[0];
    const Bytes& key = ZKTest::Binder4TestKey();
    Bytes cipherOut(stored.size());
    Bytes out(kPlainSize);
    for (auto _ : state) {
        unsigned char digest[16];
        unsigned int digestSize = 0;
        EVP_Digest(stored.data() + 16, stored.size() - 16, digest, &digestSize, EVP_md5(), nullptr);
        if (std::memcmp(digest, stored.data(), 16) != 0) state.SkipWithError("digest mismatch");
        // IV first, then the ciphertext.
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int length = 0, last = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key.data(), stored.data() + 16);
        EVP_DecryptUpdate(ctx, cipherOut.data(), &length, stored.data() + 32, static_cast<int>(stored.size() - 32));
        EVP_DecryptFinal_ex(ctx, cipherOut.data() + length, &last);
        EVP_CIPHER_CTX_free(ctx);
        uLongf outSize = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &outSize, cipherOut.data(), static_cast<uLong>(length + last)) != Z_OK ||
            outSize != kPlainSize)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (std::memcmp(out.data(), sample.plain.data(), kPlainSize) != 0) state.SkipWithError("wrong bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPlainSize));
}

BENCHMARK(BM_Binder4SealedRead_Project);
BENCHMARK(BM_Binder4SealedRead_Baseline);

}  // namespace Binder4ReadBench
