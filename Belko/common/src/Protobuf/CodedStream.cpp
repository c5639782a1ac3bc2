/*
 * Encodes and decodes protocol-buffer primitives over a caller-owned byte array. On the reading
 * side everything is bounded by Available, which combines the array size, the current nested limit
 * and the total-bytes limit; raw reads, skips and fixed-width values go through GetDirect. ReadTag
 * also records whether a stop was a proper end of message. On the writing side all output funnels
 * into WriteRaw, whose error flag stays set, so a caller can write a whole message and check once.
 */
#include "Belko/common/src/Protobuf/CodedStream.h"

#include <cstring>

namespace google_custom_ns {
namespace protobuf {
namespace io {

// A null buffer or a negative size becomes an empty input, on which reads of one or more bytes
// fail.
CodedInputStream::CodedInputStream(const zk_uint8* buffer, int size)
    : m_buffer(buffer),
      m_size(buffer == nullptr || size < 0 ? 0 : size),
      m_position(0),
      m_limit(m_size),
      m_lastTag(0),
      m_legitimateEnd(false),
      m_recursionDepth(0),
      m_recursionLimit(kDefaultRecursionLimit),
      m_totalBytesLimit(kDefaultTotalBytesLimit) {}

// The nearest of the three bounds wins: at position 30 with a size of 100 and a limit of 40, 10
// bytes are readable. A bound that lies behind the position gives 0, not a negative count.
int CodedInputStream::Available() const {
    int end = m_limit < m_size ? m_limit : m_size;
    if (end > m_totalBytesLimit) end = m_totalBytesLimit;
    return end > m_position ? end - m_position : 0;
}

// Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300. The position moves
// only on success, so a truncated or overlong varint consumes nothing.
bool CodedInputStream::ReadVarint64(zk_uint64* value) {
    const int available = Available();
    zk_uint64 result = 0;
    for (int i = 0; i < 10; ++i) {
        if (i >= available) return false;
        const zk_uint8 byte = m_buffer[m_position + i];
        // The tenth byte may carry only the top bit of the value.
        if (i == 9 && byte > 1) return false;
        result |= static_cast<zk_uint64>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            m_position += i + 1;
            *value = result;
            return true;
        }
    }
    return false;
}

bool CodedInputStream::ReadVarint32(zk_uint32* value) {
    zk_uint64 wide = 0;
    if (!ReadVarint64(&wide)) return false;
    *value = static_cast<zk_uint32>(wide);  // longer encodings (sign-extended int32) keep the low bits
    return true;
}

// A value that decodes but is too large has already been consumed when this returns false.
bool CodedInputStream::ReadVarintSize(int* size) {
    zk_uint64 wide = 0;
    if (!ReadVarint64(&wide) || wide > 0x7FFFFFFFu) return false;
    *size = static_cast<int>(wide);
    return true;
}

bool CodedInputStream::ReadLittleEndian32(zk_uint32* value) {
    zk_uint8 bytes[4];
    if (!ReadRaw(bytes, 4)) return false;
    *value = zk_uint32(bytes[0]) | zk_uint32(bytes[1]) << 8 | zk_uint32(bytes[2]) << 16 | zk_uint32(bytes[3]) << 24;
    return true;
}

// If the second half is missing, the first four bytes stay consumed and the value is not written.
bool CodedInputStream::ReadLittleEndian64(zk_uint64* value) {
    zk_uint32 low = 0, high = 0;
    if (!ReadLittleEndian32(&low) || !ReadLittleEndian32(&high)) return false;
    *value = zk_uint64(high) << 32 | low;
    return true;
}

bool CodedInputStream::ReadRaw(void* buffer, int size) {
    const zk_uint8* data = nullptr;
    if (!GetDirect(&data, size)) return false;
    if (size > 0) std::memcpy(buffer, data, static_cast<size_t>(size));
    return true;
}

// The returned pointer aliases the input array and is valid only as long as that array. On failure
// the position stays put.
bool CodedInputStream::GetDirect(const zk_uint8** data, int size) {
    if (size < 0 || size > Available()) return false;
    *data = m_buffer + m_position;
    m_position += size;
    return true;
}

bool CodedInputStream::Skip(int count) {
    const zk_uint8* ignored = nullptr;
    return GetDirect(&ignored, count);
}

zk_uint32 CodedInputStream::ReadTag() {
    // With 10 bytes of input and a total-bytes limit of 4, stopping at position 4 is no legitimate
    // end; stopping at 4 because of a pushed limit is.
    if (Available() == 0) {
        // The end of a limit or of the input is a legitimate end unless the total-bytes limit cut it.
        m_legitimateEnd = m_position < m_totalBytesLimit || m_position >= m_size;
        m_lastTag = 0;
        return 0;
    }
    // A tag is 32 bits: its low bits are not the tag of a longer varint.
    zk_uint64 wide = 0;
    if (!ReadVarint64(&wide) || wide > 0xFFFFFFFFu) {
        m_legitimateEnd = false;
        m_lastTag = 0;
        return 0;
    }
    const zk_uint32 tag = static_cast<zk_uint32>(wide);
    m_lastTag = tag;
    m_legitimateEnd = false;
    return tag;
}

// Compares with the shortest encoding, so tag 0x80 must appear as 80 01. On a mismatch nothing is
// consumed and ReadTag can still read the tag, including one encoded with more bytes than needed.
bool CodedInputStream::ExpectTag(zk_uint32 expected) {
    const int size = CodedOutputStream::VarintSize32(expected);
    if (size > Available()) return false;
    for (int i = 0; i < size; ++i) {
        const zk_uint8 byte = static_cast<zk_uint8>((expected >> (7 * i)) & 0x7F) | (i + 1 < size ? 0x80 : 0);
        if (m_buffer[m_position + i] != byte) return false;
    }
    m_position += size;
    m_lastTag = expected;
    return true;
}

bool CodedInputStream::ExpectAtEnd() const {
    return Available() == 0 && (m_position < m_totalBytesLimit || m_position >= m_size);
}

// At position 10 with a limit of 50, pushing 20 sets the limit to 30 and returns 50. Nested limits
// must be popped in reverse order, each with the value its push returned.
CodedInputStream::Limit CodedInputStream::PushLimit(int byteLimit) {
    const Limit old = m_limit;
    if (byteLimit < 0 || byteLimit > m_limit - m_position) {
        // A length beyond the enclosing limit: the enclosing limit stays, and reading the
        // announced bytes then fails.
        return old;
    }
    m_limit = m_position + byteLimit;
    return old;
}

void CodedInputStream::PopLimit(Limit limit) {
    m_limit = limit;
    // The end reached inside the inner message says nothing about the outer one, so
    // ConsumedEntireMessage has to be asked before the pop.
    m_legitimateEnd = false;
}

// Measures against the pushed limit alone; the total-bytes limit may stop reading earlier.
int CodedInputStream::BytesUntilLimit() const {
    return m_limit - m_position;
}

void CodedOutputStream::WriteVarint64(zk_uint64 value) {
    zk_uint8 bytes[10];
    int n = 0;
    // Testing at the end makes zero still produce one byte. Ten bytes hold any 64-bit value, at
    // seven bits each.
    do {
        bytes[n] = static_cast<zk_uint8>(value & 0x7F);
        value >>= 7;
        if (value != 0) bytes[n] |= 0x80;
        ++n;
    } while (value != 0);
    WriteRaw(bytes, n);
}

void CodedOutputStream::WriteVarint32SignExtended(zk_int32 value) {
    // Widening through the signed 64-bit type copies the sign: -1 becomes nine bytes of FF and a
    // final 01.
    WriteVarint64(static_cast<zk_uint64>(static_cast<zk_int64>(value)));
}

void CodedOutputStream::WriteLittleEndian32(zk_uint32 value) {
    const zk_uint8 bytes[4] = {zk_uint8(value), zk_uint8(value >> 8), zk_uint8(value >> 16), zk_uint8(value >> 24)};
    WriteRaw(bytes, 4);
}

void CodedOutputStream::WriteLittleEndian64(zk_uint64 value) {
    WriteLittleEndian32(static_cast<zk_uint32>(value));
    WriteLittleEndian32(static_cast<zk_uint32>(value >> 32));
}

// A write that does not fit copies nothing and sets the error flag, after which even smaller
// writes are refused, so the output cannot continue past a gap.
void CodedOutputStream::WriteRaw(const void* data, int size) {
    if (size <= 0) return;
    if (m_error || size > m_size - m_position) {
        m_error = true;
        return;
    }
    std::memcpy(m_buffer + m_position, data, static_cast<size_t>(size));
    m_position += size;
}

int CodedOutputStream::VarintSize32(zk_uint32 value) {
    return VarintSize64(value);
}

// Must agree with the byte count of WriteVarint64, as lengths computed from it precede the data:
// 127 takes one byte, 128 and 300 take two.
int CodedOutputStream::VarintSize64(zk_uint64 value) {
    int n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

}  // namespace io
}  // namespace protobuf
}  // namespace google_custom_ns
