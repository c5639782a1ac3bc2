/*
 * Hands out memory from one caller-supplied buffer and keeps its block records inside it: a bin
 * table at an aligned start, then blocks chained by 32-bit offsets from that table up to a
 * terminator header. Small free blocks wait in lists of one exact size, with a bit mask of the
 * filled lists; large ones form a tree keyed by usable size. An allocation takes a free block out
 * of its list or tree, cuts it and files what is left. A release merges the block with free
 * neighbours before filing it. Initialize must succeed before memory can be had, and nothing here
 * locks.
 */
#include "ClassLibrary/Core/Kernel/ZKRobustHeap.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKBoundaryTags.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

namespace ZKRobustHeapDetail {

// The block size a request of n bytes takes: usable 12, or ((n + 3) truncated to 16) + 12; 4 more.
zk_uint64 BlockSizeFor(zk_uint64 n) { return n < 12 ? 16 : ((n + 3) & ~zk_uint64(15)) + 16; }

}  // namespace ZKRobustHeapDetail

ZKRobustHeap::ZKRobustHeap()
    : m_totalSize(0), m_freeSize(0), m_count(0), m_bins(nullptr), m_root(nullptr), m_terminator(0), m_binMask(0) {}

// On failure the heap stays empty, because Clear has already run and m_bins is set only after the
// layout is known to fit.
bool ZKRobustHeap::Initialize(void* buffer, zk_size_t size) {
    // A buffer laid on before may be gone already: it is forgotten, not written.
    m_bins = nullptr;
    Clear();
    if (buffer == nullptr || size <= 508) return false;
    // Offsets are 32-bit: a larger buffer is used up to that size.
    if (size > 0xFFFFFF00u) size = 0xFFFFFF00u;
    const zk_uintptr base = reinterpret_cast<zk_uintptr>(buffer);
    const zk_uintptr end = base + size;
    // Up to 127 bytes are skipped to put the table on a 128-byte boundary: a base of 0x1010 gives
    // 0x1080.
    const zk_uintptr bins = (((base + 15) & ~zk_uintptr(15)) + 127) & ~zk_uintptr(127);
    if (end < bins + 334) return false;
    m_bins = reinterpret_cast<zk_uint32(*)[2]>(bins);
    std::memset(m_bins, 0, sizeof(zk_uint32) * 2 * kBinCount);
    // The terminator's 8 bytes end on the last 16-byte boundary of the buffer. With bins at 0x1000
    // and end at 0x2005 its offset is 0xFF8.
    m_terminator = static_cast<zk_uint32>((end & ~zk_uintptr(15)) - 8 - bins);
    const zk_uint32 blockSize = m_terminator - kFirstHeader;
    // The first block claims a used predecessor although there is none, so Free does not try to
    // merge below it.
    Word1(kFirstHeader) = m_terminator | kPrevInUse;
    Word0(m_terminator) = kFirstHeader;
    // Being marked in use, the terminator stops forward merging.
    Word1(m_terminator) = kFirstHeader | kInUse;
    m_totalSize = m_freeSize = blockSize;
    File(kFirstHeader, blockSize);
    return true;
}

// The table lies in the buffer, so the buffer must still be writable unless m_bins is null. Blocks
// handed out earlier are forgotten, and Free panics on them until a new Initialize.
void ZKRobustHeap::Clear() {
    if (m_bins != nullptr) std::memset(m_bins, 0, sizeof(zk_uint32) * 2 * kBinCount);
    m_bins = nullptr;
    m_root = nullptr;
    m_totalSize = m_freeSize = m_count = 0;
    m_terminator = 0;
    m_binMask = 0;
}

// ---- Bins and tree -----------------------------------------------------------------------------

void ZKRobustHeap::BinInsert(zk_uint32 header, zk_uint32 bin) {
    // New blocks go to the front, so the latest one filed is reused first. Offset 0 is the table
    // itself and no block, which lets it mark the end of a list.
    const zk_uint32 first = m_bins[bin][0];
    BinNext(header) = first;
    BinPrev(header) = 0;
    if (first != 0) {
        BinPrev(first) = header;
    } else {
        m_bins[bin][1] = header;
    }
    m_bins[bin][0] = header;
    m_binMask |= 1u << bin;
}

