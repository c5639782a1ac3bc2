/*
 * Manages one contiguous block of raw bytes taken from a heap allocator; sizes, offsets and
 * capacities are byte counts, and the element size only steers the growth step. Insertions and
 * growing resizes go through MakeRoom, while reserving, assigning and compacting swap the block
 * themselves. A replacement block is allocated first, filled next, and the old one is freed last,
 * so a failed allocation leaves the old contents in place. Failure is either reported to the
 * caller or ends in AllocationFailed, depending on the mustSucceed argument or the method chosen.
 */
#include "ClassLibrary/Core/Util/PODVector.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"

namespace ZKUT {

namespace {

// Capacities are 32-bit byte counts; anything larger is treated as memory the heap cannot give.
constexpr zk_size_t kMaxCapacity = 0xFFFFFFFFu;

// The heap of vectors built without one: the application's system heap.
ZKKR::ZKAllocator* DefaultAllocator() { return GetSystemHeapAllocator(); }

// memcpy and memmove must not see null pointers, even for zero bytes.
void CopyBytes(void* target, const void* source, zk_size_t n) {
    if (n != 0) std::memcpy(target, source, n);
}
void MoveBytes(void* target, const void* source, zk_size_t n) {
    if (n != 0) std::memmove(target, source, n);
}

// Compared as integers because the two pointers may belong to different blocks, where the built-in
// pointer order is unspecified.
bool Below(const void* a, const void* b) { return reinterpret_cast<zk_uintptr>(a) < reinterpret_cast<zk_uintptr>(b); }
bool AtMost(const void* a, const void* b) { return reinterpret_cast<zk_uintptr>(a) <= reinterpret_cast<zk_uintptr>(b); }

// Inside a transaction the failure unwinds as an exception, otherwise it panics. Callers rely on
// it not returning and use their block without a further null test.
[[noreturn]] void AllocationFailed() {
    if (ZKKR::GetTransactionFlag() != 0) throw ZKKR::TransactionAbort();
    ZK_PANIC("Transaction failed. See above message for detail.");
}

}  // namespace

// Starts empty without touching the heap; the constructors that delegate here add their contents
// afterwards through InitializeCopy.
PODVectorBase::PODVectorBase(ZKKR::ZKAllocator* allocator, zk_uint32 valueSize, zk_uint32 align)
    : m_allocator(allocator), m_begin(nullptr), m_end(nullptr), m_capacity(0), m_valueSize(0), m_align(0) {
    SetSizes(valueSize, align);
}

PODVectorBase::PODVectorBase(zk_uint32 valueSize, zk_uint32 align)
    : PODVectorBase(DefaultAllocator(), valueSize, align) {}

// n is a length in bytes, not elements. The null source together with zeroFill selects the zeroed
// form; the Uninitialized overloads leave the bytes indeterminate.
PODVectorBase::PODVectorBase(ZKKR::ZKAllocator* allocator, zk_size_t n, zk_uint32 valueSize, zk_uint32 align)
    : PODVectorBase(allocator, valueSize, align) {
    InitializeCopy(nullptr, n, true);
}

PODVectorBase::PODVectorBase(zk_size_t n, zk_uint32 valueSize, zk_uint32 align)
    : PODVectorBase(DefaultAllocator(), n, valueSize, align) {}

PODVectorBase::PODVectorBase(ZKKR::ZKAllocator* allocator, zk_size_t n, zk_uint32 valueSize, zk_uint32 align,
                             Uninitialized)
    : PODVectorBase(allocator, valueSize, align) {
    InitializeCopy(nullptr, n, false);
}

PODVectorBase::PODVectorBase(zk_size_t n, zk_uint32 valueSize, zk_uint32 align, Uninitialized tag)
    : PODVectorBase(DefaultAllocator(), n, valueSize, align, tag) {}

PODVectorBase::PODVectorBase(ZKKR::ZKAllocator* allocator, const void* first, const void* last,
                             zk_uint32 valueSize, zk_uint32 align)
    : PODVectorBase(allocator, valueSize, align) {
    InitializeCopy(first, static_cast<const zk_uint8*>(last) - static_cast<const zk_uint8*>(first), false);
}

PODVectorBase::PODVectorBase(const void* first, const void* last, zk_uint32 valueSize, zk_uint32 align)
    : PODVectorBase(DefaultAllocator(), first, last, valueSize, align) {}

PODVectorBase::PODVectorBase(const PODVectorBase& source) : PODVectorBase(source, source.m_allocator) {}

// The sizes come from a vector that already holds them in 16 bits, so SetSizes and its range
// checks are not needed. The copy's capacity is the source's used length, not its capacity.
PODVectorBase::PODVectorBase(const PODVectorBase& source, ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_begin(nullptr),
      m_end(nullptr),
      m_capacity(0),
      m_valueSize(source.m_valueSize),
      m_align(source.m_align) {
    InitializeCopy(source.m_begin, source.GetByteSize(), false);
}

// The checks look at the 32-bit arguments, not the 16-bit fields: 0x10000 would be stored as 0 and
// pass unnoticed.
void PODVectorBase::SetSizes(zk_uint32 valueSize, zk_uint32 align) {
    m_valueSize = static_cast<zk_uint16>(valueSize);
    m_align = static_cast<zk_uint16>(align);
    if (valueSize > 0xFFFF) ZK_PANIC("valueSize must be less then 0x10000");
    if (align > 0xFFFF) ZK_PANIC("align must be less then 0x10000");
}

// Storage of exactly length bytes, filled from first, zeroed, or left as it is.
void PODVectorBase::InitializeCopy(const void* first, zk_size_t length, bool zeroFill) {
    // An empty vector owns no block: begin and end stay null and the capacity stays 0.
    if (length == 0) return;
    void* block = AllocateStorage(length, true);
    if (first != nullptr)
        CopyBytes(block, first, length);
    else if (zeroFill)
        std::memset(block, 0, length);
    Adopt(block, length, length);
}

// A size above the 32-bit limit gives the same result as a refusal by the heap. With mustSucceed
// the answer is never null; without it the caller has to test.
void* PODVectorBase::AllocateStorage(zk_size_t size, bool mustSucceed) {
    void* block = nullptr;
    // A destroyed vector has no heap left to ask.
    if (m_allocator != nullptr && size <= kMaxCapacity) block = m_allocator->AllocateAligned(size, m_align);
    if (block == nullptr && mustSucceed) AllocationFailed();
    return block;
}

// 1.5 times the current element count in whole elements, never less than needed.
zk_size_t PODVectorBase::GrownCapacity(zk_size_t needed) const {
    // An element size of 0 would divide by zero below, so such a vector grows to just what is
    // needed.
    if (m_valueSize == 0) return needed;
    const zk_size_t count = GetByteSize() / m_valueSize;
    // With 4-byte elements and 40 bytes in use, count is 10 and grown is 60: a request for 44 gets
    // 60, a request for 80 gets 80. For a single element count / 2 is 0, so needed wins.
    const zk_size_t grown = zk_size_t(m_valueSize) * (count + count / 2);
    if (grown > needed && grown <= kMaxCapacity) return grown;
    return needed;
}

// Overwrites the pointers without freeing anything, so the previous block must already be
// released. The capacity field has 32 bits, hence the kMaxCapacity limit on allocations.
void PODVectorBase::Adopt(void* block, zk_size_t used, zk_size_t capacity) {
    m_begin = static_cast<zk_uint8*>(block);
    m_end = m_begin + used;
    m_capacity = static_cast<zk_uint32>(capacity);
}

// Opens n bytes at position and, when source is given, copies n bytes from it into the gap. The
// source may lie in this vector's own storage, before, across or after the position.
zk_uint8* PODVectorBase::MakeRoom(zk_uint8* position, zk_size_t n, const zk_uint8* source, bool mustSucceed) {
    // These are taken before anything moves, since position and m_end refer to the old layout.
    const zk_size_t used = GetByteSize();
    const zk_size_t offset = static_cast<zk_size_t>(position - m_begin);
    const zk_size_t tail = used - offset;
    const zk_size_t needed = used + n;
    if (needed > kMaxCapacity) {
        if (mustSucceed) AllocationFailed();
        return nullptr;
    }

    if (needed <= m_capacity) {
        // The end before the shift is kept because the test for a source inside the tail must use
        // the addresses the caller saw.
        zk_uint8* const oldEnd = m_end;
        MoveBytes(position + n, position, tail);
        m_end = m_begin + needed;
        if (source != nullptr) {
            const zk_uint8* last = source + n;
            if (Below(source, position) && Below(position, last)) {
                // Across the position: the front part stayed, the back part moved up by n.
                const zk_size_t front = static_cast<zk_size_t>(position - source);
                // Example: position at offset 4, n = 4, source at offsets 2 to 5. The tail move
                // has put old bytes 4 and 5 at 8 and 9, so front is 2: bytes 2 and 3 go to 4 and
                // 5, then 8 and 9 go to 6 and 7.
                MoveBytes(position, source, front);
                MoveBytes(position + front, position + n, n - front);
            } else if (AtMost(position, source) && AtMost(last, oldEnd)) {
                // Wholly behind the position: it moved up with the tail.
                MoveBytes(position, source + n, n);
            } else {
                // The source lies before the position or outside the used bytes, so the tail move
                // did not shift it.
                MoveBytes(position, source, n);
            }
        }
        return position;
    }

    const zk_size_t capacity = GrownCapacity(needed);
    zk_uint8* block = static_cast<zk_uint8*>(AllocateStorage(capacity, mustSucceed));
    // Nothing has been changed yet, so the caller keeps a valid vector.
    if (block == nullptr) return nullptr;
    CopyBytes(block, m_begin, offset);
    // The source is read before the old block is freed, wherever it lies.
    if (source != nullptr) CopyBytes(block + offset, source, n);
    CopyBytes(block + offset + n, position, tail);
    if (m_begin != nullptr) m_allocator->Free(m_begin);
    Adopt(block, needed, capacity);
    // The block has moved: position and other pointers into the old storage are dead, and callers
    // must continue from this result.
    return block + offset;
}

// Answers null on failure, where Append ends in AllocationFailed. Either way the added bytes are
// not initialized.
void* PODVectorBase::Extend(zk_size_t n) { return MakeRoom(m_end, n, nullptr, false); }

void* PODVectorBase::Append(zk_size_t n) { return MakeRoom(m_end, n, nullptr, true); }

void* PODVectorBase::InsertBytes(void* position, zk_size_t n) {
    if (n == 0) return position;
    return MakeRoom(static_cast<zk_uint8*>(position), n, nullptr, true);
}

void* PODVectorBase::TryInsertBytes(void* position, zk_size_t n) {
    if (n == 0) return position;
    return MakeRoom(static_cast<zk_uint8*>(position), n, nullptr, false);
}

// The range may lie inside this vector; MakeRoom sorts out the overlap.
void* PODVectorBase::InsertRange(void* position, const void* first, const void* last, bool mustSucceed) {
    const zk_uint8* source = static_cast<const zk_uint8*>(first);
    const zk_size_t n = static_cast<zk_size_t>(static_cast<const zk_uint8*>(last) - source);
    if (n == 0) return position;
    return MakeRoom(static_cast<zk_uint8*>(position), n, source, mustSucceed);
}

void* PODVectorBase::EraseBytes(void* first, void* last) {
    zk_uint8* const from = static_cast<zk_uint8*>(first);
    zk_uint8* const to = static_cast<zk_uint8*>(last);
    if (from == to) return first;
    // Closing the gap keeps the capacity. Erasing offsets 2 to 5 (end exclusive) of 10 bytes moves
    // 5 bytes down and leaves 7; the returned pointer then addresses the byte that followed the
    // erased ones.
    MoveBytes(from, to, static_cast<zk_size_t>(m_end - to));
    m_end -= to - from;
    return first;
}

bool PODVectorBase::AssignRange(const void* first, const void* last, bool mustSucceed) {
    const zk_uint8* source = static_cast<const zk_uint8*>(first);
    const zk_size_t length = static_cast<zk_size_t>(static_cast<const zk_uint8*>(last) - source);
    if (length == 0) {
        // An empty range drops the contents but keeps the block for reuse, unlike operator=, which
        // releases it.
        m_end = m_begin;
        return true;
    }
    if (length <= m_capacity) {
        // In place; the range may overlap the storage, so it is moved rather than copied. A range
        // longer than the capacity takes the path below even when it touches the storage: it is
        // copied out of the old block before that block is freed.
        MoveBytes(m_begin, source, length);
        m_end = m_begin + length;
        return true;
    }
    void* block = AllocateStorage(length, mustSucceed);
    if (block == nullptr) return false;
    CopyBytes(block, source, length);
    if (m_begin != nullptr) m_allocator->Free(m_begin);
    Adopt(block, length, length);
    return true;
}

void PODVectorBase::Reserve(zk_size_t n) {
    if (!TryReserve(n)) AllocationFailed();
}

// n is the total capacity wanted, not an addition to it. The block gets exactly n bytes without
// the 1.5 growth, and a smaller n never shrinks it.
bool PODVectorBase::TryReserve(zk_size_t n) {
    if (n <= m_capacity) return true;
    void* block = AllocateStorage(n, false);
    if (block == nullptr) return false;
    const zk_size_t used = GetByteSize();
    CopyBytes(block, m_begin, used);
    if (m_begin != nullptr) m_allocator->Free(m_begin);
    Adopt(block, used, n);
    return true;
}

bool PODVectorBase::ResizeWithMode(zk_size_t n, zk_uint32 mode) {
    const zk_size_t used = GetByteSize();
    if (n <= used) {
        m_end = m_begin + n;
        return true;
    }
    zk_uint8* gap = MakeRoom(m_end, n - used, nullptr, (mode & kResizeMustSucceed) != 0);
    // n is above used here, so the gap is not empty and null can only mean a failed allocation.
    if (gap == nullptr) return false;
    if (mode & kResizeZeroFill) std::memset(gap, 0, n - used);
    return true;
}

void PODVectorBase::Compact(zk_size_t n) {
    const zk_size_t used = GetByteSize();
    // Leaves slack of twice n: with 100 bytes used and n = 10 the target is 120, so a capacity of
    // 200 shrinks to 120 while one of 120 or less is left alone.
    const zk_size_t target = used + 2 * n;
    if (n > kMaxCapacity || target >= m_capacity) return;
    if (target == 0) {
        Deallocate();
        return;
    }
    void* block = AllocateStorage(target, true);
    CopyBytes(block, m_begin, used);
    // No null test is needed: a target below the capacity means that a block exists.
    m_allocator->Free(m_begin);
    Adopt(block, used, target);
}

void PODVectorBase::Swap(PODVectorBase& other) {
    if (&other == this) return;
    // Two allocator objects with the same heap id count as one heap. The allocator pointers are
    // exchanged along with the blocks, so each block stays paired with the allocator it came from.
    const bool sameHeap = m_allocator == other.m_allocator ||
                          (m_allocator != nullptr && other.m_allocator != nullptr &&
                           m_allocator->GetHeapId() == other.m_allocator->GetHeapId());
    if (sameHeap) {
        std::swap(m_allocator, other.m_allocator);
        std::swap(m_begin, other.m_begin);
        std::swap(m_end, other.m_end);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_valueSize, other.m_valueSize);
        std::swap(m_align, other.m_align);
        return;
    }
    // Across heaps the contents are copied and each vector keeps its own allocator, element size
    // and align. Both blocks are obtained before either vector is changed.
    const zk_size_t mine = GetByteSize();
    const zk_size_t theirs = other.GetByteSize();
    void* forMe = nullptr;
    void* forThem = nullptr;
    if (theirs != 0) forMe = AllocateStorage(theirs, true);
    if (mine != 0) {
        // Asked of the other heap, at this vector's align.
        if (other.m_allocator != nullptr) forThem = other.m_allocator->AllocateAligned(mine, m_align);
        if (forThem == nullptr) {
            // AllocationFailed may throw, and this block belongs to no vector yet, so it would
            // leak.
            if (forMe != nullptr) m_allocator->Free(forMe);
            AllocationFailed();
        }
    }
    CopyBytes(forMe, other.m_begin, theirs);
    CopyBytes(forThem, m_begin, mine);
    Deallocate();
    other.Deallocate();
    if (forMe != nullptr) Adopt(forMe, theirs, theirs);
    if (forThem != nullptr) other.Adopt(forThem, mine, mine);
}

// Keeps this vector's allocator and sizes, and takes a new block of exactly the used length even
// when the present capacity would do.
PODVectorBase& PODVectorBase::operator=(const PODVectorBase& source) {
    if (&source == this) return *this;
    const zk_size_t used = source.GetByteSize();
    if (used == 0) {
        Deallocate();
        return *this;
    }
    void* block = AllocateStorage(used, true);
    CopyBytes(block, source.m_begin, used);
    if (m_begin != nullptr) m_allocator->Free(m_begin);
    Adopt(block, used, used);
    return *this;
}

// The allocator stays, so the vector can be filled again.
void PODVectorBase::Deallocate() {
    if (m_begin != nullptr) m_allocator->Free(m_begin);
    m_begin = nullptr;
    m_end = nullptr;
    m_capacity = 0;
}

void PODVectorBase::Destroy() {
    // Must come before the allocator is cleared, as freeing the block goes through it. Afterwards
    // AllocateStorage refuses every request.
    Deallocate();
    m_allocator = nullptr;
}

void PODVectorBase::ThrowOutOfRange() { ZK_PANIC("PODVector<T>: out of range"); }

// The fill value matters only for growth: going from 3 to 5 bytes appends two of them, and
// shrinking ignores it. An n beyond max_size is turned down before the transaction starts, with
// the vector untouched.
bool TryResizeByteVector(ByteVector& vector, zk_size_t n, zk_uint8 fill) {
    if (n > vector.max_size()) return false;
    return ZKKR::TransactionPoint([&] {
        if (n > vector.size())
            vector.insert(vector.end(), n - vector.size(), fill);
        else
            vector.resize(n);
    });
}

}  // namespace ZKUT
