#include "ClassLibrary/IO/ZKRingBuffer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKIO {

bool ZKRingBuffer::Release() {
    if (allocator != nullptr && block != nullptr) allocator->Free(block);
    allocator = nullptr;
    block = nullptr;
    capacity = 0;
    readIndex = 0;
    writeIndex = 0;
    return true;
}

zk_uint32 ZKRingBuffer::Physical(zk_uint32 index, zk_uint32 offset) const {
    return static_cast<zk_uint32>((zk_uint64(index) + offset) % capacity);
}

void ZKRingBuffer::CheckRange(zk_uint32 size) const {
    if (size > capacity || (size != 0 && block == nullptr))
        ZK_PANIC("ZKRingBuffer: %u bytes do not fit a ring of %u.", size, capacity);
}

zk_uint8* ZKRingBuffer::GetContiguous(zk_uint32 size, zk_uint32 offset) const {
    if (block == nullptr || capacity == 0) return nullptr;
    const zk_uint32 start = Physical(readIndex, offset);
    if (size > capacity - start) return nullptr;
    return block + start;
}

void ZKRingBuffer::CopyIn(zk_uint32 start, const zk_uint8* data, zk_uint32 size) {
    const zk_uint32 first = std::min(size, capacity - start);
    std::memcpy(block + start, data, first);
    std::memcpy(block, data + first, size - first);
}

zk_uint32 ZKRingBuffer::WriteAt(const void* data, zk_uint32 size, zk_uint32 offset) {
    CheckRange(size);
    if (size == 0) return 0;
    CopyIn(Physical(readIndex, offset), static_cast<const zk_uint8*>(data), size);
    return size;
}

zk_uint32 ZKRingBuffer::WriteAtTail(const void* data, zk_uint32 size, zk_uint32 offset) {
    CheckRange(size);
    if (size == 0) return 0;
    CopyIn(Physical(writeIndex, offset), static_cast<const zk_uint8*>(data), size);
    return size;
}

zk_uint32 ZKRingBuffer::ReadAt(void* destination, zk_uint32 size, zk_uint32 offset) const {
    CheckRange(size);
    if (size == 0) return 0;
    auto* out = static_cast<zk_uint8*>(destination);
    const zk_uint32 start = Physical(readIndex, offset);
    const zk_uint32 first = std::min(size, capacity - start);
    std::memcpy(out, block + start, first);
    std::memcpy(out + first, block, size - first);
    return size;
}

void ZKRingBuffer::Move(zk_uint32 destinationOffset, zk_uint32 sourceOffset, zk_uint32 size) {
    CheckRange(size);
    if (size == 0) return;
    const zk_uint32 source = Physical(readIndex, sourceOffset);
    const zk_uint32 destination = Physical(readIndex, destinationOffset);
    if (source == destination) return;
    const zk_uint32 n = size;
    const zk_uint32 c = capacity;
    // The destination lies delta bytes ahead of the source on the circle.
    const zk_uint32 delta = destination >= source ? destination - source : destination + c - source;

    // Copies the bytes [from, to) of the range, split where source or destination wraps, in the
    // given direction. memmove keeps each piece right; the direction keeps the pieces right.
    auto copyPieces = [&](bool forward) {
        zk_uint32 pieces[4][3];  // (source, destination, length)
        zk_uint32 count = 0;
        for (zk_uint32 i = 0; i < n;) {
            const zk_uint32 s = (zk_uint64(source) + i) % c;
            const zk_uint32 d = (zk_uint64(destination) + i) % c;
            const zk_uint32 length = std::min({n - i, c - s, c - d});
            pieces[count][0] = s;
            pieces[count][1] = d;
            pieces[count][2] = length;
            ++count;
            i += length;
        }
        for (zk_uint32 k = 0; k < count; ++k) {
            const auto& piece = pieces[forward ? k : count - 1 - k];
            std::memmove(block + piece[1], block + piece[0], piece[2]);
        }
    };
    // Copying front to back is safe unless the destination starts inside the source; back to front
    // unless the source starts inside the destination.
    if (delta >= n) {
        copyPieces(true);
        return;
    }
    if (c - delta >= n) {
        copyPieces(false);
        return;
    }

    // Both ranges wrap into each other (only when they cover more than half the ring). Every
    // destination byte takes the byte delta behind it: follow those chains backwards from the bytes
    // whose old value nobody needs, then rotate the chains that close into cycles.
    auto inDestination = [&](zk_uint32 p) { return (zk_uint64(p) + c - destination) % c < n; };
    auto behind = [&](zk_uint32 p) { return p >= delta ? p - delta : p + c - delta; };
    for (zk_uint32 i = 0; i < n; ++i) {
        zk_uint32 p = (zk_uint64(destination) + i) % c;
        if (inDestination((zk_uint64(p) + delta) % c)) continue;  // its value is still needed
        for (;;) {
            const zk_uint32 from = behind(p);
            block[p] = block[from];
            if (!inDestination(from)) break;
            p = from;
        }
    }
    // A chain closes into a cycle only when a whole residue class modulo gcd(delta, c) lies in the
    // destination; the c - n bytes outside it touch c - n consecutive classes, and the others close.
    const zk_uint32 classes = std::gcd(delta, c);
    for (zk_uint32 k = c - n; k < classes; ++k) {
        const zk_uint32 start = (zk_uint64(destination) + n + k) % c;
        const zk_uint8 saved = block[start];
        zk_uint32 p = start;
        for (;;) {
            const zk_uint32 from = behind(p);
            if (from == start) {
                block[p] = saved;
                break;
            }
            block[p] = block[from];
            p = from;
        }
    }
}

}  // namespace ZKIO
