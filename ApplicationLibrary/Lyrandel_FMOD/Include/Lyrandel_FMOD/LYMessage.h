// The command messages that carry every sound state change to the sound thread: an 8-byte header
// ("SLYM", total size, class, operation) and a payload of little-endian words. Pointer fields are
// 8 bytes on this platform, so the messages that carry one are 4 bytes longer than a 32-bit
// build's; the header, the 1024-byte limit and the names' 999-byte limit are unchanged.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

// "SLYM" in memory order, read as one little-endian word.
constexpr zk_uint32 kLYMessageTag = 0x4D594C53u;
constexpr zk_uint32 kLYMessageHeaderSize = 8;
// The largest message the sound thread handles; a longer one is skipped whole.
constexpr zk_uint32 kLYMaxMessageSize = 1024;

enum LYMessageClass : zk_uint8 {
    kLYClassManager = 1,
    kLYClassCue = 2,
    kLYClassEmitter = 3,
    kLYClassListener = 4,
    kLYClassBank = 5,
    kLYClassStreamChannels = 6,
};

struct LYMessageHeader {
    zk_uint32 tag;
    zk_uint16 size;
    zk_uint8 messageClass;
    zk_uint8 operation;
};
static_assert(sizeof(LYMessageHeader) == 8, "the header is 8 bytes");

// A message built on the sender's stack: header plus payload words. Fields are written and read
// through byte offsets so the layout is the table's, not the compiler's. A size beyond the buffer
// is recorded as 0, which every post refuses, so the ring never copies past the buffer's end; a
// field that would end past the buffer is not written.
template <zk_uint32 kCapacity>
struct LYMessageBuffer {
    static_assert(kCapacity >= kLYMessageHeaderSize, "a message holds at least its header");
    alignas(8) zk_uint8 bytes[kCapacity];

    LYMessageBuffer(zk_uint8 messageClass, zk_uint8 operation, zk_uint16 size) {
        std::memset(bytes, 0, sizeof(bytes));
        LYMessageHeader header{kLYMessageTag, size <= kCapacity ? size : zk_uint16(0), messageClass, operation};
        std::memcpy(bytes, &header, sizeof(header));
    }
    template <class V>
    void Put(zk_uint32 offset, V value) {
        if (offset > kCapacity || kCapacity - offset < sizeof(V)) return;
        std::memcpy(bytes + offset, &value, sizeof(V));
    }
    const void* Data() const { return bytes; }
};

// Reads a payload field of a received message; the caller has checked the size.
template <class V>
inline V LYReadField(const zk_uint8* message, zk_uint32 offset) {
    V value;
    std::memcpy(&value, message + offset, sizeof(V));
    return value;
}

}  // namespace ZKLY
