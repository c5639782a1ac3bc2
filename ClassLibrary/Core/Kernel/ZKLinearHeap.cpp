/*
 * Hands out one buffer from both ends: the front top moves up, the back top moves down and leaves
 * a header under each block. A header records where the back top stood before its block, so the
 * headers chain from m_backTop up to m_end, and freeing, sizing, checking and walking follow that
 * chain through Above. The gap between the two tops is the free space both ends share.
 */
#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

namespace {
// WalkBlocks cursor: the gap comes next (0 starts with the front region; an address of a back
// header or end follows the gap).
constexpr zk_uintptr kWalkGap = 1;

}  // namespace

bool ZKLinearHeap::Initialize(void* buffer, zk_size_t size) {
    // A non-zero m_begin marks the heap as laid. The size limit lets any back top's distance from
    // m_begin fit the header's 32-bit previousTop.
    if (m_begin != 0 || size > 0xFFFFFFFFu) return false;
    m_begin = m_frontTop = reinterpret_cast<zk_uintptr>(buffer);
    m_end = m_backTop = m_begin + size;
    ZKHeapPoison::PoisonRange(m_begin, m_end);
    return true;
}

void ZKLinearHeap::Clear() {
    // Needs the old bounds, so it runs before they are zeroed; the zero m_begin then lets
    // Initialize succeed again.
    ZKHeapPoison::UnpoisonRange(m_begin, m_end);
    m_begin = m_end = m_frontTop = m_backTop = 0;
}

void ZKLinearHeap::Free(void* block) {
    if (block == nullptr) return;
    if (!Contains(block)) ZK_PANIC("given memory block does not seem to belong here.");
}

void ZKLinearHeap::PanicForeignMark() {
    ZK_PANIC("ZKLinearHeap::FreeUntil() got mark that doesn't belong to its heap.");
}

void ZKLinearHeap::Reset() {
    ZKHeapPoison::PoisonRange(m_begin, m_frontTop);
    m_frontTop = m_begin;
}

ZK_HEAP_UNCHECKED void* ZKLinearHeap::TakeBack(zk_size_t size, zk_size_t alignment) {
    if (alignment < kBackAlignment) alignment = kBackAlignment;
    // Tested first so that m_backTop - size cannot wrap.
    if (size > m_backTop - m_frontTop) return nullptr;
    // Rounding goes down, so the slack lies above the block and counts as usable. With m_begin
    // 0x1000, m_backTop 0x1100 and size 20, 0x10EC becomes 0x10E8: the header sits at 0x10E0,
    // previousTop is 0x100 and 24 bytes are usable.
    const zk_uintptr block = (m_backTop - size) & ~zk_uintptr(alignment - 1);
    if (block < m_frontTop + kBackHeaderSize) return nullptr;
    BackHeader* header = HeaderAt(block - kBackHeaderSize);
    header->previousTop = static_cast<zk_uint32>(m_backTop - m_begin);
    header->inUse = 1;
    // Up to the block above: a copy of the block (GetBackBlockSize) takes all of it.
    ZKHeapPoison::UnpoisonRange(block, m_backTop);
    m_backTop = block - kBackHeaderSize;
    return reinterpret_cast<void*>(block);
}

void* ZKLinearHeap::AllocateBack(zk_size_t size) { return TakeBack(size, kBackAlignment); }

void* ZKLinearHeap::AllocateAlignedBack(zk_size_t size, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    return TakeBack(size, alignment);
}

ZK_HEAP_UNCHECKED void ZKLinearHeap::FreeBack(void* block) {
    if (block == nullptr) return;
    if (!Contains(block)) ZK_PANIC("given memory block does not seem to belong here.");
    const zk_uintptr header = reinterpret_cast<zk_uintptr>(block) - kBackHeaderSize;
    ZKHeapPoison::PoisonRange(reinterpret_cast<zk_uintptr>(block), Above(HeaderAt(header)));
    HeaderAt(header)->inUse = 0;
    if (header != m_backTop) return;  // freed out of order: its space returns with the block below
    // Climbs over neighbours already marked free. If A, B and C were taken in that order and B is
    // freed first, only its in-use word changes; freeing C then passes B's header and stops at
    // A's, returning both. No header exists at m_end, so the loop tests for it before reading.
    zk_uintptr top = Above(HeaderAt(header));
    while (top != m_end && HeaderAt(top)->inUse == 0) top = Above(HeaderAt(top));
    m_backTop = top;
}

ZK_HEAP_UNCHECKED zk_size_t ZKLinearHeap::GetBackBlockSize(void* block) const {
    const zk_uintptr b = reinterpret_cast<zk_uintptr>(block);
    if (b < m_backTop + kBackHeaderSize || b > m_end) return 0;
    const zk_uintptr above = Above(HeaderAt(b - kBackHeaderSize));
    return above > b && above <= m_end ? above - b : 0;
}

ZK_HEAP_UNCHECKED void* ZKLinearHeap::CheckBlock(void* block) const {
    const zk_uintptr b = reinterpret_cast<zk_uintptr>(block);
    if (b <= m_frontTop) return nullptr;
    if (b < m_begin + kBackHeaderSize || b > m_end) return block;
    BackHeader* header = HeaderAt(b - kBackHeaderSize);
    const zk_uintptr above = Above(header);
    // The link must land between the back top and m_end. The topmost block leads to m_end itself
    // and has no neighbour to check.
    if (above < m_backTop || above > m_end) return header;
    if (above == m_end) return nullptr;
    BackHeader* next = HeaderAt(above);
    if (next->inUse > 1) return &next->inUse;
    const zk_uintptr aboveNext = Above(next);
    if (aboveNext < m_backTop || aboveNext > m_end) return next;
    return nullptr;
}

ZK_HEAP_UNCHECKED bool ZKLinearHeap::WalkBlocks(ZKHeapWalkRecord& record) const {
    if (m_begin == 0) return false;
    if (record.cursor == 0) {
        record.header = record.block = reinterpret_cast<void*>(m_begin);
        record.size = record.usableSize = static_cast<zk_uint32>(m_frontTop - m_begin);
        record.free = 0;
        record.cursor = kWalkGap;
        return true;
    }
    if (record.cursor == kWalkGap) {
        record.header = record.block = reinterpret_cast<void*>(m_frontTop);
        record.size = record.usableSize = static_cast<zk_uint32>(m_backTop - m_frontTop);
        record.free = 1;
        record.cursor = m_backTop;
        return true;
    }
    // Without back blocks m_backTop equals m_end, so the walk ends here right after the gap.
    if (record.cursor >= m_end || record.cursor < m_backTop) return false;
    BackHeader* header = HeaderAt(record.cursor);
    const zk_uintptr above = Above(header);
    if (above <= record.cursor || above > m_end) return false;  // a broken chain ends the walk
    record.header = header;
    record.block = reinterpret_cast<void*>(record.cursor + kBackHeaderSize);
    record.size = static_cast<zk_uint32>(above - record.cursor);
    record.usableSize = record.size - static_cast<zk_uint32>(kBackHeaderSize);
    record.free = header->inUse == 0 ? 1 : 0;
    record.cursor = above;
    return true;
}

}  // namespace ZKKR
