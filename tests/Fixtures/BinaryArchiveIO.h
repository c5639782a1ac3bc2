// Saving an object into binary archive bytes and loading it back, in one call each, for the tests,
// the fuzz target and the benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace ZKTest {

// The error code of the save (kind 0 or 2; SaveXml passes 1) and the bytes written, in the
// writer's byte order.
struct SavedArchive {
    zk_int32 code;
    std::vector<std::uint8_t> bytes;
};

template <class T>
SavedArchive SaveBinary(T& object, ZKKR::ZKAllocator* heap, zk_int32 kind = 0, bool bigEndian = false) {
    ZKIO::ZKMemoryOutputStream stream(heap, 256, true, 0);
    ZKIO::ZKEndianOutputStreamWriter writer(&stream, bigEndian ? ZKIO::kBigEndian : ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSavingSerializer(kind, &writer, heap);
    SavedArchive saved = {serializer != nullptr ? serializer->Serialize(object) : -1, {}};
    ZKSZ::DestroySerializer(serializer);
    if (stream.GetSize() != 0) saved.bytes.assign(stream.GetData(), stream.GetData() + stream.GetSize());
    return saved;
}

// Loads object from the bytes through a little-endian reader; answers the error code (kind 0 or
// 2; LoadXml passes 1).
template <class T>
zk_int32 LoadBinary(const void* bytes, std::size_t size, T& object, ZKKR::ZKAllocator* heap, zk_int32 kind = 0) {
    ZKIO::ZKMemoryInputStream stream(bytes, static_cast<zk_uint32>(size));
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(kind, &reader, heap);
    const zk_int32 code = serializer != nullptr ? serializer->Serialize(object) : -1;
    ZKSZ::DestroySerializer(serializer);
    return code;
}

template <class T>
zk_int32 LoadBinary(const std::vector<std::uint8_t>& bytes, T& object, ZKKR::ZKAllocator* heap, zk_int32 kind = 0) {
    return LoadBinary(bytes.data(), bytes.size(), object, heap, kind);
}

}  // namespace ZKTest
