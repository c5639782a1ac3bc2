/*
 * Chains 16-byte blocks through a block cipher, with all six modes handled by one switch on the
 * mode and the direction. The mode objects hold no data: the chaining register, the key schedule
 * and the key come in with each call, and the register carries the state from one block to the
 * next. Single blocks go through the shared step, and runs either loop over it or, for CBC, go
 * whole to the algorithm. Blocks must be passed in message order, because in all modes but ECB a
 * step changes the register.
 */
#include "ClassLibrary/IO/Crypto/ZKFeedbackMode.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKCR {
namespace AES {

namespace ZKFeedbackModeDetail {

constexpr zk_uint32 kBlock = 16;

// Picks the branch in Step. The numeric codes of the cipher record are mapped apart from this in
// Create, so the order of these names carries no meaning.
enum class Kind { kNull, kCBC, kECB, kCFB, kOFB, kCTR };

// Each byte is read before its place is written, so out may be the same block as a or b.
void XorBlock(const zk_uint8* a, const zk_uint8* b, zk_uint8* out) {
    for (zk_uint32 i = 0; i < kBlock; ++i) out[i] = static_cast<zk_uint8>(a[i] ^ b[i]);
}

// One block of one mode in one direction. The input is copied first, since input and output may
// be one block and several modes keep the ciphertext as their next chaining value. Every block
// function result lands in a scratch block, so a failure leaves the register as it was.
bool Step(Kind kind, bool encrypt, const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
          const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule, const ZKCipherKey* key) {
    // Sixteen bytes are copied and chained whatever size says; size is only handed on to the block
    // function.
    zk_uint8 in[kBlock];
    zk_uint8 work[kBlock];
    std::memcpy(in, input, kBlock);
    switch (kind) {
        case Kind::kNull:
        case Kind::kECB:
            if (!(encrypt ? algorithm->EncryptBlock(in, work, size, schedule, key)
                          : algorithm->DecryptBlock(in, work, size, schedule, key)))
                return false;
            std::memcpy(output, work, kBlock);
            // The null mode keeps the ciphertext as its register; ECB keeps nothing.
            if (kind == Kind::kNull) std::memcpy(chain, encrypt ? work : in, kBlock);
            return true;
        case Kind::kCBC:
            if (encrypt) {
                // The plaintext is mixed with the previous ciphertext, or with the starting
                // register for the first block, before it is enciphered. The block function then
                // runs with work as both its input and its output, so an algorithm used here must
                // allow that.
                XorBlock(chain, in, work);
                if (!algorithm->EncryptBlock(work, work, size, schedule, key)) return false;
                std::memcpy(output, work, kBlock);
                std::memcpy(chain, work, kBlock);
            } else {
                if (!algorithm->DecryptBlock(in, work, size, schedule, key)) return false;
                // The old register is needed for this XOR, so it may be replaced only afterwards.
                // The new value comes from the copy in, because output may just have overwritten
                // the caller's input.
                XorBlock(work, chain, output);
                std::memcpy(chain, in, kBlock);
            }
            return true;
        // These modes XOR the data with an enciphered register and differ only in how the register
        // moves on. Since the XOR undoes itself, decryption calls EncryptBlock as well; calling
        // DecryptBlock here would give a different keystream.
        case Kind::kCFB:
        case Kind::kOFB:
        case Kind::kCTR:
            // The keystream modes encipher the register in both directions.
            if (!algorithm->EncryptBlock(chain, work, size, schedule, key)) return false;
            XorBlock(in, work, output);
            // The register takes the ciphertext in both directions, which is the output when
            // encrypting and the input when decrypting. With a keystream byte of 0x5A and a plain
            // byte of 0x0F the cipher byte is 0x55, and both sides store 0x55.
            if (kind == Kind::kCFB) std::memcpy(chain, encrypt ? output : in, kBlock);
            // The register takes the keystream itself, so it never depends on the data.
            if (kind == Kind::kOFB) std::memcpy(chain, work, kBlock);
            // The counter is the register's second half; its carry never reaches the first.
            if (kind == Kind::kCTR) ZKUT::StoreBigEndian64(chain + 8, ZKUT::LoadBigEndian64(chain + 8) + 1);
            return true;
    }
    // Each named kind returns inside the switch, so only a value outside the enumeration gets
    // here.
    return false;
}

}  // namespace ZKFeedbackModeDetail

bool ZKFeedbackMode::EncryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                   const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                                   const ZKCipherKey* key) const {
    // The register left by one block is the input state of the next, so the loop can't be
    // reordered or split between threads. If block 2 of 5 fails, blocks 0 and 1 are already
    // written and the register stands as block 1 left it. Zero blocks give true and touch nothing.
    for (zk_size_t i = 0; i < blocks; ++i) {
        if (!EncryptBlock(input + 16 * i, output + 16 * i, chain, 16, algorithm, schedule, key)) return false;
    }
    return true;
}

bool ZKFeedbackMode::DecryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                   const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                                   const ZKCipherKey* key) const {
    // This works in place because Step copies each ciphertext block before writing over it.
    for (zk_size_t i = 0; i < blocks; ++i) {
        if (!DecryptBlock(input + 16 * i, output + 16 * i, chain, 16, algorithm, schedule, key)) return false;
    }
    return true;
}

bool ZKCBCMode::EncryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                              const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                              const ZKCipherKey* key) const {
    // Overrides the loop of the base. The chained form must leave the last ciphertext block in
    // chain, as Step does, or a caller mixing runs with single blocks would lose the chain.
    return algorithm->EncryptChained(input, output, blocks, chain, schedule, key);
}

bool ZKCBCMode::DecryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                              const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                              const ZKCipherKey* key) const {
    // As with encryption, chain must end as the last ciphertext block of the run, even when the
    // plaintext has replaced it in the buffer.
    return algorithm->DecryptChained(input, output, blocks, chain, schedule, key);
}

// The caller owns the new object. The numbers come from the cipher record, so changing one changes
// how existing records are read.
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

// Each mode class forwards both directions to the one step function.
#define ZK_AES_FEEDBACK_MODE_METHODS(Name, ModeKind)                                                         \
    bool Name::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,        \
                            const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,                  \
                            const ZKCipherKey* key) const {                                                  \
        return ZKFeedbackModeDetail::Step(ZKFeedbackModeDetail::Kind::ModeKind, true, input, output, chain,  \
                                          size, algorithm, schedule, key);                                   \
    }                                                                                                        \
    bool Name::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,        \
                            const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,                  \
                            const ZKCipherKey* key) const {                                                  \
        return ZKFeedbackModeDetail::Step(ZKFeedbackModeDetail::Kind::ModeKind, false, input, output, chain, \
                                          size, algorithm, schedule, key);                                   \
    }

// The first name is the class and the second the branch of Step it uses. A mismatched pair would
// still compile and quietly run another mode under that class's name.
ZK_AES_FEEDBACK_MODE_METHODS(ZKNullFeedbackMode, kNull)
ZK_AES_FEEDBACK_MODE_METHODS(ZKCBCMode, kCBC)
ZK_AES_FEEDBACK_MODE_METHODS(ZKECBMode, kECB)
ZK_AES_FEEDBACK_MODE_METHODS(ZKCFBMode, kCFB)
ZK_AES_FEEDBACK_MODE_METHODS(ZKOFBMode, kOFB)
ZK_AES_FEEDBACK_MODE_METHODS(ZKCTRMode, kCTR)

#undef ZK_AES_FEEDBACK_MODE_METHODS

}  // namespace AES
}  // namespace ZKCR
