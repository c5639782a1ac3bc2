// Growable arrays of plain data on an explicit heap: the untyped byte vector PODVectorBase, its
// typed view PODVector<T>, and ZKVector<T>, which picks PODVector for plain element types and the
// standard vector on the class library's allocator for everything else.
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKUT {

// An untyped array of bytes on one heap, grown to max(valueSize * (count + count / 2), needed) and
// moved with raw byte copies; nothing is ever constructed or destroyed. Appends are amortised
// O(1); inserts and erases cost the bytes behind the position. Storage is only given back by
// Compact, Deallocate, Destroy and assignment from an empty vector.
//
// Failure: the plain forms unwind to the calling thread's open memory transaction or, with none
// open, panic "Transaction failed. See above message for detail."; they change nothing before
// the allocation succeeded. The Try forms answer null or false and leave the vector as it was.
// All positions are byte pointers into the storage and all sizes are byte counts.
class PODVectorBase {
public:
    struct Uninitialized {};  // selects the constructors that leave new bytes as they are

    PODVectorBase(ZKKR::ZKAllocator* allocator, zk_uint32 valueSize, zk_uint32 align);
    PODVectorBase(zk_uint32 valueSize, zk_uint32 align);
    // n bytes, capacity exactly n, zero-filled.
    PODVectorBase(ZKKR::ZKAllocator* allocator, zk_size_t n, zk_uint32 valueSize, zk_uint32 align);
    PODVectorBase(zk_size_t n, zk_uint32 valueSize, zk_uint32 align);
    // n bytes, capacity exactly n, contents undefined.
    PODVectorBase(ZKKR::ZKAllocator* allocator, zk_size_t n, zk_uint32 valueSize, zk_uint32 align, Uninitialized);
    PODVectorBase(zk_size_t n, zk_uint32 valueSize, zk_uint32 align, Uninitialized);
    // A copy of [first, last), capacity exactly its length.
    PODVectorBase(ZKKR::ZKAllocator* allocator, const void* first, const void* last, zk_uint32 valueSize,
                  zk_uint32 align);
    PODVectorBase(const void* first, const void* last, zk_uint32 valueSize, zk_uint32 align);
    // A copy of the used bytes on the source's heap (or the given one), capacity exactly the size.
    PODVectorBase(const PODVectorBase& source);
    PODVectorBase(const PODVectorBase& source, ZKKR::ZKAllocator* allocator);
    ~PODVectorBase() { Destroy(); }

    // Copies the bytes onto this vector's own heap at its own align; valueSize and align stay.
    PODVectorBase& operator=(const PODVectorBase& source);

    void* Extend(zk_size_t n);  // null on failure
    void* Append(zk_size_t n);
    void* InsertBytes(void* position, zk_size_t n);
    void* TryInsertBytes(void* position, zk_size_t n);  // null on failure
    // The range may lie inside this vector. mustSucceed false: null on failure.
    void* InsertRange(void* position, const void* first, const void* last, bool mustSucceed);
    void* EraseBytes(void* first, void* last);
    bool AssignRange(const void* first, const void* last, bool mustSucceed);
    void Reserve(zk_size_t n);
    bool TryReserve(zk_size_t n);
    void Resize(zk_size_t n) { ResizeWithMode(n, kResizeMustSucceed); }
    bool TryResize(zk_size_t n) { return ResizeWithMode(n, 0); }
    void ResizeZeroed(zk_size_t n) { ResizeWithMode(n, kResizeMustSucceed | kResizeZeroFill); }
    bool TryResizeZeroed(zk_size_t n) { return ResizeWithMode(n, kResizeZeroFill); }
    // Shrinks the storage to exactly size + 2 * n bytes when that is less than the capacity.
    void Compact(zk_size_t n);
    // Same heap id: the fields are exchanged. Otherwise the bytes are copied so that each vector
    // keeps its storage on its own heap.
    void Swap(PODVectorBase& other);
    void Deallocate();  // frees the storage; keeps the allocator
    void Destroy();     // frees the storage and forgets the allocator
    [[noreturn]] static void ThrowOutOfRange();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint8* GetBegin() const { return m_begin; }
    zk_uint8* GetEnd() const { return m_end; }
    zk_size_t GetByteSize() const { return static_cast<zk_size_t>(m_end - m_begin); }
    zk_uint32 GetCapacity() const { return m_capacity; }
    zk_uint32 GetValueSize() const { return m_valueSize; }
    zk_uint32 GetAlign() const { return m_align; }

    static constexpr zk_uint32 kResizeMustSucceed = 1;
    static constexpr zk_uint32 kResizeZeroFill = 2;
    bool ResizeWithMode(zk_size_t n, zk_uint32 mode);

private:
    void SetSizes(zk_uint32 valueSize, zk_uint32 align);
    void InitializeCopy(const void* first, zk_size_t length, bool zeroFill);
    void* AllocateStorage(zk_size_t size, bool mustSucceed);
    zk_size_t GrownCapacity(zk_size_t needed) const;
    zk_uint8* MakeRoom(zk_uint8* position, zk_size_t n, const zk_uint8* source, bool mustSucceed);
    void Adopt(void* block, zk_size_t used, zk_size_t capacity);

    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_begin;
    zk_uint8* m_end;
    zk_uint32 m_capacity;
    zk_uint16 m_valueSize;
    zk_uint16 m_align;
};

// The typed view of PODVectorBase for trivially copyable T: element counts, indexed access and the
// usual vector operations, each one call into the base. at, front and back panic
// "PODVector<T>: out of range" outside the elements; operator[] does not check.
template <class T>
class PODVector : public PODVectorBase {
    static_assert(std::is_trivially_copyable_v<T>, "PODVector holds plain data only");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef zk_size_t size_type;

    PODVector() : PODVectorBase(sizeof(T), alignof(T)) {}
    explicit PODVector(ZKKR::ZKAllocator* allocator) : PODVectorBase(allocator, sizeof(T), alignof(T)) {}
    // count zero-filled elements.
    PODVector(ZKKR::ZKAllocator* allocator, zk_size_t count)
        : PODVectorBase(allocator, count * sizeof(T), sizeof(T), alignof(T)) {}
    PODVector(ZKKR::ZKAllocator* allocator, const T* first, const T* last)
        : PODVectorBase(allocator, static_cast<const void*>(first), static_cast<const void*>(last), sizeof(T),
                        alignof(T)) {}
    PODVector(const PODVector& source) = default;
    PODVector(const PODVector& source, ZKKR::ZKAllocator* allocator) : PODVectorBase(source, allocator) {}
    PODVector& operator=(const PODVector& source) = default;

    zk_size_t size() const { return GetByteSize() / sizeof(T); }
    zk_size_t capacity() const { return GetCapacity() / sizeof(T); }
    bool empty() const { return GetBegin() == GetEnd(); }
    T* data() { return reinterpret_cast<T*>(GetBegin()); }
    const T* data() const { return reinterpret_cast<const T*>(GetBegin()); }
    T* begin() { return data(); }
    T* end() { return reinterpret_cast<T*>(GetEnd()); }
    const T* begin() const { return data(); }
    const T* end() const { return reinterpret_cast<const T*>(GetEnd()); }

    T& operator[](zk_size_t index) { return data()[index]; }
    const T& operator[](zk_size_t index) const { return data()[index]; }
    T& at(zk_size_t index) {
        CheckIndex(index);
        return data()[index];
    }
    const T& at(zk_size_t index) const {
        CheckIndex(index);
        return data()[index];
    }
    T& front() { return at(0); }
    const T& front() const { return at(0); }
    T& back() {
        if (empty()) ThrowOutOfRange();
        return end()[-1];
    }
    const T& back() const {
        if (empty()) ThrowOutOfRange();
        return end()[-1];
    }

    // The value is copied before the storage can move, so an element of this vector may be passed.
    void push_back(const T& value) {
        const T copy = value;
        std::memcpy(Append(sizeof(T)), &copy, sizeof(T));
    }
    bool TryPushBack(const T& value) {
        const T copy = value;
        void* slot = Extend(sizeof(T));
        if (slot == nullptr) return false;
        std::memcpy(slot, &copy, sizeof(T));
        return true;
    }
    void pop_back() {
        if (empty()) ThrowOutOfRange();
        EraseBytes(end() - 1, end());
    }
    T* insert(T* position, const T& value) {
        const T copy = value;
        T* slot = static_cast<T*>(InsertBytes(position, sizeof(T)));
        std::memcpy(static_cast<void*>(slot), &copy, sizeof(T));
        return slot;
    }
    T* insert(T* position, const T* first, const T* last) {
        return static_cast<T*>(InsertRange(position, first, last, true));
    }
    // Null, with the vector unchanged, when the heap cannot give the memory.
    T* TryInsert(T* position, const T* first, const T* last) {
        return static_cast<T*>(InsertRange(position, first, last, false));
    }
    T* erase(T* position) { return static_cast<T*>(EraseBytes(position, position + 1)); }
    T* erase(T* first, T* last) { return static_cast<T*>(EraseBytes(first, last)); }
    void assign(const T* first, const T* last) { AssignRange(first, last, true); }
    void clear() { EraseBytes(GetBegin(), GetEnd()); }
    void reserve(zk_size_t count) { Reserve(count * sizeof(T)); }
    bool TryReserveElements(zk_size_t count) { return TryReserve(count * sizeof(T)); }
    // New elements are zero.
    void resize(zk_size_t count) { ResizeZeroed(count * sizeof(T)); }
    bool TryResizeElements(zk_size_t count) { return TryResizeZeroed(count * sizeof(T)); }
    void swap(PODVector& other) { Swap(other); }

private:
    void CheckIndex(zk_size_t index) const {
        if (index >= size()) ThrowOutOfRange();
    }
};

// Chooses the base of ZKVector<T>: PODVector for plain data, the standard vector on the class
// library's allocator for class types. Both bases are built from the heap they live on.
template <class T>
struct ZKConsecutiveMemoryContainerTraits {
    static constexpr bool kIsPlainData = std::is_trivial_v<T> && std::is_standard_layout_v<T>;
    typedef std::conditional_t<kIsPlainData, PODVector<T>, std::vector<T, ZKStdAllocator<T>>> BaseType;

    static auto BaseArgument(ZKKR::ZKAllocator* allocator) {
        if constexpr (kIsPlainData)
            return allocator;
        else
            return ZKStdAllocator<T>(allocator);
    }
};

// The class library's general vector: one name for every element type, with the storage chosen by
// the traits. Costs are those of the chosen base.
template <class T, class Traits = ZKConsecutiveMemoryContainerTraits<T>>
class ZKVector : public Traits::BaseType {
public:
    typedef typename Traits::BaseType BaseType;

    explicit ZKVector(ZKKR::ZKAllocator* allocator) : BaseType(Traits::BaseArgument(allocator)) {}
    ZKVector(const ZKVector& source) = default;
    ZKVector& operator=(const ZKVector& source) = default;
};

typedef std::vector<zk_uint8, ZKStdAllocator<zk_uint8>> ByteVector;

// Resizes a byte vector to n bytes, new bytes set to fill. Answers false, with the vector
// unchanged, when its heap cannot give the memory; meant for buffers sized by outside data.
bool TryResizeByteVector(ByteVector& vector, zk_size_t n, zk_uint8 fill);

}  // namespace ZKUT
