// Saving an object into XML archive bytes (UTF-16 little-endian) and loading it back, in one call
// each, for the tests, the fuzz target and the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures/BinaryArchiveIO.h"

namespace ZKTest {

// The error code of a kind-1 save and the document's bytes.
template <class T>
SavedArchive SaveXml(T& object, ZKKR::ZKAllocator* heap) {
    return SaveBinary(object, heap, 1);
}

// The UTF-16 little-endian bytes as text (an odd last byte is dropped).
inline std::u16string XmlBytesAsText(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
}

// Loads object from the bytes with a kind-1 serializer; answers the error code.
template <class T>
zk_int32 LoadXml(const void* bytes, std::size_t size, T& object, ZKKR::ZKAllocator* heap) {
    return LoadBinary(bytes, size, object, heap, 1);
}

template <class T>
zk_int32 LoadXml(const std::vector<std::uint8_t>& bytes, T& object, ZKKR::ZKAllocator* heap) {
    return LoadXml(bytes.data(), bytes.size(), object, heap);
}

}  // namespace ZKTest
