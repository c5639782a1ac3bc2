// The class library's general-purpose heap: a boundary-tag heap over one caller-supplied buffer
// with 32 segregated free lists (indexed by the highest set bit of the block size) and a mask of
// the non-empty lists. Every block is 16-byte aligned and carries an 8-byte header.
//
// Cost: Allocate is one mask search and, only when no larger class has a block, one walk of a
// single list; Free merges with at most two neighbours in constant time. Both run inline here
// when a larger class has a block; the walks live in the source file. A walk through a whole class
// learns the class's largest block, and that bound holds until a block is filed in the class, so
// a walk that cannot find a block is left out: a request that no block of its own class can hold
// fails at once, and an aligned request passes over a class too small for it. The largest free
// block is read off the bound while no block has come to or left that class since its last walk.
// The fast paths only mark the classes they change, all in one word, rather than keep each
// class's bound up to date: on mixed sizes that bookkeeping was a tenth of their time. No locking
// of its own.
//
// Headers and free links hold 32-bit offsets rather than pointers, so the 8-byte header and the
// 16-byte minimum block hold on 64-bit too. Offsets below kHeaderBase name the list sentinels.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapMove.h"
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"

namespace ZKKR {

class ZKRegularHeap {
public:
    static constexpr int kClassCount = 32;

    ZKRegularHeap();
    // Leaves the buffer addressable (in the sanitizer build) for whoever owns it next.
    ~ZKRegularHeap();

    // Lays the heap over [buffer, buffer + size). False (and an empty heap) when less than 32
    // usable bytes remain after alignment.
    bool Initialize(void* buffer, zk_size_t size);
    // Forgets the buffer; the owner takes it back.
    bool Clear();
    bool IsInitialized() const { return m_start != 0; }

    inline void* Allocate(zk_size_t size);
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    inline void Free(void* block);
    void* Reallocate(void* block, zk_size_t size) { return MoveHeapBlock(*this, block, size, 0); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
        return MoveHeapBlock(*this, block, size, alignment);
    }

    zk_uint32 GetTotalSize() const { return m_total; }
    zk_uint32 GetFreeSize() const { return m_free; }
    zk_uint32 GetMaxFreeBlockSize() const;
    zk_uint32 GetAllocatedBlockCount() const { return m_count; }
    // Usable size of an allocated block: its size less 4 (the caller may use the first word of
    // the next header).
    zk_uint32 GetBlockSize(void* block) const;
    bool CheckHeap() const { return true; }
    bool IsAllocatedBlock(void* address) const;
    bool WalkBlocks(ZKHeapWalkRecord& record) const;
    // Null when the block and its neighbours are consistent, else the first bad word's address.
    void* CheckBlock(void* block);

    // For a cache in front of the heap that keeps freed blocks of its own while another thread
    // works on the heap under its owner's lock: the size of the block (header included) when
    // `block` is an allocated block's address inside the heap, else 0 (null, outside, misaligned
    // or not in use: Free says which). Reads only the block's own header word, atomically: while
    // the block is allocated, the heap changes nothing of that word but the flag that tells
    // whether the block before it is in use, and it changes it atomically.
    // The words that place the heap's buffer, which change only when the heap is laid or
    // cleared: a caller on another thread keeps its own copy, away from the words every operation
    // writes.
    struct Bounds {
        zk_uintptr start, end, origin;
    };
    Bounds GetBounds() const { return {m_start, m_end, m_origin}; }
    ZK_HEAP_UNCHECKED static zk_uint32 GetAllocatedBlockSize(const Bounds& bounds, const void* block) {
        const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
        if (p - bounds.start >= bounds.end - bounds.start || (p & 15) != 0) return 0;
        const zk_uint32 header = static_cast<zk_uint32>(p - 8 - bounds.origin);
        const zk_uint32 word1 = __atomic_load_n(At(bounds.origin, header) + 1, __ATOMIC_RELAXED);
        return (word1 & kInUse) != 0 ? (word1 & ~kFlags) - header : 0;
    }

    // Inspection.
    zk_uint32 GetClassMask() const { return m_mask; }
    void* GetStart() const { return reinterpret_cast<void*>(m_start); }
    void* GetEnd() const { return reinterpret_cast<void*>(m_end); }
    bool Contains(const void* address) const {
        const zk_uintptr a = reinterpret_cast<zk_uintptr>(address);
        return m_start != 0 && a >= m_start && a < m_end;
    }

private:
    static constexpr zk_uint32 kHeaderBase = 256;  // sentinels of classes 0..31 sit below this
    static constexpr zk_uint32 kInUse = 1;
    static constexpr zk_uint32 kPrevInUse = 2;
    static constexpr zk_uint32 kFlags = 3;