void ZKRobustHeap::BinRemove(zk_uint32 header, zk_uint32 bin) {
    const zk_uint32 next = BinNext(header);
    const zk_uint32 prev = BinPrev(header);
    if (prev != 0) {
        BinNext(prev) = next;
    } else {
        m_bins[bin][0] = next;
    }
    if (next != 0) {
        BinPrev(next) = prev;
    } else {
        m_bins[bin][1] = prev;
    }
    // Allocate takes a set bit as proof that the list has a head and does not test for 0, so the
    // bit must be cleared with the last block.
    if (m_bins[bin][0] == 0) m_binMask &= ~(1u << bin);
}

// The node lies inside the free block, so filing needs no other memory. Its usable size is the
// sort key and must stay fixed while the node is linked.
void ZKRobustHeap::TreeInsert(zk_uint32 header, zk_uint32 usable) {
    TreeNode* entry = NodeOf(header);
    entry->usable = usable;
    ZKMapBase::Node* parent = nullptr;
    ZKMapBase::Node** link = &m_root;
    while (*link != nullptr) {
        parent = *link;
        // Equal sizes go right.
        link = usable < reinterpret_cast<TreeNode*>(parent)->usable ? &parent->left : &parent->right;
    }
    *link = &entry->node;
    ZKMapBase::InsertRebalance(&m_root, &entry->node, parent);
}

ZKMapBase::Node* ZKRobustHeap::TreeFirst() const {
    ZKMapBase::Node* node = m_root;
    while (node != nullptr && node->left != nullptr) node = node->left;
    return node;
}

ZKMapBase::Node* ZKRobustHeap::TreeLast() const {
    ZKMapBase::Node* node = m_root;
    while (node != nullptr && node->right != nullptr) node = node->right;
    return node;
}

// Remembers the last node that was large enough while searching for a closer one. With 716 at the
// root, 588 to its left and 908 to its right, a search for 652 notes 716, goes left, finds 588 too
// small and returns 716.
ZKMapBase::Node* ZKRobustHeap::TreeBestFit(zk_uint32 usable) const {
    ZKMapBase::Node* best = nullptr;
    for (ZKMapBase::Node* node = m_root; node != nullptr;) {
        const zk_uint32 size = reinterpret_cast<TreeNode*>(node)->usable;
        if (size == usable) return node;
        if (size > usable) {
            best = node;
            node = node->left;
        } else {
            node = node->right;
        }
    }
    return best;
}

zk_uint32 ZKRobustHeap::GetTreeNodeCount() const {
    zk_uint32 count = 0;
    for (ZKMapBase::Node* node = TreeFirst(); node != nullptr; node = ZKMapBase::NextNode(node)) ++count;
    return count;
}

void ZKRobustHeap::File(zk_uint32 header, zk_uint32 size) {
    if (IsLarge(size)) {
        TreeInsert(header, size - 4);
    } else {
        BinInsert(header, BinOf(size));
    }
}

// The size alone selects the bin or the tree, so it must be the one the block was filed with.
void ZKRobustHeap::Unfile(zk_uint32 header, zk_uint32 size) {
    if (IsLarge(size)) {
        ZKMapBase::EraseNode(&m_root, &NodeOf(header)->node);
    } else {
        BinRemove(header, BinOf(size));
    }
}

// ---- Allocation ----------------------------------------------------------------------------------

void* ZKRobustHeap::Carve(zk_uint32 header, zk_uint32 next, zk_uint32 at, zk_uint32 size) {
    // The caller must have unfiled the free block from header to next. It is cut into a free
    // front, the used block and a free tail, of which either free part may be missing. With header
    // 1000, next 1256, at 1016 and size 64, the front has 16 bytes, the block ends at 1080 and the
    // tail has 176.
    const zk_uint32 tail = at + size;
    // Free blocks never touch, so the block before a free block is in use.
    zk_uint32 flags = kInUse | kPrevInUse;
    if (at != header) {
        Word1(header) = at | kPrevInUse;
        Word0(at) = header;
        File(header, at - header);
        flags = kInUse;
    }
    // The tail needs no merging, because the block after a free block is in use too.
    if (tail != next) {
        Word1(tail) = next | kPrevInUse;
        Word0(next) = tail;
        Word1(next) &= ~kPrevInUse;
        File(tail, next - tail);
    } else {
        // Without this flag, releasing next would read Word0(next) as a back link while it holds
        // the caller's data.
        Word1(next) |= kPrevInUse;
    }
    Word1(at) = tail | flags;
    ++m_count;
    m_freeSize -= size;
    return static_cast<unsigned char*>(Address(at)) + 8;
}

