// SHA-2 message digests (SHA-224, SHA-256, SHA-384, SHA-512): plain functions over context
// records, and the SHA-256 digest object.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Crypto/ZKDigestObject.h"

namespace ZKCR {

constexpr zk_uint32 kSHA224DigestSize = 28;
constexpr zk_uint32 kSHA256DigestSize = 32;
constexpr zk_uint32 kSHA384DigestSize = 48;
constexpr zk_uint32 kSHA512DigestSize = 64;

// The running state of a SHA-224 or SHA-256 digest: bytes already compressed, bytes waiting in
// the buffer (0 to 63), room for two blocks (the final padding may need both) and H0 to H7.
// total counts in 64 bits, so messages of 512 MiB and more still get the standard length field.
struct SHA256Context {
    zk_uint64 total;
    zk_uint32 length;
    zk_uint8 buffer[128];
    zk_uint32 state[8];
};
typedef SHA256Context SHA224Context;

// The same for SHA-384 and SHA-512, with 128-byte blocks (0 to 127 bytes waiting).
struct SHA512Context {
    zk_uint64 total;
    zk_uint32 length;
    zk_uint8 buffer[256];
    zk_uint64 state[8];
};
typedef SHA512Context SHA384Context;

// Compresses blockCount whole blocks (64 bytes; 128 for SHA512Transform) into the state.
// SHA256Transform uses the processor's SHA extensions where it has them (several times faster).
void SHA256Transform(SHA256Context* context, const zk_uint8* blocks, zk_uint32 blockCount);
// Turns the use of the SHA extensions on (where the processor has them) or off, for every thread;
// answers whether they are used now. For tests and benchmarks of both ways.
bool EnableSHA256Extensions(bool enabled);
void SHA512Transform(SHA512Context* context, const zk_uint8* blocks, zk_uint32 blockCount);

// One set per variant: initialise, update, finish (28, 32, 48 or 64 digest bytes; the context
// must be initialised again before reuse), and a one-shot over a buffer. SHA-224 shares SHA-256's
// context, update and transform, SHA-384 SHA-512's.
void SHA224Init(SHA224Context* context);
void SHA256Init(SHA256Context* context);
void SHA384Init(SHA384Context* context);
void SHA512Init(SHA512Context* context);

void SHA224Update(SHA224Context* context, const void* data, zk_uint32 length);
void SHA256Update(SHA256Context* context, const void* data, zk_uint32 length);
void SHA384Update(SHA384Context* context, const void* data, zk_uint32 length);
void SHA512Update(SHA512Context* context, const void* data, zk_uint32 length);

void SHA224Final(SHA224Context* context, zk_uint8* digest);
void SHA256Final(SHA256Context* context, zk_uint8* digest);
void SHA384Final(SHA384Context* context, zk_uint8* digest);
void SHA512Final(SHA512Context* context, zk_uint8* digest);

void SHA224(const void* data, zk_uint32 length, zk_uint8* digest);
void SHA256(const void* data, zk_uint32 length, zk_uint8* digest);
void SHA384(const void* data, zk_uint32 length, zk_uint8* digest);
void SHA512(const void* data, zk_uint32 length, zk_uint8* digest);

// One SHA-256 context as a value (see ZKDigestObject). Whole blocks are compressed straight from
// the caller's data.
class ZKSHA256 : public ZKDigestObject<SHA256Context, zk_uint32, SHA256Init, SHA256Update, SHA256Final> {};

}  // namespace ZKCR
