/*
 * Keeps a counted, zero-terminated string in one block and searches it. Content changes go through
 * the counted Assign, which reuses the block while the text fits and replaces it otherwise.
 * CFString overrides the forward searches with ones that advance two bytes past a double-byte lead
 * that does not match.
 */
#include "KWLibBin/CFString.h"

#include <cstring>

#include "ClassLibrary/Core/Text/ZKCp932Table.h"

namespace KWLibBin {

// Even an empty string owns a block of one element for the terminator, so data is not null. The
// capacity leaves the terminator out and is therefore 0 here.
template <class T>
CFBaseString<T>::CFBaseString() {
    data = AllocateBlock<T>(1);
    if (!data) throw std::bad_alloc();
    data[0] = T();
}

// Delegating first gives Assign a valid block, and the destructor frees it should Assign throw.
template <class T>
CFBaseString<T>::CFBaseString(const CFBaseString& other) : CFBaseString() {
    Assign(other.data, other.length);
}

template <class T>
CFBaseString<T>& CFBaseString<T>::operator=(const CFBaseString& other) {
    if (this != &other) Assign(other.data, other.length);
    return *this;
}

template <class T>
CFBaseString<T>::~CFBaseString() {
    ReleaseBlock(data);
}

// Growing from capacity 3 to 5 characters allocates 6 elements; a later text of 2 characters stays
// in that block.
template <class T>
void CFBaseString<T>::Assign(const T* chars, std::int32_t count) {
    if (count < 0) count = 0;
    if (count > capacity) {
        T* block = AllocateBlock<T>(count + 1);
        if (!block) throw std::bad_alloc();
        std::memcpy(block, chars, static_cast<std::size_t>(count) * sizeof(T));
        block[count] = T();
        // The old block goes only after the copy, so chars may point into this string's own text.
        // A failed allocation leaves the string unchanged.
        ReleaseBlock(data);
        data = block;
        capacity = count;
    } else {
        // The source may overlap the block, as when a string is assigned its own tail.
        std::memmove(data, chars, static_cast<std::size_t>(count) * sizeof(T));
        data[count] = T();
    }
    length = count;
}

template <class T>
void CFBaseString<T>::Assign(const T* zeroTerminated) {
    std::int32_t n = 0;
    while (zeroTerminated[n] != T()) ++n;
    Assign(zeroTerminated, n);
}

template <class T>
std::int32_t CFBaseString<T>::Find(const T* pattern, std::int32_t patternLength, std::int32_t start) const {
    // With length 5 and a pattern of 3 the last start tried is 2. An empty pattern matches at
    // start itself.
    if (start < 0 || patternLength < 0 || start > length - patternLength) return -1;
    for (std::int32_t i = start; i <= length - patternLength; ++i)
        if (std::memcmp(data + i, pattern, static_cast<std::size_t>(patternLength) * sizeof(T)) == 0) return i;
    return -1;
}

template <class T>
std::int32_t CFBaseString<T>::FindChar(T c, std::int32_t start) const {
    if (start < 0) return -1;
    for (std::int32_t i = start; i < length; ++i)
        if (data[i] == c) return i;
    return -1;
}

template <class T>
std::int32_t CFBaseString<T>::ReverseFindChar(T c) const {
    for (std::int32_t i = length - 1; i >= 0; --i)
        if (data[i] == c) return i;
    return -1;
}

template class CFBaseString<char>;

bool IsDoubleByteLead(std::uint8_t byte) { return ZKTX::Cp932::IsLeadByte(byte); }

std::int32_t CFString::Find(const char* pattern, std::int32_t patternLength, std::int32_t start) const {
    if (start < 0 || patternLength < 0 || start > length - patternLength) return -1;
    // The loop reads pattern[0], which an empty pattern need not have.
    if (patternLength == 0) return start;
    for (std::int32_t i = start; i <= length - patternLength;) {
        if (data[i] == pattern[0]) {
            if (std::memcmp(data + i + 1, pattern + 1, static_cast<std::size_t>(patternLength - 1)) == 0) return i;
            ++i;
        } else {
            i += IsDoubleByteLead(static_cast<std::uint8_t>(data[i])) ? 2 : 1;
        }
    }
    return -1;
}

// The start must lie on a character boundary. In the bytes 0x83 0x5C a search for a backslash
// (0x5C) sees the lead byte 0x83, steps by 2 and passes over the trail byte.
std::int32_t CFString::FindChar(char c, std::int32_t start) const {
    if (start < 0) return -1;
    for (std::int32_t i = start; i < length;) {
        if (data[i] == c) return i;
        i += IsDoubleByteLead(static_cast<std::uint8_t>(data[i])) ? 2 : 1;
    }
    return -1;
}

std::int32_t CFString::FindText(const char* pattern, std::int32_t start) const {
    return Find(pattern, static_cast<std::int32_t>(std::strlen(pattern)), start);
}

}  // namespace KWLibBin