void* ZKRobustHeap::Allocate(zk_size_t n) {
    // Bounding n by the free size also keeps the cast below from cutting a huge request down to a
    // small one.
    if (m_bins == nullptr || n > m_freeSize) return nullptr;
    const zk_uint32 size = static_cast<zk_uint32>(ZKRobustHeapDetail::BlockSizeFor(n));
    if (!IsLarge(size)) {
        const zk_uint32 bin = BinOf(size);
        if (m_binMask & (1u << bin)) {
            const zk_uint32 header = m_bins[bin][0];
            BinRemove(header, bin);
            return Carve(header, header + size, header, size);
        }
        // A shift by 32 would be undefined, hence the test for the last bin. A 40-byte request
        // needs a 48-byte block from bin 2; if only bins 0, 3 and 5 are filled, bin 3 gives a
        // 64-byte block and the spare 16 bytes go to bin 0.
        const zk_uint32 above = bin < 31 ? m_binMask & (~0u << (bin + 1)) : 0;
        if (above != 0) {
            const zk_uint32 larger = static_cast<zk_uint32>(__builtin_ctz(above));
            const zk_uint32 header = m_bins[larger][0];
            BinRemove(header, larger);
            return Carve(header, NextHeader(header), header, size);
        }
        ZKMapBase::Node* smallest = TreeFirst();
        if (smallest == nullptr) return nullptr;
        return TakeFromNode(smallest, size, true);
    }
    ZKMapBase::Node* best = TreeBestFit(size - 4);
    if (best == nullptr) return nullptr;
    // Only the smallest node may pass its place to the remainder. Elsewhere the remainder could be
    // smaller than nodes on its left and break the order.
    return TakeFromNode(best, size, best == TreeFirst());
}

void* ZKRobustHeap::TakeFromNode(ZKMapBase::Node* node, zk_uint32 size, bool smallest) {
    const zk_uint32 header = HeaderOfNode(node);
    const zk_uint32 next = NextHeader(header);
    const zk_uint32 rest = next - header - size;
    // A large remainder of the smallest node is still the smallest large block: it takes the
    // node's place and the order holds. (Below 32 bytes the two nodes would overlap.)
    if (smallest && size >= 32 && IsLarge(rest)) {
        const zk_uint32 tail = header + size;
        TreeNode* moved = NodeOf(tail);
        moved->usable = rest - 4;
        ZKMapBase::TransplantNode(&m_root, node, &moved->node);
        // The flags of next stay as they are: the block before it was free and still is, and only
        // the back link moves to the tail.
        Word1(tail) = next | kPrevInUse;
        Word0(next) = tail;
        Word1(header) = tail | kInUse | kPrevInUse;
        ++m_count;
        m_freeSize -= size;
        return static_cast<unsigned char*>(Address(header)) + 8;
    }
    // The node goes first, since filing the leftover may write a new node over its memory.
    ZKMapBase::EraseNode(&m_root, node);
    return Carve(header, next, header, size);
}

// Finds the lowest or highest aligned place for a block and returns its header offset, or 0 if it
// does not fit. The alignment must be a power of two of at least 16. For data from 0x1010 to
// 0x1110, size 64 and alignment 64, the low place has its data at 0x1040 and the high one at
// 0x10C0.
zk_uint32 ZKRobustHeap::PlaceIn(zk_uint32 header, zk_uint32 next, zk_uint32 size, zk_uintptr alignment,
                                bool top) const {
    const zk_uintptr low = reinterpret_cast<zk_uintptr>(Address(header)) + 8;
    const zk_uintptr high = reinterpret_cast<zk_uintptr>(Address(next)) + 8;  // data end of the block
    if (high - low < size) return 0;
    zk_uintptr data;
    if (top) {
        data = (high - size) & ~(alignment - 1);
        if (data < low) return 0;
    } else {
        data = (low + alignment - 1) & ~(alignment - 1);
        if (data + size > high) return 0;
    }
    return OffsetOf(reinterpret_cast<void*>(data - 8));
}

