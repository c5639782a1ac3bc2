/*
 * Turns big-endian input into the little-endian layout of memory by filling a value from its last
 * byte down. The typed reads share ReadOrdered, which leaves other byte orders to ReadNative and
 * sets the failed and short flags itself for big-endian. The wide delimited reads call ReadWChar
 * for each unit and so follow the same byte order.
 */
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"

#include <cstring>

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

void ZKEndianInputStreamReader::ReadOrdered(void* value, zk_uint32 size) {
    if (m_endian != kBigEndian) {
        ReadNative(value, size);
        return;
    }
    // Values lie in memory little-endian: the most significant byte is the last one.
    auto* bytes = static_cast<zk_uint8*>(value);
    std::memset(bytes, 0, size);
    // The bytes 12 34 56 78 land in bytes[3] down to bytes[0] and give 0x12345678. If the source
    // ends after 12 34, the value is 0x12340000: short, but not failed.
    for (zk_uint32 i = size; i != 0; --i) {
        if (m_source->Read(&bytes[i - 1], 1) < 1) {
            m_failed = i == size;
            m_short = true;
            return;
        }
    }
    m_failed = false;
    m_short = false;
}

// Unlike ReadOrdered, this sets no flags and clears nothing: in big-endian order with count 4 and
// 3 bytes available, data[3] to data[1] are filled, data[0] keeps its old content and the answer
// is 3.
zk_int32 ZKEndianInputStreamReader::ReadReversed(void* data, zk_uint32 count) {
    if (m_endian != kBigEndian) return m_source->Read(data, count);
    auto* bytes = static_cast<zk_uint8*>(data);
    zk_uint32 read = 0;
    for (zk_uint32 i = count; i != 0; --i) {
        if (m_source->Read(&bytes[i - 1], 1) < 1) return read == 0 ? -1 : static_cast<zk_int32>(read);
        ++read;
    }
    return static_cast<zk_int32>(read);
}

#define ZK_READER_ORDERED(Type, Name)   \
    Type ZKEndianInputStreamReader::Name() { \
        Type value;                     \
        ReadOrdered(&value, sizeof value); \
        return value;                   \
    }
ZK_READER_ORDERED(zk_int16, ReadInt16)
ZK_READER_ORDERED(zk_int32, ReadInt32)
ZK_READER_ORDERED(zk_int64, ReadInt64)
ZK_READER_ORDERED(zk_uint16, ReadUInt16)
ZK_READER_ORDERED(zk_uint32, ReadUInt32)
ZK_READER_ORDERED(zk_uint64, ReadUInt64)
ZK_READER_ORDERED(zk_float32, ReadFloat)
ZK_READER_ORDERED(zk_float64, ReadDouble)
ZK_READER_ORDERED(zk_wchar, ReadWChar)
#undef ZK_READER_ORDERED

namespace {
bool IsInWideSet(zk_wchar c, const zk_wchar* set) {
    for (const zk_wchar* p = set;; ++p) {
        if (*p == c) return true;  // the set's terminator is a delimiter too
        if (*p == 0) return false;
    }
}
}  // namespace

// A character is stored only while the source still has data after it.
template <class IsDelimiter>
zk_int32 ZKEndianInputStreamReader::ReadWideDelimited(zk_wchar* buffer, zk_int32 count, bool terminate,
                                                      IsDelimiter isDelimiter) {
    if (m_failed) return -1;
    zk_int32 i = 0;
    do {
        const zk_wchar c = ReadWChar();
        // The delimiter has already been taken from the source here, so the next read starts after
        // it.
        if (!IsGood() || isDelimiter(c)) break;
        buffer[i++] = c;
    } while (i <= count);
    if (terminate) buffer[i] = 0;
    return i;
}

zk_int32 ZKEndianInputStreamReader::ReadUntil(zk_wchar* buffer, zk_int32 count, zk_wchar delimiter, bool terminate) {
    return ReadWideDelimited(buffer, count, terminate, [delimiter](zk_wchar c) { return c == delimiter; });
}

zk_int32 ZKEndianInputStreamReader::ReadUntilAny(zk_wchar* buffer, zk_int32 count, const zk_wchar* delimiters,
                                                 bool terminate) {
    // A single delimiter is compared alone, so a zero unit does not stop that read; with other
    // sets it does.
    if (delimiters[0] != 0 && delimiters[1] == 0) return ReadUntil(buffer, count, delimiters[0], terminate);
    return ReadWideDelimited(buffer, count, terminate,
                             [delimiters](zk_wchar c) { return IsInWideSet(c, delimiters); });
}

}  // namespace ZKIO