    static zk_uint32 Sentinel(int sizeClass) { return static_cast<zk_uint32>(sizeClass) * 8; }
    static bool IsSentinel(zk_uint32 offset) { return offset < kHeaderBase; }
    static int ClassOf(zk_uint64 size) { return 63 - __builtin_clzll(size); }
    // The same for a block size (never 0), in the form the compiler turns into one instruction.
    static int ClassOf32(zk_uint32 size) { return __builtin_clz(size) ^ 31; }
    zk_uintptr Address(zk_uint32 offset) const { return m_origin + offset; }
    zk_uint32 OffsetOf(zk_uintptr address) const { return static_cast<zk_uint32>(address - m_origin); }
    zk_uint32& Word0(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(Address(header)); }
    zk_uint32& Word1(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(Address(header) + 4); }
    ZK_HEAP_UNCHECKED zk_uint32 NextHeader(zk_uint32 header) const { return Word1(header) & ~kFlags; }
    // The fast paths keep the origin in a register: every store into the buffer could otherwise
    // be taken to change it.
    static zk_uint32* At(zk_uintptr origin, zk_uint32 offset) { return reinterpret_cast<zk_uint32*>(origin + offset); }
    // A node's next (0) or previous (1) link: a block's words after its header, a sentinel's
    // pair in its head. Whether a neighbour is a sentinel is data no branch predictor learns, and
    // the compiler branches on the plain form: on x86-64 a conditional move picks the address.
    zk_uint32* Link(zk_uintptr origin, zk_uint32 node, int which) {
        // A sentinel's offset is its class times 8, the place of its pair in m_heads: its links
        // lie where a block's would if the heads were a block's words.
        zk_uintptr base = origin;
        const zk_uintptr heads = reinterpret_cast<zk_uintptr>(m_heads) - 8;
#if defined(__x86_64__)
        asm("cmpl %2, %3\n\tcmovb %1, %0" : "+r"(base) : "r"(heads), "i"(kHeaderBase), "r"(node) : "cc");
#else
        if (IsSentinel(node)) base = heads;
#endif
        return reinterpret_cast<zk_uint32*>(base + node + 8) + which;
    }
    // `ifSet` when `test` is non-zero, else `ifClear`, by a conditional move: the compiler turns
    // the plain form back into branches on data no predictor learns (a neighbour's state).
    template <class T>
    static T Pick(zk_uint32 test, T ifClear, T ifSet) {
#if defined(__x86_64__)
        asm("testl %2, %2\n\tcmovnz %1, %0" : "+r"(ifClear) : "r"(ifSet), "r"(test) : "cc");
        return ifClear;
#else
        return test != 0 ? ifSet : ifClear;
#endif
    }
    // The header word of an allocated neighbour: its owner may read it at any time (see
    // GetAllocatedBlockSize), so it is written in one piece.
    ZK_HEAP_UNCHECKED static void SetNeighbourWord1(zk_uint32* word1, zk_uint32 value) {
        __atomic_store_n(word1, value, __ATOMIC_RELAXED);
    }
    zk_uint32& NextFree(zk_uint32 node) { return *Link(m_origin, node, 0); }
    zk_uint32& PrevFree(zk_uint32 node) { return *Link(m_origin, node, 1); }
    ZK_HEAP_UNCHECKED zk_uint32 NextFree(zk_uint32 node) const { return const_cast<ZKRegularHeap*>(this)->NextFree(node); }
    ZK_HEAP_UNCHECKED zk_uint32 PrevFree(zk_uint32 node) const { return const_cast<ZKRegularHeap*>(this)->PrevFree(node); }
    void* LinkAddress(zk_uint32 node, bool next);

