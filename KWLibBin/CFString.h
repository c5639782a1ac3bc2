// The item library's small string: characters in a block from the allocation hooks, always followed
// by a zero. CFString adds searches that step over the trail bytes of double-byte characters.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

template <class T>
class CFBaseString : public HookAllocated {
public:
    CFBaseString();
    CFBaseString(const CFBaseString& other);
    CFBaseString& operator=(const CFBaseString& other);
    virtual ~CFBaseString();

    // Index of the first occurrence of the pattern at or after start, or -1.
    virtual std::int32_t Find(const T* pattern, std::int32_t patternLength, std::int32_t start) const;
    virtual std::int32_t FindChar(T c, std::int32_t start) const;
    virtual std::int32_t ReverseFindChar(T c) const;

    T CharAt(std::int32_t i) const { return data[i]; }
    void Assign(const T* chars, std::int32_t count);
    void Assign(const T* zeroTerminated);
    void Assign(const CFBaseString& other) { Assign(other.data, other.length); }
    const T* GetData() const { return data; }
    std::int32_t GetLength() const { return length; }

protected:
    T* data;
    std::int32_t capacity = 0;
    std::int32_t length = 0;
};

extern template class CFBaseString<char>;

class CFString : public CFBaseString<char> {
public:
    CFString() = default;
    explicit CFString(const char* text) { Assign(text); }

    std::int32_t Find(const char* pattern, std::int32_t patternLength, std::int32_t start) const override;
    std::int32_t FindChar(char c, std::int32_t start) const override;
    virtual std::int32_t FindText(const char* pattern, std::int32_t start) const;
};

// The double-byte lead test of the texts the library meets (code page 932).
bool IsDoubleByteLead(std::uint8_t byte);

}  // namespace KWLibBin
