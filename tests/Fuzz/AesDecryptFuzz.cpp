// Feeds arbitrary bytes to AES decryption as ciphertext: the one-shot decrypter and the
// decryption stream, every mode and key size. Any bytes are a ciphertext (nothing is checked but
// lengths), so the findings sought are reads past the input, counts above what was asked, and
// the two ways disagreeing.
//
// Layout: byte 0 picks the mode (mod 6) and the padding (bit 3); byte 1 the key size (16, 24,
// 32, or 20, which no variant takes); byte 2 the plain length asked of the decrypter; byte 3 the
// size of each stream read (1 to 64); the next 32 bytes (zero-filled when short) are key bytes;
// the rest is the ciphertext.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"
#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace AesDecryptFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace AesDecryptFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using AesDecryptFuzz::Check;
    constexpr std::size_t kHead = 4 + 32;
    if (size < 4) return 0;
    const zk_uint16 mode = data[0] % 6;
    const zk_uint16 padding = (data[0] >> 3) & 1;
    const zk_uint32 keySizes[] = {16, 24, 32, 20};
    const zk_uint32 keySize = keySizes[data[1] % 4];
    const zk_uint32 plainLength = data[2];
    const zk_uint32 step = data[3] % 64 + 1;
    zk_uint8 keyBytes[32] = {};
    std::memcpy(keyBytes, data + 4, size - 4 < 32 ? size - 4 : 32);
    const std::vector<zk_uint8> cipher(data + (size < kHead ? size : kHead), data + size);

    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKCR::ZKSerialCipherKey* key = ZKCR::ZKSerialCipherKey::Create(keyBytes, keySize, heap);
    const ZKCR::ZKCipherParameter record = ZKCR::ZKCipherParameter::Make(1, mode, padding, 0);
    ZKCR::ZKAESCipherSPI provider;

    // The one-shot form: exactly plainLength bytes, or a refusal when the input is too short.
    std::vector<zk_uint8> oneShot(plainLength + 1, 0xA5);
    ZKCR::ZKDecrypter* decrypter = provider.CreateDecrypter(&record, key, heap);
    const zk_int32 result =
        decrypter->Decrypt(oneShot.data(), plainLength, cipher.data(), static_cast<zk_uint32>(cipher.size()));
    Check(oneShot[plainLength] == 0xA5);
    const bool enough = cipher.size() >= 16 + (plainLength + 15) / 16 * 16;
    if (plainLength == 0 || cipher.empty()) {
        Check(result == ZKCR::kCipherResultInvalidArgument);
    } else if (!enough) {
        Check(result == ZKCR::kCipherResultBufferTooSmall);
    } else {
        Check(result == (keySize == 20 ? ZKCR::kCipherResultFailed : ZKCR::kCipherResultDone));
    }
    ZKCR::DeleteObject(decrypter);

    // The stream, in reads of step bytes: whole blocks after the IV, the same bytes as the
    // one-shot form wherever both deliver.
    ZKIO::ZKMemoryInputStream source(cipher.data(), static_cast<zk_uint32>(cipher.size()));
    ZKCR::ZKDecryptionStream* stream = provider.CreateDecryptionStream(&record, key, heap);
    std::vector<zk_uint8> plain;
    if (stream->Open(&source)) {
        const zk_uint32 expected =
            cipher.size() >= 16 ? static_cast<zk_uint32>((cipher.size() - 16) / 16 * 16) : 0;
        Check(stream->GetRemainingSize() == expected);
        std::vector<zk_uint8> chunk(step);
        for (std::size_t calls = 0; calls <= cipher.size() + 2; ++calls) {
            const zk_int32 got = stream->Read(chunk.data(), step);
            Check(got <= static_cast<zk_int32>(step));
            if (got <= 0) break;
            plain.insert(plain.end(), chunk.begin(), chunk.begin() + got);
        }
        Check(plain.size() <= expected);
        if (keySize != 20) Check(plain.size() == expected);
    }
    if (result == ZKCR::kCipherResultDone) {
        const std::size_t both = plain.size() < plainLength ? plain.size() : plainLength;
        Check(std::memcmp(plain.data(), oneShot.data(), both) == 0);
    }
    ZKCR::DeleteObject(stream);
    ZKCR::DeleteObject(key);
    return 0;
}