    // The list updates. The class mask and the class marks are the callers' to update, once
    // per operation at its end: any store into the buffer could be taken to change the members,
    // and a member kept in a register across the operation costs the fast paths a spill.
    // Appends the block at its list's last end; answers its class's bit.
    inline zk_uint32 InsertFree(zk_uintptr origin, zk_uint32 header, zk_uint32 size);
    // The same, with the mask and the class marks updated: for the paths that are not fast.
    void FileFree(zk_uint32 header, zk_uint32 size);
    // `links` are the block's free links (or class 0's sentinel pair, for no block). Clears the
    // class's bit in the mask when its list empties; the caller marks the class as shrunk.
    inline void RemoveFree(zk_uintptr origin, const zk_uint32* links, zk_uint32 size);
    // Takes the last block of a list (a larger class than the request's) for a block of `size`;
    // `mask` is the class mask as the caller read it.
    inline void* TakeLast(zk_uintptr origin, zk_uint32 mask, int sizeClass, zk_uint32 size);
    // Takes a free block out of its list and makes [header, header + size) an allocated block,
    // filing any remainder as a free block.
    void* TakeBlock(zk_uint32 header, zk_uint32 size);
    // The walk of the request's own class when no larger class has a block.
    void* AllocateFromOwnClass(zk_uint32 size, int sizeClass);
    // Whether some block of the class may be `size` bytes or more.
    bool MayHold(int sizeClass, zk_uint64 size) const {
        return ((m_marks >> (32 + sizeClass)) & 1) != 0 || m_largest[sizeClass] >= size;
    }
    // Whether the class's bound is exact: no block came to the class or left it since its walk.
    bool IsLargestExact(int sizeClass) const { return ((m_marks | m_marks >> 32) & (1u << sizeClass)) == 0; }
    // What a walk that saw every block of the class learnt: its largest block.
    void SetLargest(int sizeClass, zk_uint32 size) const {
        m_largest[sizeClass] = size;
        m_marks &= ~(Grown(1u << sizeClass) | (1u << sizeClass));
    }
    // The marks of classes that a block came to (grown) and of classes that one left (shrunk).
    static zk_uint64 Grown(zk_uint32 classes) { return static_cast<zk_uint64>(classes) << 32; }
    static zk_uint64 Shrunk(zk_uint32 classes) { return classes; }
    // Classes 0 and 1 hold no block (the least block is 16 bytes): their sentinels link to each
    // other, so taking class 0's "block" out of a list writes the same links back and never finds
    // the list empty.
    void SetUnusedSentinels() {
        m_heads[0][0] = m_heads[1][0] = Sentinel(0);
        m_heads[0][1] = m_heads[1][1] = Sentinel(1);
    }
    [[noreturn]] static void FreeOutside();
    [[noreturn]] static void FreeImproper();
    bool IsHeaderInHeap(zk_uint32 offset) const;

