/*
 * Lays a heap over one buffer and does the work the inline Allocate and Free leave out: setup,
 * list walks, aligned requests and checks. Blocks lie end to end, each header naming the next by
 * offset, up to a terminator that is never handed out. A free block also sits in the ring of its
 * size class, closed by a sentinel in m_heads. Code that splits a block must keep headers, rings,
 * class mask and counts in agreement.
 */
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKBoundaryTags.h"
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

namespace ZKRegularHeapDetail {

// Mask of the classes strictly above sizeClass.
zk_uint32 ClassesAbove(int sizeClass) { return sizeClass >= 31 ? 0u : ~0u << (sizeClass + 1); }

// Usable size the heap gives a request of n bytes: 12, or ((n + 3) rounded down to 16) + 12.
zk_uint64 UsableSizeFor(zk_uint64 n) { return n <= 12 ? 12 : ((n + 3) & ~zk_uint64(15)) + 12; }

const char kNotHere[] = "given memory block does not seem to belong here.";

}  // namespace ZKRegularHeapDetail

ZKRegularHeap::ZKRegularHeap() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    SetUnusedSentinels();
}

void* ZKRegularHeap::LinkAddress(zk_uint32 node, bool next) { return next ? &NextFree(node) : &PrevFree(node); }

ZK_HEAP_UNCHECKED void ZKRegularHeap::FileFree(zk_uint32 header, zk_uint32 size) {
    const zk_uint32 filed = InsertFree(m_origin, header, size);
    m_mask |= filed;
    m_marks |= Grown(filed);
}

ZK_HEAP_UNCHECKED bool ZKRegularHeap::Initialize(void* buffer, zk_size_t size) {
    const zk_uintptr base = reinterpret_cast<zk_uintptr>(buffer);
    // Offsets are 32-bit: a buffer beyond 4 GiB is used up to that size.
    if (size > 0xFFFFFF00u) size = 0xFFFFFF00u;
    // At least 4 bytes stay before start for the first header's second word; its first word
    // matters only when a free block lies before it. For base 0x1000 and size 0x100, start is
    // 0x1010, end 0x10F0 and the total 224.
    const zk_uintptr start = (base + 19) & ~zk_uintptr(15);
    const zk_uintptr end = size >= 4 ? (base + size - 4) & ~zk_uintptr(15) : 0;
    if (buffer == nullptr || end < start || end - start < 32) {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        SetUnusedSentinels();
        return false;
    }
    for (int c = 0; c < kClassCount; ++c) m_heads[c][0] = m_heads[c][1] = Sentinel(c);
    // Has to follow the loop, which gives classes 0 and 1 rings of their own.
    SetUnusedSentinels();
    std::memset(m_largest, 0, sizeof(m_largest));
    m_marks = 0;
    m_start = start;
    m_end = end;
    // Puts the first header at offset 256, above the sentinels, so one comparison tells them
    // apart. With a total of 224 the terminator is at 480.
    m_origin = start - 8 - kHeaderBase;
    m_firstHeader = kHeaderBase;
    m_terminator = OffsetOf(end - 8);
    // The first header claims a used block before it and the terminator counts as in use, so Free
    // never merges past either end.
    Word1(m_firstHeader) = m_terminator | kPrevInUse;
    Word0(m_terminator) = m_firstHeader;
    Word1(m_terminator) = m_firstHeader | kInUse;
    m_total = m_free = static_cast<zk_uint32>(end - start);
    m_count = 0;
    m_mask = 0;
    FileFree(m_firstHeader, m_total);
    // Headers and free room are the heap's own until a block is handed out.
    ZKHeapPoison::PoisonRange(start - 8, end);
    return true;
}

ZKRegularHeap::~ZKRegularHeap() {
    if (m_start != 0) ZKHeapPoison::UnpoisonRange(m_start - 8, m_end);
}

ZK_HEAP_UNCHECKED bool ZKRegularHeap::Clear() {
    if (m_start != 0) ZKHeapPoison::UnpoisonRange(m_start - 8, m_end);
    for (int c = 0; c < kClassCount; ++c) m_heads[c][0] = m_heads[c][1] = Sentinel(c);
    SetUnusedSentinels();
    std::memset(m_largest, 0, sizeof(m_largest));
    m_marks = 0;
    m_mask = 0;
    m_start = m_end = 0;
    m_free = m_count = m_total = 0;
    return true;
}

