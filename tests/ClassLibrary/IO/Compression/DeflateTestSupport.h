// What the deflate codec tests share: sample bytes, ownership of registry-made objects, a reader
// that catches streams that never end, and an input that answers 0 at its end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ClassLibrary/IO/Compression/ZKCompressionStream.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/StreamTestData.h"

namespace ZKTest {

typedef Bytes DeflateBytes;

// Text-like bytes with runs and noise from a fixed seed.
inline DeflateBytes DeflateSampleData(zk_size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    DeflateBytes data(size);
    for (zk_size_t i = 0; i < size; ++i)
        data[i] = (random() % 5 == 0) ? static_cast<zk_uint8>(random()) : static_cast<zk_uint8>('a' + (i / 13) % 26);
    return data;
}

// Blocks that deflate well and blocks that do not, one after another.
inline DeflateBytes DeflateMixedData(zk_size_t size, zk_size_t blockSize) {
    DeflateBytes data = RandomData(size, 11);
    for (zk_size_t i = 0; i < size; ++i)
        if ((i / blockSize) % 2 == 0) data[i] = static_cast<zk_uint8>('a' + (i / 9) % 7);
    return data;
}

// Owns an object made by the compressor registry.
template <class T>
struct OwnedDeflateObject {
    T* p;
    explicit OwnedDeflateObject(T* object) : p(object) {}
    ~OwnedDeflateObject() { ZKCM::DeleteObject(p); }
    OwnedDeflateObject(const OwnedDeflateObject&) = delete;
    OwnedDeflateObject& operator=(const OwnedDeflateObject&) = delete;
    T* operator->() { return p; }
    T* get() { return p; }
};

// What a compression stream made: the bytes, the seek-table record (empty without one) and the
// two counts of its result.
struct DeflatePacked {
    DeflateBytes data;
    DeflateBytes record;
    zk_uint32 uncompressed = 0, compressed = 0;
    const ZKCM::ZKCompressionAttribute* Attribute() const {
        return ZKCM::ZKCompressionAttribute::FromBytes(record.data());
    }
};

// Compresses data through a stream made from text, writing in pieces of piece bytes; with
// wantRecord the stream must give a seek table.
inline DeflatePacked DeflateCompress(const char* text, const DeflateBytes& data, zk_size_t piece, bool wantRecord) {
    DeflatePacked packed;
    OwnedDeflateObject<ZKCM::ZKCompressionStream> stream(ZKCM::CreateCompressionStream(text));
    EXPECT_NE(stream.get(), nullptr);
    if (stream.get() == nullptr) return packed;
    ZKIO::ZKMemoryOutputStream output(nullptr, 4096, true, 0);
    EXPECT_TRUE(stream->Open(&output));
    for (zk_size_t at = 0; at < data.size(); at += piece) {
        const zk_uint32 n = static_cast<zk_uint32>(std::min(piece, data.size() - at));
        EXPECT_EQ(stream->Write(data.data() + at, n), n);
    }
    stream->Close();
    EXPECT_FALSE(stream->IsOpen());
    const ZKCM::ZKCompressionAttribute* attribute = stream->GetAttribute();
    if (wantRecord) {
        EXPECT_NE(attribute, nullptr);
        if (attribute != nullptr)
            packed.record.assign(attribute->GetBytes(), attribute->GetBytes() + attribute->GetRecordSize());
    }
    ZKCM::ZKCompressionResult result;
    stream->GetResult(&result);
    packed.uncompressed = result.GetUncompressedSize();
    packed.compressed = result.GetCompressedSize();
    packed.data.assign(output.GetData(), output.GetData() + output.GetSize());
    return packed;
}

// An input over bytes that answers 0, not -1, once they are used up: the kind of input that made
// truncated data spin.
class DryInputStream : public ZKIO::ZKMemoryInputStream {
public:
    DryInputStream(const void* data, zk_uint32 size) : ZKIO::ZKMemoryInputStream(data, size) {}
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        const zk_int32 got = ZKIO::ZKMemoryInputStream::Read(buffer, size);
        return got < 0 ? 0 : got;
    }
};

}  // namespace ZKTest
