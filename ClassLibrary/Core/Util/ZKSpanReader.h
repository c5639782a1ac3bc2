#pragma once
// Reads fields from a byte range that came from outside (a file, a packet, a record) without ever
// reading past it. Every read checks what remains first; a read that does not fit fails, sets the
// failure flag, reads nothing and moves nothing. The flag is sticky: after a failure every read
// answers zeros (and empty ranges) and the flag stays set, so a parser reads a whole record and
// looks at HasFailed once, instead of checking each field. Cost: O(1) per field; no allocation.
//
// Stream readers keep their own semantics; this is for parsers of bytes already in memory.
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKUT {

class ZKSpanReader {
public:
    ZKSpanReader() : m_data(nullptr), m_size(0), m_position(0), m_failed(false) {}
    // A null range of non-zero size reads as empty.
    ZKSpanReader(const void* data, zk_size_t size)
        : m_data(static_cast<const zk_uint8*>(data)), m_size(data != nullptr ? size : 0), m_position(0), m_failed(false) {}

    zk_size_t GetSize() const { return m_size; }
    zk_size_t GetPosition() const { return m_position; }
    zk_size_t GetRemaining() const { return m_size - m_position; }
    bool HasFailed() const { return m_failed; }
    // Marks the reader failed, as a parser does for a value it refuses (a count too large).
    void Fail() { m_failed = true; }

    zk_uint8 ReadU8() {
        const zk_uint8* p = Take(1);
        return p != nullptr ? p[0] : 0;
    }
    zk_uint16 ReadU16LE() { return Read<zk_uint16>(2, LoadLittleEndian16); }
    zk_uint32 ReadU32LE() { return Read<zk_uint32>(4, LoadLittleEndian32); }
    zk_uint64 ReadU64LE() { return Read<zk_uint64>(8, LoadLittleEndian64); }
    zk_uint16 ReadU16BE() { return Read<zk_uint16>(2, LoadBigEndian16); }
    zk_uint32 ReadU32BE() { return Read<zk_uint32>(4, LoadBigEndian32); }
    zk_uint64 ReadU64BE() { return Read<zk_uint64>(8, LoadBigEndian64); }
    zk_int8 ReadI8() { return static_cast<zk_int8>(ReadU8()); }
    zk_int16 ReadI16LE() { return static_cast<zk_int16>(ReadU16LE()); }
    zk_int32 ReadI32LE() { return static_cast<zk_int32>(ReadU32LE()); }
    zk_int64 ReadI64LE() { return static_cast<zk_int64>(ReadU64LE()); }
    zk_int16 ReadI16BE() { return static_cast<zk_int16>(ReadU16BE()); }
    zk_int32 ReadI32BE() { return static_cast<zk_int32>(ReadU32BE()); }
    zk_int64 ReadI64BE() { return static_cast<zk_int64>(ReadU64BE()); }
    float ReadF32LE() {
        const zk_uint32 bits = ReadU32LE();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The next size bytes, or null (and failed) when fewer remain.
    const zk_uint8* Take(zk_size_t size) {
        if (m_failed || size > m_size - m_position) {
            m_failed = true;
            return nullptr;
        }
        const zk_uint8* p = m_data + m_position;
        m_position += size;
        return p;
    }
    // Copies size bytes out; on failure the destination is zero-filled.
    bool ReadBytes(void* out, zk_size_t size) {
        const zk_uint8* p = Take(size);
        if (size == 0) return !m_failed;
        if (p == nullptr) {
            std::memset(out, 0, size);
            return false;
        }
        std::memcpy(out, p, size);
        return true;
    }
    bool Skip(zk_size_t size) {
        Take(size);
        return !m_failed;
    }
    // Moves to an offset from the start; past the end fails.
    bool Seek(zk_size_t position) {
        if (m_failed || position > m_size) {
            m_failed = true;
            return false;
        }
        m_position = position;
        return true;
    }
    // A reader over the next size bytes, which this one steps over; a failed, empty reader when
    // fewer remain (and this one fails too).
    ZKSpanReader ReadSpan(zk_size_t size) {
        const zk_uint8* p = Take(size);
        ZKSpanReader span(p, m_failed ? 0 : size);
        span.m_failed = m_failed;
        return span;
    }

private:
    template <class T, class Load>
    T Read(zk_size_t size, Load load) {
        const zk_uint8* p = Take(size);
        return p != nullptr ? load(p) : T(0);
    }

    const zk_uint8* m_data;
    zk_size_t m_size;
    zk_size_t m_position;
    bool m_failed;
};

}  // namespace ZKUT