// The header must be that of a listed free block of at least size bytes, and size a multiple of
// 16. Taking 48 from a 64-byte block at 256 leaves a free 16-byte rest at 304, so the header at
// 320 keeps its previous-in-use bit clear.
ZK_HEAP_UNCHECKED void* ZKRegularHeap::TakeBlock(zk_uint32 header, zk_uint32 size) {
    const zk_uint32 next = NextHeader(header);
    const zk_uint32 blockSize = next - header;
    RemoveFree(m_origin, At(m_origin, header + 8), blockSize);
    m_marks |= Shrunk(1u << ClassOf32(blockSize));
    ++m_count;
    m_free -= size;
    if (blockSize > size) {
        const zk_uint32 rest = header + size;
        Word1(rest) = next | kPrevInUse;
        Word0(next) = rest;
        FileFree(rest, blockSize - size);
        // The previous-in-use flag is right as well: a free block never follows another free
        // block.
        Word1(header) = rest | kFlags;
    } else {
        Word1(header) = next | kFlags;
        SetNeighbourWord1(&Word1(next), Word1(next) | kPrevInUse);
    }
    void* block = reinterpret_cast<void*>(Address(header) + 8);
    ZKHeapPoison::Unpoison(block, size - 4);
    return block;
}

// Tries the most recently filed block first. Size 48 falls in class 5, which spans 32 to 63 bytes,
// so a 32-byte block there is too small. After such a failed walk the bound is 32, and 48 fails at
// once until a block is filed in the class.
ZK_HEAP_UNCHECKED void* ZKRegularHeap::AllocateFromOwnClass(zk_uint32 size, int sizeClass) {
    // The walk is left out when no block of the class is large enough.
    if (!MayHold(sizeClass, size)) return nullptr;
    zk_uint32 largest = 0;
    for (zk_uint32 node = m_heads[sizeClass][1]; !IsSentinel(node); node = PrevFree(node)) {
        const zk_uint32 blockSize = NextHeader(node) - node;
        if (blockSize >= size) return TakeBlock(node, size);
        if (blockSize > largest) largest = blockSize;
    }
    SetLargest(sizeClass, largest);
    return nullptr;
}

ZK_HEAP_UNCHECKED void* ZKRegularHeap::AllocateAligned(zk_size_t n, zk_size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    if (m_start == 0 || n > m_free) return nullptr;
    if (alignment <= 16) return Allocate(n);
    const zk_uint64 usable = ZKRegularHeapDetail::UsableSizeFor(n);
    const zk_uintptr mask = alignment - 1;
    auto alignedOf = [&](zk_uint32 header) { return (Address(header) + 8 + mask) & ~mask; };

    zk_uint32 found = 0;
    if (alignment < 1024) {
        // Any block of a class above this one fits wherever its aligned address falls. For 100
        // bytes at alignment 64, usable is 108 and 108 + 64 + 4 = 176 is class 7, so a block of
        // 256 or more is taken without a walk.
        const zk_uint32 above = m_mask & ZKRegularHeapDetail::ClassesAbove(ClassOf(usable + alignment + 4));
        if (above != 0) found = m_heads[__builtin_ctz(above)][1];
    }
    if (found == 0) {
        // A class is passed over when none of its blocks is as large as the block; every block
        // of a class above the block size's own is.
        for (int c = ClassOf(usable + 4); c < kClassCount && found == 0; ++c) {
            if ((m_mask & (1u << c)) == 0 || !MayHold(c, usable + 4)) continue;
            zk_uint32 largest = 0;
            for (zk_uint32 node = m_heads[c][1]; !IsSentinel(node); node = PrevFree(node)) {
                const zk_uintptr aligned = alignedOf(node);
                const zk_uint32 nextHeader = NextHeader(node);
                const zk_uintptr next = Address(nextHeader);
                // The first test keeps the subtraction from wrapping when the aligned address lies
                // past the block.
                if (aligned < next && next - aligned + 4 >= usable) {
                    found = node;
                    break;
                }
                if (nextHeader - node > largest) largest = nextHeader - node;
            }
            if (found == 0) SetLargest(c, largest);
        }
    }
    if (found == 0) return nullptr;

    const zk_uint32 size = static_cast<zk_uint32>(usable + 4);
    const zk_uintptr aligned = alignedOf(found);
    if (aligned == Address(found) + 8) return TakeBlock(found, size);

    // The block starts past the aligned address's header: the leading piece stays free.
    const zk_uint32 oldNext = NextHeader(found);
    RemoveFree(m_origin, At(m_origin, found + 8), oldNext - found);
    m_marks |= Shrunk(1u << ClassOf32(oldNext - found));
    ++m_count;
    m_free -= size;
    // The gap is a multiple of 16, so it can stand as a block. With found at 256, its next at 768,
    // a gap of 48 and a size of 112, header is 304 and tail 416: pieces of 48, 112 and 352.
    const zk_uint32 header = OffsetOf(aligned - 8);
    const zk_uint32 tail = header + size;
    Word1(found) = header | kPrevInUse;
    Word0(header) = found;
    // Previous-in-use stays clear and Word0 names the leading piece, so Free can merge back into
    // it.
    Word1(header) = tail | kInUse;
    FileFree(found, header - found);
    if (tail != oldNext) {
        Word1(tail) = oldNext | kPrevInUse;
        Word0(oldNext) = tail;
        FileFree(tail, oldNext - tail);
    } else {
        SetNeighbourWord1(&Word1(oldNext), Word1(oldNext) | kPrevInUse);
    }
    ZKHeapPoison::Unpoison(reinterpret_cast<void*>(aligned), size - 4);
    return reinterpret_cast<void*>(aligned);
}