void* ZKRobustHeap::AllocateAligned(zk_size_t n, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    // Block data already lies on 16-byte boundaries.
    if (alignment <= 16) return Allocate(n);
    if (m_bins == nullptr || n > m_freeSize) return nullptr;
    const zk_uint32 size = static_cast<zk_uint32>(ZKRobustHeapDetail::BlockSizeFor(n));
    // In ascending size order: the exact bin, the larger bins, then the tree from its smallest node.
    if (!IsLarge(size)) {
        for (zk_uint32 bin = BinOf(size); bin < kBinCount; ++bin) {
            if ((m_binMask & (1u << bin)) == 0) continue;
            // A block that is large enough may still fail once its data is aligned, so the whole
            // list is tried and not just its head.
            for (zk_uint32 header = m_bins[bin][0]; header != 0; header = BinNext(header)) {
                const zk_uint32 next = NextHeader(header);
                const zk_uint32 at = PlaceIn(header, next, size, alignment, false);
                if (at == 0) continue;
                BinRemove(header, bin);
                return Carve(header, next, at, size);
            }
        }
    }
    // A large request starts at the smallest node as well; PlaceIn turns away those that are too
    // small.
    for (ZKMapBase::Node* node = TreeFirst(); node != nullptr; node = ZKMapBase::NextNode(node)) {
        const zk_uint32 header = HeaderOfNode(node);
        const zk_uint32 next = NextHeader(header);
        const zk_uint32 at = PlaceIn(header, next, size, alignment, false);
        if (at == 0) continue;
        ZKMapBase::EraseNode(&m_root, node);
        return Carve(header, next, at, size);
    }
    return nullptr;
}

// Picks the fitting free block with the highest address, then the highest aligned place in it.
// Neither bins nor tree are sorted by address, so the search cannot stop at the first fit.
void* ZKRobustHeap::AllocateFromTop(zk_size_t n, zk_uintptr alignment) {
    if (m_bins == nullptr || n > m_freeSize) return nullptr;
    const zk_uint32 size = static_cast<zk_uint32>(ZKRobustHeapDetail::BlockSizeFor(n));
    zk_uint32 chosen = 0;
    zk_uint32 chosenAt = 0;
    auto consider = [&](zk_uint32 header) {
        if (header <= chosen) return;
        const zk_uint32 at = PlaceIn(header, NextHeader(header), size, alignment, true);
        if (at == 0) return;
        chosen = header;
        chosenAt = at;
    };
    if (!IsLarge(size)) {
        for (zk_uint32 bin = BinOf(size); bin < kBinCount; ++bin) {
            if ((m_binMask & (1u << bin)) == 0) continue;
            for (zk_uint32 header = m_bins[bin][0]; header != 0; header = BinNext(header)) consider(header);
        }
    }
    // Every node at least as large as the block; a smaller node's left side is smaller still.
    ZKMapBase::Node* stack[96];
    // Each step pops one node and pushes at most two, so the stack grows by at most one entry per
    // tree level and 96 slots serve 96 levels.
    int depth = 0;
    if (m_root != nullptr) stack[depth++] = m_root;
    while (depth > 0) {
        ZKMapBase::Node* node = stack[--depth];
        const bool fits = reinterpret_cast<TreeNode*>(node)->usable + 4 >= size;
        if (fits) consider(HeaderOfNode(node));
        if (node->right != nullptr) stack[depth++] = node->right;
        if (fits && node->left != nullptr) stack[depth++] = node->left;
    }
    if (chosen == 0) return nullptr;
    const zk_uint32 next = NextHeader(chosen);
    // Unfiling waits until the search is over, so no list or tree changes during the walk.
    Unfile(chosen, next - chosen);
    return Carve(chosen, next, chosenAt, size);
}

