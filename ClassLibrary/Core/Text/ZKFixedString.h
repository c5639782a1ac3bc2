// Strings of a fixed capacity held inline: the bank names, registration paths and serialisation
// type names that must never allocate. Capacity N elements, so at most N - 1 characters and the
// terminator; growing past that panics "Invalid item number." through ZKFixedStdAllocator.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKFixedStdAllocator.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace ZKTX {

// A zero-terminated string of C in an area of N elements. Assign and Append ask the allocator for
// length + 1 elements first, so an oversized text panics before a byte is copied. Comparisons are
// by element value. Plain data: copying copies the area. O(length) per operation.
template <class C, zk_size_t N>
class ZKFixedBasicString {
public:
    static constexpr zk_size_t kMaxLength = N - 1;

    ZKFixedBasicString() : m_length(0) { m_storage.allocate(1)[0] = 0; }
    ZKFixedBasicString(const C* text) : ZKFixedBasicString() { Assign(text); }
    ZKFixedBasicString(const C* text, zk_size_t length) : ZKFixedBasicString() { Assign(text, length); }

    // Null text: empty.
    void Assign(const C* text) { Assign(text, text != nullptr ? LengthOf(text) : 0); }
    void Assign(const C* text, zk_size_t length) {
        C* area = m_storage.allocate(length + 1);
        if (length != 0) std::memmove(area, text, length * sizeof(C));
        area[length] = 0;
        m_length = length;
    }
    void Append(const C* text, zk_size_t length) {
        C* area = m_storage.allocate(m_length + length + 1);
        if (length != 0) std::memmove(area + m_length, text, length * sizeof(C));
        m_length += length;
        area[m_length] = 0;
    }
    void Clear() { Assign(nullptr, 0); }

    const C* c_str() const { return m_storage.data(); }
    zk_size_t size() const { return m_length; }
    bool empty() const { return m_length == 0; }
    C operator[](zk_size_t index) const { return m_storage.data()[index]; }

    bool operator==(const ZKFixedBasicString& other) const {
        return m_length == other.m_length && std::memcmp(c_str(), other.c_str(), m_length * sizeof(C)) == 0;
    }
    bool operator<(const ZKFixedBasicString& other) const {
        const C* a = c_str();
        const C* b = other.c_str();
        const zk_size_t n = m_length < other.m_length ? m_length : other.m_length;
        for (zk_size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return a[i] < b[i];
        }
        return m_length < other.m_length;
    }

    static zk_size_t LengthOf(const C* text) {
        zk_size_t n = 0;
        while (text[n] != 0) ++n;
        return n;
    }

private:
    ZKKR::ZKFixedStdAllocator<C, N> m_storage;
    zk_size_t m_length;
};

// The 255-character forms of the serialisation archives and the sound banks.
typedef ZKFixedBasicString<char, 256> ZKFixedString256;
typedef ZKFixedBasicString<zk_wchar, 256> ZKFixedWString256;

// The bank-name string of the sound bank storage: 256 bytes held inline, so at most 255
// characters, with the class library's encoding byte (Shift-JIS, 3). A new one is empty.
class FixedString : public ZKFixedString256 {
public:
    static constexpr zk_size_t kCapacity = ZKFixedString256::kMaxLength;

    FixedString() = default;
    zk_size_t capacity() const { return kCapacity; }
    zk_uint8 GetEncoding() const { return m_encoding; }

private:
    zk_uint8 m_encoding = CS_SHIFT_JIS;
};

}  // namespace ZKTX
