// The item library's allocation hooks and its growable lists. Every object and block of the library
// comes from one process-wide pair of functions, so a host can route all of it to one heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace KWLibBin {

typedef void* (*AllocateHook)(std::size_t size);
typedef void (*ReleaseHook)(void* address);

// Default to the global array allocation and release; never changed by the library itself.
extern AllocateHook g_Allocate;
extern ReleaseHook g_Release;

// Allocation that answers null instead of throwing: the hooks may throw (the default one raises the
// runtime's allocation exception), and the library reports failures as false or null.
void* AllocateOrNull(std::size_t size) noexcept;
void Release(void* address) noexcept;

// A block of elements with its capacity word ahead of the first element. The word is padded to 8
// bytes so that 8-byte elements stay aligned in memory; the file layout never sees this.
struct BlockHeader {
    std::int32_t capacity;
    std::int32_t pad;
};

template <class T>
T* AllocateBlock(std::int32_t capacity) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (capacity < 0) return nullptr;
    void* raw = g_Allocate(sizeof(BlockHeader) + static_cast<std::size_t>(capacity) * sizeof(T));
    if (!raw) return nullptr;
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    header->capacity = capacity;
    header->pad = 0;
    return reinterpret_cast<T*>(header + 1);
}

template <class T>
void ReleaseBlock(T* data) {
    if (data) g_Release(reinterpret_cast<BlockHeader*>(data) - 1);
}

// A block of `capacity` elements holding the first `keep` elements of the old block, which is
// released. Throws the hook's exception (or std::bad_alloc when the hook answers null).
template <class T>
T* ReplaceBlock(T* old, std::int32_t capacity, std::int32_t keep) {
    T* block = AllocateBlock<T>(capacity);
    if (!block) throw std::bad_alloc();
    if (keep > 0) std::memcpy(block, old, static_cast<std::size_t>(keep) * sizeof(T));
    ReleaseBlock(old);
    return block;
}

// Objects of the library (items, chunks, streams' helpers) take their memory from the hooks.
// Allocation failure gives a null object, never an exception.
struct HookAllocated {
    static void* operator new(std::size_t size) noexcept { return AllocateOrNull(size); }
    static void operator delete(void* address) noexcept { Release(address); }
};

// A growable array of trivially copyable entries: a block from the hooks with its capacity word
// ahead, and a length. It grows to exactly the length it needs (no growth factor), as every list of
// the library does. Growth failures throw the hook's exception; callers turn it into false.
template <class T>
class KWList {
public:
    KWList() = default;
    KWList(const KWList&) = delete;
    KWList& operator=(const KWList&) = delete;
    ~KWList() { ReleaseBlock(m_data); }

    std::int32_t GetLength() const { return m_length; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    T& operator[](std::int32_t i) { return m_data[i]; }
    const T& operator[](std::int32_t i) const { return m_data[i]; }

    // Grows or shrinks to n entries; new entries take the fill value.
    void Resize(std::int32_t n, const T& fill) {
        if (n > m_capacity) Reserve(n);
        for (std::int32_t i = m_length; i < n; ++i) m_data[i] = fill;
        m_length = n < 0 ? 0 : n;
    }
    void Append(const T& value) {
        if (m_length + 1 > m_capacity) Reserve(m_length + 1);
        m_data[m_length++] = value;
    }
    void RemoveAt(std::int32_t i) {
        std::memmove(m_data + i, m_data + i + 1, static_cast<std::size_t>(m_length - i - 1) * sizeof(T));
        --m_length;
    }
    // Empties the list and releases its block.
    void Release() {
        ReleaseBlock(m_data);
        m_data = nullptr;
        m_capacity = 0;
        m_length = 0;
    }
    void CopyFrom(const KWList& other) {
        Resize(0, T());
        if (other.m_length > m_capacity) Reserve(other.m_length);
        if (other.m_length > 0) std::memcpy(m_data, other.m_data, static_cast<std::size_t>(other.m_length) * sizeof(T));
        m_length = other.m_length;
    }

private:
    void Reserve(std::int32_t n) {
        m_data = ReplaceBlock(m_data, n, m_length);
        m_capacity = n;
    }

    T* m_data = nullptr;
    std::int32_t m_capacity = 0;
    std::int32_t m_length = 0;
};

}  // namespace KWLibBin