    zk_uint32 m_mask;
    zk_uint32 m_free;
    zk_uint32 m_count;
    zk_uint32 m_total;
    zk_uintptr m_origin;  // the address offset 0 stands for
    zk_uintptr m_start;
    zk_uintptr m_end;
    zk_uint32 m_firstHeader;  // offsets
    zk_uint32 m_terminator;
    zk_uint32 m_heads[kClassCount][2];  // first and last of each list
    // Per class, as the last walk through the whole class saw it: no block of the class is larger
    // than m_largest unless the class's grown mark says a block was filed in it since, and one is
    // that large unless a mark says a block came or left. A free marks as shrunk every class up to
    // the merged block's (the neighbours it took out are smaller), which costs it no class
    // computation of its own. One word for both marks: one update per operation.
    mutable zk_uint32 m_largest[kClassCount];
    mutable zk_uint64 m_marks;
};

// ---- The inline fast paths ---------------------------------------------------------------------

// Appends at the list's last end.
ZK_HEAP_UNCHECKED inline zk_uint32 ZKRegularHeap::InsertFree(zk_uintptr origin, zk_uint32 header, zk_uint32 size) {
    const int c = ClassOf32(size);
    const zk_uint32 last = m_heads[c][1];
    zk_uint32* const links = At(origin, header + 8);
    // Two plain stores: the compiler would otherwise pair them through a vector register, which
    // takes it four instructions.
    __atomic_store_n(links, Sentinel(c), __ATOMIC_RELAXED);
    links[1] = last;
    *Link(origin, last, 0) = header;
    m_heads[c][1] = header;
    return 1u << c;
}

ZK_HEAP_UNCHECKED inline void ZKRegularHeap::RemoveFree(zk_uintptr origin, const zk_uint32* links, zk_uint32 size) {
    const zk_uint32 next = links[0];
    const zk_uint32 prev = links[1];
    *Link(origin, prev, 0) = next;
    *Link(origin, next, 1) = prev;
    // Only the sentinel is both neighbours of a block: the list is empty now. Rare, so a branch:
    // the next allocation need not wait for the links to know the mask. (An empty "block", a
    // neighbour in use, see Free, never empties its ring.)
    if (__builtin_expect(prev == next, 0)) m_mask &= ~(1u << ClassOf32(size | 1));
}

ZK_HEAP_UNCHECKED inline void* ZKRegularHeap::TakeLast(zk_uintptr origin, zk_uint32 mask, int sizeClass,
                                                       zk_uint32 size) {
    const zk_uint32 header = m_heads[sizeClass][1];
    zk_uint32* const words = At(origin, header);
    const zk_uint32 next = words[1] & ~kFlags;
    const zk_uint32 prev = words[3];
    const zk_uint32 blockSize = next - header;
    // Out of the last place of its list.
    *Link(origin, prev, 0) = Sentinel(sizeClass);
    m_heads[sizeClass][1] = prev;
    const zk_uint32 taken = 1u << sizeClass;
    mask ^= prev == Sentinel(sizeClass) ? taken : 0;
    // The block is larger than the request: the remainder stays free.
    const zk_uint32 rest = header + size;
    At(origin, rest)[1] = next | kPrevInUse;
    At(origin, next)[0] = rest;
    words[1] = rest | kFlags;
    const zk_uint32 filed = InsertFree(origin, rest, blockSize - size);
    m_mask = mask | filed;
    m_marks |= Grown(filed) | Shrunk(taken);
    void* const block = words + 2;
    ZKHeapPoison::Unpoison(block, size - 4);
    return block;
}

ZK_HEAP_UNCHECKED inline void* ZKRegularHeap::Allocate(zk_size_t n) {
    // An empty heap has no free bytes and no lists, so it answers null below.
    const zk_uint32 free = m_free;
    if (n > free) return nullptr;
    // The usable size is 12, or ((n + 3) rounded down to 16) + 12; the block 4 bytes more.
    const zk_uint32 size = static_cast<zk_uint32>(((n + 3) & ~zk_size_t(15)) + 16);
    const int c = ClassOf32(size);
    const zk_uint32 mask = m_mask;
    const zk_uint32 above = mask & (~1u << c);
    if (above == 0) return AllocateFromOwnClass(size, c);
    m_free = free - size;
    ++m_count;
    // Any block of a larger class is big enough: take the most recent of the lowest one.
    return TakeLast(m_origin, mask, __builtin_ctz(above), size);
}

ZK_HEAP_UNCHECKED inline void ZKRegularHeap::Free(void* block) {
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
    // The end itself is the terminator's block, which is never handed out.
    if (p - m_start >= m_end - m_start) {
        if (block == nullptr) return;
        FreeOutside();
    }
    // The header's address comes from the pointer, not from the origin: its load starts at once.
    zk_uint32* const words = reinterpret_cast<zk_uint32*>(p - 8);
    const zk_uintptr origin = m_origin;
    const zk_uint32 word1 = words[1];
    if ((word1 & kInUse) == 0) FreeImproper();
    const zk_uint32 header = static_cast<zk_uint32>(p - 8 - origin);
    const zk_uint32 next = word1 & ~kFlags;
    zk_uint32* const nextWords = At(origin, next);
    const zk_uint32 nextWord1 = nextWords[1];
    ZKHeapPoison::Poison(block, next - header - 4);
    // The block's own header loses its in-use bit even when the block merges backwards and the
    // header ends up inside its neighbour: a second free of it must still be caught.
    words[1] = word1 & ~kInUse;
    m_free += next - header;
    --m_count;
    // Whether a neighbour is free is data no branch predictor learns: both merges run without a
    // branch. A neighbour in use is "taken out" of the ring the never-used sentinels of classes 0
    // and 1 form (see SetUnusedSentinels), so the update rewrites what was there.
    const zk_uint32 prevInUse = word1 & kPrevInUse;
    // While the block before is in use the word before the header is its last word, which its
    // owner may be writing: it is read only from a free block, at an address picked as above.
    const zk_uint32 start = Pick(prevInUse, *Pick(prevInUse, words, m_heads[0]), header);
    RemoveFree(origin, Pick(prevInUse, At(origin, start + 8), m_heads[0]), header - start);
    const zk_uint32 nextInUse = nextWord1 & kInUse;
    const zk_uint32 end = Pick(nextInUse, nextWord1 & ~kFlags, next);
    RemoveFree(origin, Pick(nextInUse, At(origin, next + 8), m_heads[0]), end - next);
    // A free next block's header ends up inside the merged block, where the bit means nothing.
    SetNeighbourWord1(nextWords + 1, nextWord1 & ~kPrevInUse);
    At(origin, start)[1] = end | kPrevInUse;
    At(origin, end)[0] = start;
    const zk_uint32 filed = InsertFree(origin, start, end - start);
    m_mask |= filed;
    // The neighbours taken out were smaller than the merged block: every class up to its own.
    m_marks |= Grown(filed) | Shrunk((filed << 1) - 1);
}

}  // namespace ZKKR