void ZKRegularHeap::FreeOutside() { ZK_PANIC(ZKRegularHeapDetail::kNotHere); }

// Free calls this before its first write, so the heap is unchanged if the panic throws.
void ZKRegularHeap::FreeImproper() { ZK_PANIC("given memory block seems to be improper or freed already."); }

// The highest class in the mask holds the largest block. A block of 224 answers 220, which
// Allocate can serve exactly. Although const, a walk stores its bound, so callers must lock as for
// a change.
ZK_HEAP_UNCHECKED zk_uint32 ZKRegularHeap::GetMaxFreeBlockSize() const {
    if (m_mask == 0) return 0;
    const int c = ClassOf(m_mask);
    if (!IsLargestExact(c)) {
        zk_uint32 largest = 0;
        for (zk_uint32 node = m_heads[c][1]; !IsSentinel(node); node = PrevFree(node)) {
            const zk_uint32 size = NextHeader(node) - node;
            if (size > largest) largest = size;
        }
        SetLargest(c, largest);
    }
    return m_largest[c] - 4;
}

ZK_HEAP_UNCHECKED zk_uint32 ZKRegularHeap::GetBlockSize(void* block) const {
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
    return static_cast<zk_uint32>(Address(NextHeader(OffsetOf(p - 8))) - p + 4);
}

ZK_HEAP_UNCHECKED bool ZKRegularHeap::IsAllocatedBlock(void* address) const {
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(address);
    if (m_start == 0 || (p & 15) != 0 || p < m_start || p > m_end) return false;
    const zk_uint32 header = OffsetOf(p - 8);
    if ((Word1(header) & kInUse) == 0) return false;
    // The terminator's next leads back to the first header, below m_start, so its own block is
    // refused here.
    const zk_uintptr next = Address(NextHeader(header));
    if (next < m_start || next > m_end) return false;
    return (Word1(OffsetOf(next)) & kPrevInUse) != 0;
}

// A zero cursor starts at the first block, and free blocks are reported too. The heap must not
// change between calls: a merge can leave the cursor inside a block.
ZK_HEAP_UNCHECKED bool ZKRegularHeap::WalkBlocks(ZKHeapWalkRecord& record) const {
    if (m_start == 0) return false;
    const zk_uint32 current = record.cursor == 0 ? m_firstHeader : OffsetOf(record.cursor);
    if (current == m_terminator) return false;
    const zk_uint32 next = NextHeader(current);
    record.cursor = Address(next);
    record.header = reinterpret_cast<void*>(Address(current));
    record.block = reinterpret_cast<void*>(Address(current) + 8);
    record.size = next - current;
    record.usableSize = record.size - 4;
    record.free = (Word1(current) & kInUse) == 0;
    return true;
}

bool ZKRegularHeap::IsHeaderInHeap(zk_uint32 offset) const {
    return offset >= m_firstHeader && offset <= m_terminator && (offset - m_firstHeader) % 16 == 0;
}

ZK_HEAP_UNCHECKED void* ZKRegularHeap::CheckBlock(void* block) {
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
    if ((p & 15) != 0) ZK_PANIC("p alignment faild.");
    if (m_start == 0 || p < Address(m_firstHeader) || p > Address(m_terminator)) ZK_PANIC(ZKRegularHeapDetail::kNotHere);
    const zk_uint32 header = OffsetOf(p - 8);
    const ZKBoundaryTagCheck tags = CheckBoundaryTags(m_origin, header, m_firstHeader, m_terminator);
    if (!tags.free) return tags.bad;
    const zk_uint32 next = NextHeader(header);
    const zk_uint32 own = Sentinel(ClassOf(next - header));
    const zk_uint32 links[2] = {NextFree(header), PrevFree(header)};
    for (int i = 0; i < 2; ++i) {
        // Links are checked before the reads below follow them. The only sentinel a 48-byte block
        // may name is 40, that of class 5.
        const bool good = IsSentinel(links[i]) ? links[i] == own : IsHeaderInHeap(links[i]) && links[i] != m_terminator;
        if (!good) return LinkAddress(header, i == 0);
    }
    if (PrevFree(links[0]) != header) return LinkAddress(links[0], false);
    if (NextFree(links[1]) != header) return LinkAddress(links[1], true);
    return nullptr;
}

}  // namespace ZKKR
