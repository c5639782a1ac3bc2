// The six feedback modes that chain AES blocks. Each works on one 16-byte block with a chaining
// register the caller owns, so one mode object serves any number of contexts.
#pragma once

#include "ClassLibrary/IO/Crypto/ZKRijndaelAlgorithm.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKCR {
namespace AES {

// E and D are the algorithm's block functions and R the register. Input and output may be the
// same block. Each operation answers false when the block function fails (the register is then
// left as it was), else true.
class ZKFeedbackMode {
public:
    virtual ~ZKFeedbackMode() {}
    virtual bool EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                              const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                              const ZKCipherKey* key) const = 0;
    virtual bool DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size,
                              const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                              const ZKCipherKey* key) const = 0;
    virtual const zk_wchar* GetName() const = 0;
    // Runs of whole blocks, as that many EncryptBlock or DecryptBlock calls in a row would give;
    // input and output are the same bytes or do not overlap. This base makes those calls; false
    // when one fails, the blocks before it done.
    virtual bool EncryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                               const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                               const ZKCipherKey* key) const;
    virtual bool DecryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                               const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,
                               const ZKCipherKey* key) const;

    // A new mode object for a code of the cipher record (0 to 5) on the heap; null for any other
    // code or when the heap is exhausted.
    static ZKFeedbackMode* Create(zk_uint16 code, ZKKR::ZKAllocator* heap);
};

#define ZK_AES_FEEDBACK_MODE_CLASS(Name, Text, ...)                                                 \
    class Name : public ZKFeedbackMode {                                                            \
    public:                                                                                         \
        __VA_ARGS__                                                                                 \
        bool EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size, \
                          const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,           \
                          const ZKCipherKey* key) const override;                                   \
        bool DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint8* chain, zk_uint32 size, \
                          const ZKCipherAlgorithm* algorithm, ZKAesKeySchedule* schedule,           \
                          const ZKCipherKey* key) const override;                                   \
        const zk_wchar* GetName() const override { return Text; }                                   \
    };

// out = E(in), R = out; out = D(in), R = in.
ZK_AES_FEEDBACK_MODE_CLASS(ZKNullFeedbackMode, u"Null")
// R = E(R xor in), out = R; out = D(in) xor R, R = in. Runs of blocks go to the algorithm's
// chained forms whole.
ZK_AES_FEEDBACK_MODE_CLASS(ZKCBCMode, u"CBC",
                           bool EncryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks,
                                              zk_uint8* chain, const ZKCipherAlgorithm* algorithm,
                                              ZKAesKeySchedule* schedule, const ZKCipherKey* key) const override;
                           bool DecryptBlocks(const zk_uint8* input, zk_uint8* output, zk_size_t blocks,
                                              zk_uint8* chain, const ZKCipherAlgorithm* algorithm,
                                              ZKAesKeySchedule* schedule, const ZKCipherKey* key) const override;)
// out = E(in); out = D(in). The register is not used.
ZK_AES_FEEDBACK_MODE_CLASS(ZKECBMode, u"ECB")
// R = E(R), out = in xor R, R = out; out = E(R) xor in, R = in.
ZK_AES_FEEDBACK_MODE_CLASS(ZKCFBMode, u"CFB")
// R = E(R), out = in xor R, both ways.
ZK_AES_FEEDBACK_MODE_CLASS(ZKOFBMode, u"OFB")
// out = E(R) xor in, both ways; then bytes 8 to 15 of R, a big-endian counter, go up by one
// (wrapping to zero; bytes 0 to 7 never change).
ZK_AES_FEEDBACK_MODE_CLASS(ZKCTRMode, u"CTR")

#undef ZK_AES_FEEDBACK_MODE_CLASS

}  // namespace AES
}  // namespace ZKCR
