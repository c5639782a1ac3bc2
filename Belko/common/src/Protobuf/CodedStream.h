// The protocol-buffer wire encoding over byte arrays: a reader with nested length limits, a
// recursion limit and a total-bytes limit, and a writer. Readers never read past their array.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace google_custom_ns {
namespace protobuf {
namespace io {

class CodedInputStream {
public:
    // Nesting of sub-messages and groups a parse may enter, skipped groups included.
    static constexpr int kDefaultRecursionLimit = 100;
    // Bytes a parse may read in all.
    static constexpr int kDefaultTotalBytesLimit = 64 << 20;

    CodedInputStream(const zk_uint8* buffer, int size);

    // A 32-bit value: a longer encoding (a sign-extended int32 takes ten bytes) keeps its low bits.
    bool ReadVarint32(zk_uint32* value);
    bool ReadVarint64(zk_uint64* value);
    // A length prefix: false for a value above 2^31 - 1, which no length the reader can honour
    // has, rather than its low bits.
    bool ReadVarintSize(int* size);
    bool ReadLittleEndian32(zk_uint32* value);
    bool ReadLittleEndian64(zk_uint64* value);
    bool ReadRaw(void* buffer, int size);
    bool Skip(int count);
    // Points at the next size bytes without copying; false when fewer remain.
    bool GetDirect(const zk_uint8** data, int size);

    // The next tag, or 0 at the end of the input (or of the current limit), after which
    // ConsumedEntireMessage tells a real end from a zero tag. A malformed varint, or one above 32
    // bits (no tag is), also gives 0.
    zk_uint32 ReadTag();
    // True, consuming it, when the next bytes are exactly this tag's varint.
    bool ExpectTag(zk_uint32 expected);
    bool ExpectAtEnd() const;
    bool LastTagWas(zk_uint32 expected) const { return m_lastTag == expected; }
    bool ConsumedEntireMessage() const { return m_legitimateEnd; }

    typedef int Limit;
    // Bounds reading to the next byteLimit bytes; answers the limit to restore.
    Limit PushLimit(int byteLimit);
    void PopLimit(Limit limit);
    int BytesUntilLimit() const;

    bool IncrementRecursionDepth() { return ++m_recursionDepth <= m_recursionLimit; }
    void DecrementRecursionDepth() {
        if (m_recursionDepth > 0) --m_recursionDepth;
    }
    void SetRecursionLimit(int limit) { m_recursionLimit = limit; }
    void SetTotalBytesLimit(int limit) { m_totalBytesLimit = limit; }

    int CurrentPosition() const { return m_position; }

private:
    // Bytes readable now: up to the current limit and the total-bytes limit.
    int Available() const;

    const zk_uint8* m_buffer;
    int m_size;
    int m_position;
    int m_limit;  // absolute position reading stops at
    zk_uint32 m_lastTag;
    bool m_legitimateEnd;
    int m_recursionDepth;
    int m_recursionLimit;
    int m_totalBytesLimit;
};

class CodedOutputStream {
public:
    // Writes into buffer, at most size bytes; HadError once a write did not fit.
    CodedOutputStream(zk_uint8* buffer, int size) : m_buffer(buffer), m_size(size), m_position(0), m_error(false) {}

    void WriteVarint32(zk_uint32 value) { WriteVarint64(value); }
    // A negative int32 is written sign-extended: ten bytes.
    void WriteVarint32SignExtended(zk_int32 value);
    void WriteVarint64(zk_uint64 value);
    void WriteLittleEndian32(zk_uint32 value);
    void WriteLittleEndian64(zk_uint64 value);
    void WriteRaw(const void* data, int size);
    void WriteTag(zk_uint32 tag) { WriteVarint32(tag); }

    static int VarintSize32(zk_uint32 value);
    static int VarintSize64(zk_uint64 value);
    static int VarintSize32SignExtended(zk_int32 value) { return value < 0 ? 10 : VarintSize32(zk_uint32(value)); }

    bool HadError() const { return m_error; }
    int ByteCount() const { return m_position; }

private:
    zk_uint8* m_buffer;
    int m_size;
    int m_position;
    bool m_error;
};

}  // namespace io
}  // namespace protobuf
}  // namespace google_custom_ns
