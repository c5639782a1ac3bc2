#include "ClassLibrary/IO/Crypto/ZKFeedbackMode.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKCR {
namespace AES {

namespace ZKFeedbackModeDetail {

constexpr zk_uint32 kBlock = 16;

void XorBlock(const zk_uint8* a, const zk_uint8* b, zk_uint8* out) {
    for (zk_uint32 i = 0; i < kBlock; ++i) out[i] = static_cast<zk_uint8>(a[i] ^ b[i]);
}

// The keystream modes (OFB, CTR) and CFB encipher the register; the result is a scratch block so
// a failure leaves the register alone.
bool EncipherRegister(const zk_uint8* chain, zk_uint8* keystream, zk_uint32 size, const ZKCipherAlgorithm* algorithm,
                      ZKAesKeySchedule* schedule, const ZKCipherKey* key) {
    return algorithm->EncryptBlock(chain, keystream, size, schedule, key);
}

}  // namespace ZKFeedbackModeDetail

namespace FM = ZKFeedbackModeDetail;

ZKFeedbackMode* ZKFeedbackMode::Create(zk_uint16 code, ZKKR::ZKAllocator* heap) {
    switch (code) {
        case 0:
            return new (heap) ZKNullFeedbackMode;
        case 1:
            return new (heap) ZKCBCMode;
        case 2:
            return new (heap) ZKECBMode;
        case 3:
            return new (heap) ZKCFBMode;
        case 4:
            return new (heap) ZKOFBMode;
        case 5:
            return new (heap) ZKCTRMode;
        default:
            return nullptr;
    }
}

bool ZKNullFeedbackMode::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                                      const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                                      const ZKCipherKey* key) const {
    if (!algorithm->EncryptBlock(input, output, size, schedule, key)) return false;
    std::memcpy(chain, output, FM::kBlock);
    return true;
}

bool ZKNullFeedbackMode::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                                      const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                                      const ZKCipherKey* key) const {
    zk_uint8 cipher[FM::kBlock];
    std::memcpy(cipher, input, FM::kBlock);
    if (!algorithm->DecryptBlock(cipher, output, size, schedule, key)) return false;
    std::memcpy(chain, cipher, FM::kBlock);
    return true;
}

bool ZKCBCMode::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    zk_uint8 mixed[FM::kBlock];
    FM::XorBlock(chain, input, mixed);
    if (!algorithm->EncryptBlock(mixed, output, size, schedule, key)) return false;
    std::memcpy(chain, output, FM::kBlock);
    return true;
}

bool ZKCBCMode::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    zk_uint8 cipher[FM::kBlock];
    zk_uint8 plain[FM::kBlock];
    std::memcpy(cipher, input, FM::kBlock);
    if (!algorithm->DecryptBlock(cipher, plain, size, schedule, key)) return false;
    FM::XorBlock(plain, chain, output);
    std::memcpy(chain, cipher, FM::kBlock);
    return true;
}

bool ZKECBMode::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8*, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    return algorithm->EncryptBlock(input, output, size, schedule, key);
}

bool ZKECBMode::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8*, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    return algorithm->DecryptBlock(input, output, size, schedule, key);
}

bool ZKCFBMode::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    zk_uint8 keystream[FM::kBlock];
    if (!FM::EncipherRegister(chain, keystream, size, algorithm, schedule, key)) return false;
    FM::XorBlock(input, keystream, output);
    std::memcpy(chain, output, FM::kBlock);
    return true;
}

bool ZKCFBMode::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    zk_uint8 keystream[FM::kBlock];
    zk_uint8 cipher[FM::kBlock];
    std::memcpy(cipher, input, FM::kBlock);
    if (!FM::EncipherRegister(chain, keystream, size, algorithm, schedule, key)) return false;
    FM::XorBlock(cipher, keystream, output);
    std::memcpy(chain, cipher, FM::kBlock);
    return true;
}

bool ZKOFBMode::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    zk_uint8 keystream[FM::kBlock];
    if (!FM::EncipherRegister(chain, keystream, size, algorithm, schedule, key)) return false;
    std::memcpy(chain, keystream, FM::kBlock);
    FM::XorBlock(input, keystream, output);
    return true;
}

bool ZKOFBMode::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    return EncryptBlock(input, output, chain, size, algorithm, schedule, key);
}

bool ZKCTRMode::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    zk_uint8 keystream[FM::kBlock];
    if (!FM::EncipherRegister(chain, keystream, size, algorithm, schedule, key)) return false;
    FM::XorBlock(input, keystream, output);
    // The counter is the register's second half; its carry never reaches the first.
    ZKUT::StoreBigEndian64(chain + 8, ZKUT::LoadBigEndian64(chain + 8) + 1);
    return true;
}

bool ZKCTRMode::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                             const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                             const ZKCipherKey* key) const {
    return EncryptBlock(input, output, chain, size, algorithm, schedule, key);
}

}  // namespace AES
}  // namespace ZKCR
