#include "ClassLibrary/Core/System/StdStreamAdapter.h"

#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

namespace ZKSY {

namespace {

constexpr zk_uint32 kChunk = 256;
constexpr wchar_t kReplacement = 0xFFFD;

bool IsHighSurrogate(zk_uint32 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(zk_uint32 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The caller's buffer need not be aligned for UTF-16 units.
zk_uint32 LoadUnit(const unsigned char* units, zk_uint32 index) {
    zk_wchar unit;
    std::memcpy(&unit, units + index * sizeof(zk_wchar), sizeof(zk_wchar));
    return unit;
}
void StoreUnit(unsigned char* units, zk_uint32 index, zk_uint32 unit) {
    const zk_wchar value = static_cast<zk_wchar>(unit);
    std::memcpy(units + index * sizeof(zk_wchar), &value, sizeof(zk_wchar));
}

// UTF-16 units to the standard library's wide characters, one chunk at a time.
void WriteWide(std::wostream& stream, const unsigned char* units, zk_uint32 count) {
    wchar_t chunk[kChunk];
    zk_uint32 filled = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 unit = LoadUnit(units, i);
        zk_uint32 character = unit;
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(LoadUnit(units, i + 1))) {
            character = 0x10000 + ((unit - 0xD800) << 10) + (LoadUnit(units, i + 1) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            character = kReplacement;
        }
        chunk[filled++] = static_cast<wchar_t>(character);
        if (filled == kChunk) {
            stream.write(chunk, filled);
            filled = 0;
        }
    }
    if (filled != 0) stream.write(chunk, filled);
}

// Reads at most unitCount UTF-16 units' worth of characters. Each chunk asks for no more
// characters than half the room left, so even a chunk of supplementary characters fits.
void ReadWide(std::wistream& stream, unsigned char* units, zk_uint32 unitCount) {
    wchar_t chunk[kChunk];
    zk_uint32 stored = 0;
    while (stored < unitCount) {
        const zk_uint32 room = unitCount - stored;
        zk_uint32 ask = room / 2;
        if (ask == 0) ask = 1;
        if (ask > kChunk) ask = kChunk;
        stream.read(chunk, ask);
        const zk_uint32 got = static_cast<zk_uint32>(stream.gcount());
        for (zk_uint32 i = 0; i < got && stored < unitCount; ++i) {
            const zk_uint32 character = static_cast<zk_uint32>(chunk[i]);
            if (character < 0x10000) {
                StoreUnit(units, stored++, character);
            } else if (character <= 0x10FFFF && unitCount - stored >= 2) {
                StoreUnit(units, stored++, 0xD800 + ((character - 0x10000) >> 10));
                StoreUnit(units, stored++, 0xDC00 + ((character - 0x10000) & 0x3FF));
            } else {
                StoreUnit(units, stored++, kReplacement);
            }
        }
        if (got < ask) break;
    }
}

}  // namespace

template <class Stream>
zk_int32 StdIStreamAdapter<Stream>::Read(void* buffer, zk_uint32 size) {
    if constexpr (std::is_same_v<typename Stream::char_type, char>) {
        m_stream->read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    } else {
        ReadWide(*m_stream, static_cast<unsigned char*>(buffer), size / 2);
    }
    return static_cast<zk_int32>(size);
}

template <class Stream>
zk_uint64 StdIStreamAdapter<Stream>::Skip(zk_uint64 count) {
    zk_int64 offset = static_cast<zk_int64>(count);
    if constexpr (!std::is_same_v<typename Stream::char_type, char>) offset /= 2;
    m_stream->seekg(static_cast<typename Stream::off_type>(offset), std::ios_base::cur);
    return count;
}

template <class Stream>
zk_uint32 StdOStreamAdapter<Stream>::Write(const void* buffer, zk_uint32 size) {
    if constexpr (std::is_same_v<typename Stream::char_type, char>) {
        m_stream->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(size));
    } else {
        WriteWide(*m_stream, static_cast<const unsigned char*>(buffer), size / 2);
    }
    return size;
}

template <class Stream>
void StdOStreamAdapter<Stream>::Flush() {
    if (!m_stream->good() || m_stream->rdbuf() == nullptr) return;
    if (m_stream->rdbuf()->pubsync() == -1) m_stream->setstate(std::ios_base::badbit);
}

template class StdIStreamAdapter<std::istream>;
template class StdIStreamAdapter<std::wistream>;
template class StdOStreamAdapter<std::ostream>;
template class StdOStreamAdapter<std::wostream>;

}  // namespace ZKSY
