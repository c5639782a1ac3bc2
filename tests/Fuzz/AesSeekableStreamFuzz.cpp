// Drives the seekable AES decryption stream over arbitrary ciphertext with a script of seeks,
// reads and skips, and checks every byte against a one-shot decryption of the whole input: after
// any sequence of operations, the byte read at a position is the plaintext byte there. That holds
// for the modes whose chaining value is the previous ciphertext block (CBC, CFB) or that have
// none (ECB, the null mode); OFB and CTR chain through the keystream, so their streams are only
// right read front to back, and for them only positions and counts are checked.
//
// Layout: byte 0 picks the mode (mod 6); byte 1 the number of script steps (mod 32); then three
// bytes per step (operation, two argument bytes); the rest is the ciphertext. Operations (mod 6):
// seek from the start, seek from the current position (signed argument), seek from the end
// (negative argument), read, skip, and read exactly.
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

namespace AesSeekableStreamFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace AesSeekableStreamFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using AesSeekableStreamFuzz::Check;
    if (size < 2) return 0;
    const zk_uint16 mode = data[0] % 6;
    const bool seekable = mode <= 3;
    const std::size_t steps = data[1] % 32;
    const std::size_t head = 2 + 3 * steps;
    if (size < head) return 0;
    const std::vector<zk_uint8> cipher(data + head, data + size);
    const zk_uint64 plainSize = cipher.size() >= 16 ? (cipher.size() - 16) / 16 * 16 : 0;

    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    const zk_uint8 keyBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ZKCR::ZKSerialCipherKey* key = ZKCR::ZKSerialCipherKey::Create(keyBytes, 16, heap);
    const ZKCR::ZKCipherParameter record = ZKCR::ZKCipherParameter::Make(1, mode, 0, 0);
    ZKCR::ZKAESCipherSPI provider;

    // The reference: the whole plaintext at once.
    std::vector<zk_uint8> reference(plainSize);
    if (plainSize != 0) {
        ZKCR::ZKDecrypter* decrypter = provider.CreateDecrypter(&record, key, heap);
        Check(decrypter->Decrypt(reference.data(), static_cast<zk_uint32>(plainSize), cipher.data(),
                                 static_cast<zk_uint32>(cipher.size())) == 0);
        ZKCR::DeleteObject(decrypter);
    }

    ZKIO::ZKMemoryInputStream source(cipher.data(), static_cast<zk_uint32>(cipher.size()));
    ZKCR::ZKSeekableDecryptionStream* stream = provider.CreateSeekableDecryptionStream(&record, key, heap);
    if (stream->Open(&source)) {
        std::vector<zk_uint8> buffer(300);
        for (std::size_t i = 0; i < steps && stream->IsOpen(); ++i) {
            const zk_uint8* step = data + 2 + 3 * i;
            const zk_uint32 argument =
                static_cast<zk_uint32>(step[1]) | (static_cast<zk_uint32>(step[2]) << 8);
            const zk_int64 signedArgument = static_cast<zk_int16>(argument);
            const zk_uint64 before = stream->GetPosition();
            switch (step[0] % 6) {
                case 0:
                    if (stream->Seek(argument, 0) && argument <= plainSize)
                        Check(stream->GetPosition() == argument);
                    break;
                case 1:
                    if (stream->Seek(signedArgument, 1) &&
                        static_cast<zk_int64>(before) + signedArgument >= 0 &&
                        static_cast<zk_uint64>(static_cast<zk_int64>(before) + signedArgument) <= plainSize)
                        Check(stream->GetPosition() ==
                              static_cast<zk_uint64>(static_cast<zk_int64>(before) + signedArgument));
                    break;
                case 2:
                    if (stream->Seek(-static_cast<zk_int64>(argument % 64), 2) && argument % 64 <= plainSize)
                        Check(stream->GetPosition() == plainSize - argument % 64);
                    break;
                case 3:
                case 5: {
                    const zk_uint32 want = argument % 300;
                    zk_int32 got;
                    if (step[0] % 6 == 3) {
                        got = stream->Read(buffer.data(), want);
                    } else {
                        stream->ReadExact(buffer.data(), want);
                        zk_uint32 pending = 0, count = 0;
                        got = stream->GetLastResult(&pending, &count) ? static_cast<zk_int32>(count) : 0;
                    }
                    Check(got <= static_cast<zk_int32>(want));
                    if (got > 0) {
                        Check(before + static_cast<zk_uint64>(got) <= plainSize);
                        if (seekable)
                            Check(std::memcmp(buffer.data(), reference.data() + before,
                                              static_cast<std::size_t>(got)) == 0);
                        Check(stream->GetPosition() == before + static_cast<zk_uint64>(got));
                    }
                    break;
                }
                case 4: {
                    const zk_uint64 skipped = stream->Skip(argument);
                    Check(skipped <= argument);
                    Check(stream->GetPosition() == before + skipped);
                    break;
                }
            }
        }
    }
    ZKCR::DeleteObject(stream);
    ZKCR::DeleteObject(key);
    return 0;
}
