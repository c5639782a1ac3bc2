// MD5 message digests: plain functions over a context record and a small digest object.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Crypto/ZKDigestObject.h"

namespace ZKCR {

constexpr zk_uint32 kMD5DigestSize = 16;

// The running state of one MD5 digest: the message length in bits (two words), the four state
// words and the bytes of an incomplete block.
struct MD5Context {
    zk_uint32 bitCountLow;
    zk_uint32 bitCountHigh;
    zk_uint32 state[4];
    zk_uint8 buffer[64];
};

void MD5Init(MD5Context* context);
// A length of 0 or less does nothing.
void MD5Update(MD5Context* context, const void* data, zk_int32 length);
// Writes the 16-byte digest. The context is left padded: initialise it again before reuse.
void MD5Final(MD5Context* context, zk_uint8* digest);
// Compresses one 64-byte block (any alignment) into the state.
void MD5Transform(MD5Context* context, const zk_uint8* block);

// One MD5 context as a value (see ZKDigestObject). Whole blocks are compressed straight from the
// caller's data.
class ZKMD5 : public ZKDigestObject<MD5Context, zk_int32, MD5Init, MD5Update, MD5Final> {};

}  // namespace ZKCR
