/*
 * Reads typed values and delimited text from an input stream. Typed reads go through ReadNative,
 * which records in m_failed and m_short how the latest one went. The delimited reads are built on
 * ReadChar or ReadWChar and use m_failed to decide when to stop. Raw reads, skips and closing go
 * straight to the source and leave both flags alone.
 */
#include "ClassLibrary/IO/ZKInputStreamReader.h"

#include <cstring>

#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

namespace {

template <class C>
bool IsInSet(C c, const C* set) {
    // Compares before testing for the end: with the set ",;" a ';' matches at the second step, and
    // 'x' reaches the terminator and answers false.
    for (const C* p = set;; ++p) {
        if (*p == c) return true;  // the set's terminator is a delimiter too
        if (*p == 0) return false;
    }
}

}  // namespace

void ZKInputStreamReader::ReadNative(void* value, zk_uint32 size) {
    // Bytes that do not arrive stay zero, so a failed read yields 0. Callers tell that from a
    // stored 0 by the flags.
    std::memset(value, 0, size);
    const zk_int32 got = m_source->Read(value, size);
    m_failed = got < 0;
    // The cast keeps the comparison signed; unsigned, a got of -1 would count as huge and not as
    // short. Getting 2 of 4 bytes sets m_short but not m_failed.
    m_short = got < static_cast<zk_int32>(size);
}

// The delimited reads share one loop. A character whose read failed is never stored, so a reader
// at its end answers the text it had (then -1), never a phantom zero character.
template <class C, class ReadOne, class IsDelimiter>
zk_int32 ZKInputStreamReader::ReadDelimited(C* buffer, zk_int32 count, bool terminate, ReadOne readOne,
                                            IsDelimiter isDelimiter) {
    // A failure left by an earlier typed read ends the call before the buffer is touched, so no
    // terminator is written either.
    if (m_failed) return -1;
    zk_int32 i = 0;
    do {
        const C c = readOne();
        // The delimiter is consumed but not stored; when it comes first the answer is 0.
        if (m_failed || isDelimiter(c)) break;
        buffer[i++] = c;
        // Stops after the last character without attempting a read that would fail: "ab" with no
        // delimiter answers 2 and m_failed stays false.
        if (!IsGood()) break;
    } while (i <= count);
    if (terminate) buffer[i] = 0;
    return i;
}

zk_int32 ZKInputStreamReader::ReadUntil(char* buffer, zk_int32 count, char delimiter, bool terminate) {
    return ReadDelimited(buffer, count, terminate, [this] { return ReadChar(); },
                         [delimiter](char c) { return c == delimiter; });
}

zk_int32 ZKInputStreamReader::ReadUntilAny(char* buffer, zk_int32 count, const char* delimiters, bool terminate) {
    // A single delimiter takes the direct comparison in ReadUntil; an empty set goes on to the
    // loop below.
    if (delimiters[0] != 0 && delimiters[1] == 0) return ReadUntil(buffer, count, delimiters[0], terminate);
    return ReadDelimited(buffer, count, terminate, [this] { return ReadChar(); },
                         [delimiters](char c) { return IsInSet(c, delimiters); });
}

zk_int32 ZKInputStreamReader::ReadUntil(zk_wchar* buffer, zk_int32 count, zk_wchar delimiter, bool terminate) {
    return ReadDelimited(buffer, count, terminate, [this] { return ReadWChar(); },
                         [delimiter](zk_wchar c) { return c == delimiter; });
}

zk_int32 ZKInputStreamReader::ReadUntilAny(zk_wchar* buffer, zk_int32 count, const zk_wchar* delimiters,
                                           bool terminate) {
    if (delimiters[0] != 0 && delimiters[1] == 0) return ReadUntil(buffer, count, delimiters[0], terminate);
    return ReadDelimited(buffer, count, terminate, [this] { return ReadWChar(); },
                         [delimiters](zk_wchar c) { return IsInSet(c, delimiters); });
}

// Does not update m_failed, so a -1 from here must be checked by the caller.
zk_int32 ZKInputStreamReader::Read(void* buffer, zk_uint32 size) { return m_source->Read(buffer, size); }

#define ZK_READER_NATIVE(Type, Name) \
    Type ZKInputStreamReader::Name() { \
        Type value;                    \
        ReadNative(&value, sizeof value); \
        return value;                  \
    }
ZK_READER_NATIVE(zk_int8, ReadInt8)
ZK_READER_NATIVE(zk_int16, ReadInt16)
ZK_READER_NATIVE(zk_int32, ReadInt32)
ZK_READER_NATIVE(zk_int64, ReadInt64)
ZK_READER_NATIVE(zk_uint8, ReadUInt8)
ZK_READER_NATIVE(zk_uint16, ReadUInt16)
ZK_READER_NATIVE(zk_uint32, ReadUInt32)
ZK_READER_NATIVE(zk_uint64, ReadUInt64)
ZK_READER_NATIVE(zk_float32, ReadFloat)
ZK_READER_NATIVE(zk_float64, ReadDouble)
ZK_READER_NATIVE(char, ReadChar)
ZK_READER_NATIVE(zk_wchar, ReadWChar)
#undef ZK_READER_NATIVE

bool ZKInputStreamReader::IsGood() { return !m_failed && m_source->HasMoreData(); }
zk_uint32 ZKInputStreamReader::GetRemainingSize() { return m_source->GetRemainingSize(); }
zk_uint64 ZKInputStreamReader::Skip(zk_uint32 count) { return m_source->Skip(count); }
// Closes the source itself, which affects anyone else reading from it.
void ZKInputStreamReader::Close() { m_source->Close(); }
bool ZKInputStreamReader::IsOpen() { return m_source->IsOpen(); }

}  // namespace ZKIO
