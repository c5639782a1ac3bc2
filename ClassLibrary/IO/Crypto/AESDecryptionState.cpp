/*
 * Turns a ciphertext source into plain bytes, one walk at a time. Take first hands out what is
 * left of the last deciphered block, then switches between a bulk path straight into the output
 * and a path that gathers a single block. The fields consumed, buffered and ivPending carry the
 * place between calls, so the next walk continues where the last one stopped. A new ciphertext
 * starts with Restart.
 */
#include "ClassLibrary/IO/Crypto/AESDecryptionState.h"

#include <cstring>

#include "ClassLibrary/IO/Crypto/ZKAesCipher.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"
#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKCR {
namespace AES {

AESDecryptionState::~AESDecryptionState() {
    DeleteObject(context);
}

void AESDecryptionState::Restart() {
    ivPending = true;
    consumed = 0;
    buffered = 0;
    context->SetIVReload(true);
}

AESDecryptionState::Walk AESDecryptionState::Take(ZKIO::ZKInputStream* source, zk_uint8* output,
                                                  zk_uint64 count) {
    Walk walk;
    if (consumed != 0) {
        const zk_uint32 pending = kBlock - consumed;
        // With consumed at 10, 6 bytes are pending: a count of 4 moves consumed to 14 and ends
        // here, while a count of 6 or more empties the block.
        if (count < pending) {
            if (output != nullptr) std::memcpy(output, plain + consumed, static_cast<zk_size_t>(count));
            consumed += static_cast<zk_uint32>(count);
            walk.count = count;
            return walk;
        }
        if (output != nullptr) std::memcpy(output, plain + consumed, pending);
        consumed = 0;
        walk.count = pending;
    }
    while (walk.count < count) {
        // A run must start on a block boundary with the IV already loaded; passing bytes without
        // an output takes the single-block path.
        if (buffered == 0 && !ivPending && output != nullptr && count - walk.count >= kBlock) {
            // Whole blocks wanted whole: read as a run (no further than wanted) and deciphered
            // together straight into the output.
            zk_uint8 run[kRunBytes];
            // For 100 bytes still wanted this is 96; the last 4 come from a block deciphered into
            // plain.
            const zk_uint64 wanted = (count - walk.count) / kBlock * kBlock;
            const zk_uint32 bytes = wanted < kRunBytes ? static_cast<zk_uint32>(wanted) : kRunBytes;
            const zk_int32 got = source->Read(run, bytes);
            if (got <= 0) {
                if (got < 0) walk.sourceFailed = true;
                // Once bytes were delivered the source's answer is not reported, so count tells
                // the caller what it got.
                if (walk.count == 0) walk.endResult = got;
                break;
            }
            // Capped at the size asked for, so the block count and the copy below stay inside run.
            const zk_uint32 taken = static_cast<zk_uint32>(got) < bytes ? static_cast<zk_uint32>(got) : bytes;
            const zk_uint32 whole = taken / kBlock;
            if (whole != 0 && context->DecryptBlocks(run, output + walk.count, whole) != 0) {
                walk.cipherFailed = true;
                break;
            }
            walk.count += zk_uint64(whole) * kBlock;
            // A block cut short stays gathered for the next walk, as below.
            buffered = taken - whole * kBlock;
            if (buffered != 0) {
                std::memcpy(cipher, run + whole * kBlock, buffered);
                break;
            }
            continue;
        }
        const zk_int32 got = source->Read(cipher + buffered, kBlock - buffered);
        if (got <= 0) {
            if (got < 0) walk.sourceFailed = true;
            if (walk.count == 0) walk.endResult = got;
            break;
        }
        buffered +=
            static_cast<zk_uint32>(got) < kBlock - buffered ? static_cast<zk_uint32>(got) : kBlock - buffered;
        if (buffered < kBlock) break;
        buffered = 0;
        if (ivPending) {
            context->SetIV(cipher);
            ivPending = false;
            continue;
        }
        if (context->DecryptBlock(cipher, plain) != 0) {
            walk.cipherFailed = true;
            break;
        }
        const zk_uint64 left = count - walk.count;
        const zk_uint32 take = left < kBlock ? static_cast<zk_uint32>(left) : kBlock;
        if (output != nullptr) std::memcpy(output + walk.count, plain, take);
        walk.count += take;
        // Taking 5 bytes leaves 11 pending; a block taken whole leaves consumed at 0, which means
        // none pending.
        if (take < kBlock) consumed = take;
    }
    return walk;
}

zk_uint32 AESDecryptionState::GetRemainingSize(ZKIO::ZKInputStream* source) const {
    zk_uint64 blocks = (zk_uint64(buffered) + source->GetRemainingSize()) / kBlock;
    // The first whole block is the IV: 4 gathered and 44 remaining bytes make 3 blocks, of which 2
    // are plaintext, so 32 bytes.
    if (ivPending && blocks != 0) --blocks;
    const zk_uint64 remaining = (consumed != 0 ? kBlock - consumed : 0) + blocks * kBlock;
    return remaining > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<zk_uint32>(remaining);
}

}  // namespace AES
}  // namespace ZKCR
