// The growable element store of array items: one block from the allocation hooks, sized to exactly
// the elements asked for (no growth factor) and kept across clears, so reading an item of the same
// or a smaller size again allocates nothing.
#pragma once

#include <cstdint>
#include <cstring>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

template <class T>
class CElementBuffer {
public:
    CElementBuffer() = default;
    CElementBuffer(const CElementBuffer&) = delete;
    CElementBuffer& operator=(const CElementBuffer&) = delete;
    ~CElementBuffer() { ReleaseBlock(data); }

    // A block for Adopt; null when no memory is left.
    static T* AllocateElements(std::int32_t n) {
        try {
            return AllocateBlock<T>(n);
        } catch (...) {
            return nullptr;
        }
    }
    static void ReleaseElements(T* block) { ReleaseBlock(block); }

    // Within the capacity only the length changes (exposing what the block holds); beyond it a
    // block of exactly n elements takes the elements in use. Throws the hook's exception.
    void SetLength(std::int32_t n) {
        if (n < 0) n = 0;
        if (n <= capacity) {
            length = n;
            return;
        }
        Replace(n, length);
        length = n;
    }
    void SetCapacity(std::int32_t n) {
        if (n == capacity || n < 0) return;
        if (length > n) length = n;
        Replace(n, length);
    }
    void AssignFrom(const CElementBuffer& other) {
        SetCapacity(other.length);
        if (other.length > 0) std::memcpy(data, other.data, static_cast<std::size_t>(other.length) * sizeof(T));
        length = other.length;
    }
    void Adopt(T* block, std::int32_t n) {
        ReleaseBlock(data);
        data = block;
        capacity = n;
        length = n;
    }
    void Clear() { length = 0; }

    T* GetData() { return data; }
    const T* GetData() const { return data; }
    std::int32_t GetLength() const { return length; }
    std::int32_t GetCapacity() const { return capacity; }

private:
    void Replace(std::int32_t n, std::int32_t keep) {
        data = ReplaceBlock(data, n, keep);
        capacity = n;
    }

    T* data = nullptr;
    std::int32_t capacity = 0;
    std::int32_t length = 0;
};

}  // namespace KWLibBin