void* ZKRobustHeap::AllocateBack(zk_size_t n) { return AllocateFromTop(n, 16); }

void* ZKRobustHeap::AllocateAlignedBack(zk_size_t n, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    // Raising a small alignment to 16 keeps the data on the boundary that CheckBlock demands.
    return AllocateFromTop(n, alignment < 16 ? 16 : alignment);
}

// ---- Release -------------------------------------------------------------------------------------

void ZKRobustHeap::Free(void* block) {
    if (block == nullptr) return;
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
    // The range first: a foreign pointer's header is never read. Addresses are 64-bit, so the
    // messages print them whole (eight digits at least) rather than cut to 32 bits.
    if (m_bins == nullptr || p < reinterpret_cast<zk_uintptr>(Address(kFirstHeader)) + 8 ||
        p > reinterpret_cast<zk_uintptr>(Address(m_terminator)))
        ZK_PANIC("ヒープの範囲外のポインタ(0x%08llX)がFreeに渡されました", static_cast<unsigned long long>(p));
    const zk_uint32 header = OffsetOf(block) - 8;
    const zk_uint32 word1 = Word1(header);
    if ((word1 & kInUse) == 0)
        ZK_PANIC("使用中ではないブロックがFreeに渡されました。２重解放の可能性があります。(%08llX)", static_cast<unsigned long long>(p));
    const zk_uint32 next = word1 & ~kFlags;
    --m_count;
    m_freeSize += next - header;
    // The header loses its in-use bit even when it ends up inside a merged block, so a second
    // release of it is still caught.
    Word1(header) = word1 & ~kInUse;
    zk_uint32 start = header;
    // Word0 is a back link only while kPrevInUse is clear. Each free neighbour is unfiled under
    // its old size before the merged block is filed.
    if ((word1 & kPrevInUse) == 0) {
        start = Word0(header);
        Unfile(start, header - start);
    }
    zk_uint32 end = next;
    // If 1000 to 1064 and 1096 to 1256 are free, releasing 1064 to 1096 files a single block of
    // 256 bytes.
    if ((Word1(next) & kInUse) == 0) {
        end = NextHeader(next);
        Unfile(next, end - next);
    }
    Word1(start) = end | kPrevInUse;
    Word0(end) = start;
    Word1(end) &= ~kPrevInUse;
    File(start, end - start);
}

// ---- Queries and checks --------------------------------------------------------------------------

zk_uint32 ZKRobustHeap::GetBlockSize(void* block) const {
    // The usable bytes run four past the start of the next header, over the word that is a back
    // link only while this block is free. Header 1000 and next 1064 give 1064 - 1008 + 4 = 60.
    return static_cast<zk_uint32>(reinterpret_cast<zk_uintptr>(Address(NextHeader(OffsetOf(block) - 8))) -
                                  reinterpret_cast<zk_uintptr>(block) + 4);
}

zk_uint32 ZKRobustHeap::GetMaxFreeBlockSize() const {
    if (m_root != nullptr) return reinterpret_cast<TreeNode*>(TreeLast())->usable;
    if (m_binMask == 0) return 0;
    // If the highest filled bin is 5, the answer is 16 * 5 + 12 = 92 usable bytes. The test above
    // is needed because __builtin_clz is undefined for 0.
    return 16 * (31 - __builtin_clz(m_binMask)) + 12;
}

// Follows the block chain alone; bins and tree are not examined.
bool ZKRobustHeap::CheckHeap() const {
    if (m_bins == nullptr) return false;
    zk_uint32 header = kFirstHeader;
    while (header != m_terminator) {
        if (!IsHeaderInHeap(header)) return false;
        const zk_uint32 next = NextHeader(header);
        // Offsets must grow, so the walk ends even when a link is damaged.
        if (!IsHeaderInHeap(next) || next <= header) return false;
        if ((Word1(next) & kPrevInUse) == 0 && Word0(next) != header) return false;
        header = next;
    }
    return true;
}

