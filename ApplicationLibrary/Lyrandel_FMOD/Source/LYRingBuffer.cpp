#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKLY {

LYRingBuffer::LYRingBuffer()
    : allocator(nullptr), storage(nullptr), capacity(0), readPos(0), writePos(0), used(0) {
    lock.Create();
}

LYRingBuffer::~LYRingBuffer() {
    if (storage != nullptr && allocator != nullptr) allocator->Free(storage);
    lock.Destroy();
}

bool LYRingBuffer::Initialize(zk_uint32 newCapacity, ZKKR::ZKAllocator* newAllocator) {
    lock.Lock(-1);
    if (newCapacity == capacity && (storage != nullptr || newCapacity == 0)) {
        lock.Unlock();
        return true;
    }
    if (storage != nullptr && allocator != nullptr) allocator->Free(storage);
    allocator = newAllocator;
    storage = nullptr;
    readPos = 0;
    writePos = 0;
    __atomic_store_n(&used, 0u, __ATOMIC_RELAXED);
    if (allocator != nullptr && newCapacity != 0) {
        storage = static_cast<zk_uint8*>(allocator->AllocateAligned(newCapacity, 128));
    }
    // A ring without storage has no room: every push is refused rather than written nowhere.
    capacity = storage != nullptr ? newCapacity : 0;
    bool ok = storage != nullptr || newCapacity == 0;
    lock.Unlock();
    return ok;
}

bool LYRingBuffer::Push(const void* bytes, zk_uint32 n) {
    lock.Lock(-1);
    if (storage == nullptr || static_cast<zk_uint64>(used) + n > capacity) {
        lock.Unlock();
        return false;
    }
    const zk_uint8* source = static_cast<const zk_uint8*>(bytes);
    if (writePos == capacity) writePos = 0;
    if (static_cast<zk_uint64>(writePos) + n > capacity) {
        zk_uint32 first = capacity - writePos;
        std::memcpy(storage + writePos, source, first);
        std::memcpy(storage, source + first, n - first);
        writePos = n - first;
    } else {
        if (n != 0) std::memcpy(storage + writePos, source, n);
        writePos += n;
    }
    __atomic_store_n(&used, used + n, __ATOMIC_RELAXED);
    lock.Unlock();
    return true;
}

bool LYRingBuffer::Take(void* destination, zk_uint32 n) {
    // Fewer bytes than asked for would walk past what was written.
    if (used == 0 || n > used) return false;
    zk_uint8* target = static_cast<zk_uint8*>(destination);
    if (readPos == capacity) readPos = 0;
    if (static_cast<zk_uint64>(readPos) + n > capacity) {
        zk_uint32 first = capacity - readPos;
        if (target != nullptr) {
            std::memcpy(target, storage + readPos, first);
            std::memcpy(target + first, storage, n - first);
        }
        readPos = n - first;
    } else {
        if (target != nullptr && n != 0) std::memcpy(target, storage + readPos, n);
        readPos += n;
    }
    __atomic_store_n(&used, used - n, __ATOMIC_RELAXED);
    return true;
}

bool LYRingBuffer::Read(void* destination, zk_uint32 n) {
    lock.Lock(-1);
    bool ok = destination != nullptr && Take(destination, n);
    lock.Unlock();
    return ok;
}

bool LYRingBuffer::Skip(zk_uint32 n) {
    lock.Lock(-1);
    bool ok = Take(nullptr, n);
    lock.Unlock();
    return ok;
}

LYMessageRingBuffer::LYMessageRingBuffer() : pendingHeader{0, 0, 0, 0} {}

bool LYMessageRingBuffer::Post(const void* message) {
    if (message == nullptr) return false;
    LYMessageHeader header;
    std::memcpy(&header, message, sizeof(header));
    if (header.tag != kLYMessageTag || header.size < kLYMessageHeaderSize) return false;
    return Push(message, header.size);
}

zk_uint32 LYMessageRingBuffer::PeekMessageSize() {
    LYMessageHeader header;
    // The header is judged against what the ring holds at the moment it is taken, in one locked
    // section: a post landing in between would otherwise make room for a lying size, and a drop
    // taken later would throw away messages posted after the bad header.
    lock.Lock(-1);
    // Fewer bytes than a header can only be the tail of something that was not a message; left
    // in place they would sit before every later message.
    zk_uint32 held = used;
    bool read = held >= sizeof(header) && Take(&header, sizeof(header));
    bool good = read && header.tag == kLYMessageTag;
    if (!read && held != 0) Take(nullptr, held);
    if (good && (header.size < kLYMessageHeaderSize || header.size - kLYMessageHeaderSize > used)) {
        // The header lies about its length: nothing behind it can be trusted to start a message.
        Take(nullptr, used);
        good = false;
    }
    lock.Unlock();
    if (!good) {
        pendingHeader = LYMessageHeader{0, 0, 0, 0};
        return 0;
    }
    pendingHeader = header;
    return header.size;
}

bool LYMessageRingBuffer::ReadMessage(void* buffer, zk_uint32 outCapacity) {
    if (pendingHeader.tag != kLYMessageTag || buffer == nullptr || pendingHeader.size > outCapacity) return false;
    std::memcpy(buffer, &pendingHeader, sizeof(pendingHeader));
    zk_uint32 rest = pendingHeader.size - kLYMessageHeaderSize;
    if (rest != 0 && !Read(static_cast<zk_uint8*>(buffer) + kLYMessageHeaderSize, rest)) return false;
    pendingHeader = LYMessageHeader{0, 0, 0, 0};
    return true;
}

bool LYMessageRingBuffer::SkipMessage() {
    if (pendingHeader.tag != kLYMessageTag) return false;
    zk_uint32 rest = pendingHeader.size - kLYMessageHeaderSize;
    if (rest != 0 && !Skip(rest)) return false;
    pendingHeader = LYMessageHeader{0, 0, 0, 0};
    return true;
}

}  // namespace ZKLY
