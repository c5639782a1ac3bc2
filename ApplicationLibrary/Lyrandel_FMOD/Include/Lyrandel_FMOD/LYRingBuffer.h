// The byte ring every sound command travels through, and the message protocol on top of it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKLY {

// A bounded byte FIFO over one block allocated once. Push, Read and Skip each take the lock for
// one bounds test and one or two copies; nothing allocates after Initialize. Without storage
// every push is refused.
class LYRingBuffer {
public:
    LYRingBuffer();
    virtual ~LYRingBuffer();
    LYRingBuffer(const LYRingBuffer&) = delete;
    LYRingBuffer& operator=(const LYRingBuffer&) = delete;

    // The same capacity again changes nothing. Otherwise the old storage is freed and a new block
    // of capacity bytes (aligned to 128) taken from the allocator; false when it cannot be had,
    // and the ring then holds nothing and refuses every push.
    bool Initialize(zk_uint32 newCapacity, ZKKR::ZKAllocator* newAllocator);
    // All n bytes or none.
    bool Push(const void* bytes, zk_uint32 n);
    // False when fewer than n bytes are held (n of 0 reads nothing and succeeds when any is held).
    bool Read(void* destination, zk_uint32 n);
    bool Skip(zk_uint32 n);
    // Read without the lock; it only bounds a cycle.
    zk_uint32 GetUsedSize() const { return __atomic_load_n(&used, __ATOMIC_RELAXED); }
    zk_uint32 GetCapacity() const { return capacity; }
    zk_uint32 GetReadPosition() const { return readPos; }
    zk_uint32 GetWritePosition() const { return writePos; }

protected:
    // Removes n bytes, copying them when destination is set; the lock is held.
    bool Take(void* destination, zk_uint32 n);

    ZKKR::ZKPlainLightMutex lock;
    ZKKR::ZKAllocator* allocator;
    zk_uint8* storage;
    zk_uint32 capacity;
    zk_uint32 readPos;
    zk_uint32 writePos;
    zk_uint32 used;
};

// The ring of "SLYM" messages. Any thread posts; only the sound thread peeks, reads and skips.
class LYMessageRingBuffer : public LYRingBuffer {
public:
    LYMessageRingBuffer();

    // False for a null message, a tag other than "SLYM", a size below the header, or a full ring.
    bool Post(const void* message);
    // Reads the next header. Answers its size, or 0 when nothing could be read or the header is
    // not a message (its 8 bytes are then gone). A size below 8 or beyond what the ring still
    // holds, or fewer than 8 bytes left, cannot be a message: every unread byte is dropped with
    // it and 0 answered.
    zk_uint32 PeekMessageSize();
    // Needs a pending header whose size fits outCapacity; copies the whole message.
    bool ReadMessage(void* buffer, zk_uint32 outCapacity);
    bool SkipMessage();

private:
    LYMessageHeader pendingHeader;
};

}  // namespace ZKLY
