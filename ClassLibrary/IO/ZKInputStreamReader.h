// A typed reader over an input stream.
#pragma once

#include "ClassLibrary/IO/ZKReader.h"

namespace ZKIO {

class ZKInputStream;

// Reads values in the platform's order (little-endian) with one Read of the source each: a read
// that answers a negative count sets the failed flag and gives 0; a short read keeps what came
// and leaves the missing high bytes 0 without failing. Delimited reads take one character at a
// time, so they cost one source Read per character. Never owns the source, which must be set.
class ZKInputStreamReader : public ZKReader {
public:
    explicit ZKInputStreamReader(ZKInputStream* source) : m_source(source) {}
    // Reads the other reader's stream; the failed flag starts clear.
    explicit ZKInputStreamReader(ZKInputStreamReader& other) : m_source(other.m_source) {}

    zk_int32 ReadUntil(char* buffer, zk_int32 count, char delimiter, bool terminate) override;
    zk_int32 ReadUntilAny(char* buffer, zk_int32 count, const char* delimiters, bool terminate) override;
    zk_int32 ReadUntil(zk_wchar* buffer, zk_int32 count, zk_wchar delimiter, bool terminate) override;
    zk_int32 ReadUntilAny(zk_wchar* buffer, zk_int32 count, const zk_wchar* delimiters, bool terminate) override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    zk_int8 ReadInt8() override;
    zk_int16 ReadInt16() override;
    zk_int32 ReadInt32() override;
    zk_int64 ReadInt64() override;
    zk_uint8 ReadUInt8() override;
    zk_uint16 ReadUInt16() override;
    zk_uint32 ReadUInt32() override;
    zk_uint64 ReadUInt64() override;
    zk_float32 ReadFloat() override;
    zk_float64 ReadDouble() override;
    char ReadChar() override;
    zk_wchar ReadWChar() override;
    bool IsGood() override;
    zk_uint32 GetRemainingSize() override;
    zk_uint64 Skip(zk_uint32 count) override;
    void Close() override;
    bool IsOpen() override;

    bool HasFailed() const { return m_failed; }
    ZKInputStream* GetSource() const { return m_source; }
    // True when the last typed read delivered fewer bytes than its value has (a failed read
    // too): a caller that must not take zeros for the missing bytes asks this.
    bool WasLastReadShort() const { return m_short; }

protected:
    // One source Read of size bytes into the zeroed value; the failed flag follows its sign, the
    // short flag whether it gave all size bytes.
    void ReadNative(void* value, zk_uint32 size);
    // The delimited-read loop, defined where it is used.
    template <class C, class ReadOne, class IsDelimiter>
    zk_int32 ReadDelimited(C* buffer, zk_int32 count, bool terminate, ReadOne readOne, IsDelimiter isDelimiter);

    ZKInputStream* m_source;
    bool m_failed = false;
    bool m_short = false;
};

}  // namespace ZKIO