// Judges by alignment, range and whether the supposed header links to a place inside the heap;
// kInUse is not consulted.
bool ZKRobustHeap::IsAllocatedBlock(void* address) const {
    if (m_bins == nullptr) return false;
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(address);
    const zk_uintptr first = reinterpret_cast<zk_uintptr>(Address(kFirstHeader));
    const zk_uintptr last = reinterpret_cast<zk_uintptr>(Address(m_terminator));
    if ((p & 15) != 0 || p < first || p > last) return false;
    const zk_uintptr next = reinterpret_cast<zk_uintptr>(Address(NextHeader(OffsetOf(address) - 8)));
    return next >= first && next <= last;
}

bool ZKRobustHeap::WalkBlocks(ZKHeapWalkRecord& record) const {
    if (m_bins == nullptr) return false;
    // A cursor of 0 starts the walk. Later it is the address of the next header, which must still
    // be a header at the next call.
    const zk_uint32 current = record.cursor == 0 ? kFirstHeader : OffsetOf(reinterpret_cast<void*>(record.cursor));
    if (current == m_terminator) return false;
    const zk_uint32 next = NextHeader(current);
    record.cursor = reinterpret_cast<zk_uintptr>(Address(next));
    record.header = Address(current);
    record.block = static_cast<unsigned char*>(Address(current)) + 8;
    record.size = next - current;
    record.usableSize = record.size - 4;
    record.free = (Word1(current) & kInUse) == 0;
    return true;
}

// Returns null if no damage is found, otherwise the address of a bad word. A misaligned or
// out-of-range pointer panics instead.
void* ZKRobustHeap::CheckBlock(void* block) {
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
    if ((p & 15) != 0) ZK_PANIC("p alignment faild.");
    if (m_bins == nullptr || p < reinterpret_cast<zk_uintptr>(Address(kFirstHeader)) ||
        p > reinterpret_cast<zk_uintptr>(Address(m_terminator)))
        ZK_PANIC("given memory block does not seem to belong here.");
    const zk_uint32 header = OffsetOf(block) - 8;
    const ZKBoundaryTagCheck tags =
        CheckBoundaryTags(reinterpret_cast<zk_uintptr>(m_bins), header, kFirstHeader, m_terminator);
    // A used block has no bin or tree links, so the tag result is final.
    if (!tags.free) return tags.bad;
    const zk_uint32 size = NextHeader(header) - header;
    if (!IsLarge(size)) {
        const zk_uint32 bin = BinOf(size);
        const zk_uint32 links[2] = {BinNext(header), BinPrev(header)};
        zk_uint32* words[2] = {&BinNext(header), &BinPrev(header)};
        // Both links are checked for range first, because the tests after the loop read the
        // neighbours through them.
        for (int i = 0; i < 2; ++i) {
            // 0 stands for the bin's own head: the head's end must then be this block.
            const bool good = links[i] == 0 ? m_bins[bin][i == 0 ? 1 : 0] == header
                                            : IsHeaderInHeap(links[i]) && links[i] != m_terminator;
            if (!good) return words[i];
        }
        if (links[0] != 0 && BinPrev(links[0]) != header) return &BinPrev(links[0]);
        if (links[1] != 0 && BinNext(links[1]) != header) return &BinNext(links[1]);
        return nullptr;
    }
    TreeNode* node = NodeOf(header);
    if (node->usable != size - 4) return &node->usable;
    ZKMapBase::Node* links[3] = {node->node.left, node->node.right, ZKMapBase::ParentOf(&node->node)};
    // Nodes start where block data starts, hence the range and the 16-byte test. A null link is
    // valid for a missing child or for the root's parent.
    for (int i = 0; i < 3; ++i) {
        if (links[i] == nullptr) continue;
        const zk_uintptr a = reinterpret_cast<zk_uintptr>(links[i]);
        const bool inside = a >= reinterpret_cast<zk_uintptr>(Address(kFirstHeader)) + 8 &&
                            a < reinterpret_cast<zk_uintptr>(Address(m_terminator)) && (a & 15) == 0;
        if (!inside) return i == 0 ? static_cast<void*>(&node->node.left)
                                   : i == 1 ? static_cast<void*>(&node->node.right) : static_cast<void*>(&node->node.parentColour);
    }
    return nullptr;
}

}  // namespace ZKKR
