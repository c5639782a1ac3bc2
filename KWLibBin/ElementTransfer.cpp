#include "KWLibBin/ElementTransfer.h"

#include <algorithm>
#include <cstring>

#include "KWLibBin/Allocation.h"
#include "KWLibBin/CStream.h"

#include <bit>

namespace KWLibBin {

// Values are byte-reversed only for big-endian chunks: the memory image is little-endian.
static_assert(std::endian::native == std::endian::little);

bool AlignStream(CStream& stream, int width) {
    if (width <= 1) return true;
    const std::uint32_t remainder = static_cast<std::uint32_t>(stream.Tell()) % static_cast<std::uint32_t>(width);
    if (remainder == 0) return true;
    return stream.Seek(width - static_cast<std::int32_t>(remainder), CStream::kSeekCurrent);
}

namespace ElementTransferDetail {
inline std::uint16_t ByteSwap(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t ByteSwap(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t ByteSwap(std::uint64_t v) { return __builtin_bswap64(v); }

// Byte-reverses count elements of type U in place; the compiler turns the loop into vector code.
template <class U>
void SwapAll(std::uint8_t* p, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i, p += sizeof(U)) {
        U v;
        std::memcpy(&v, p, sizeof(U));
        v = ByteSwap(v);
        std::memcpy(p, &v, sizeof(U));
    }
}
}  // namespace ElementTransferDetail

void SwapElements(void* elements, std::int32_t count, int width) {
    std::uint8_t* p = static_cast<std::uint8_t*>(elements);
    switch (width) {
        case 2: ElementTransferDetail::SwapAll<std::uint16_t>(p, count); break;
        case 4: ElementTransferDetail::SwapAll<std::uint32_t>(p, count); break;
        case 8: ElementTransferDetail::SwapAll<std::uint64_t>(p, count); break;
        default:
            if (width > 1)
                for (std::int32_t i = 0; i < count; ++i, p += width) std::reverse(p, p + width);
    }
}

bool ReadAligned(CStream& stream, void* elements, std::int32_t count, int width, bool swap) {
    if (!AlignStream(stream, width)) return false;
    const std::int64_t bytes = static_cast<std::int64_t>(count) * width;
    if (count < 0 || bytes > INT32_MAX) return false;
    const std::int32_t got = bytes > 0 ? stream.Read(elements, static_cast<std::int32_t>(bytes)) : 0;
    if (swap) SwapElements(elements, count, width);
    return got == bytes;
}

bool WriteAligned(CStream& stream, const void* elements, std::int32_t count, int width, bool swap) {
    if (!AlignStream(stream, width)) return false;
    const std::int64_t bytes = static_cast<std::int64_t>(count) * width;
    if (count < 0 || bytes > INT32_MAX) return false;
    if (bytes == 0) return true;
    if (!swap || width <= 1) return stream.Write(elements, static_cast<std::int32_t>(bytes)) == bytes;
    // A write reports a missing temporary block as failure, like every other failed step.
    std::uint8_t* temporary = nullptr;
    try {
        temporary = AllocateBlock<std::uint8_t>(static_cast<std::int32_t>(bytes));
    } catch (...) {
        return false;
    }
    if (!temporary) return false;
    std::memcpy(temporary, elements, static_cast<std::size_t>(bytes));
    SwapElements(temporary, count, width);
    const bool ok = stream.Write(temporary, static_cast<std::int32_t>(bytes)) == bytes;
    ReleaseBlock(temporary);
    return ok;
}

bool SkipAligned(CStream& stream, std::int32_t count, int width) {
    if (!AlignStream(stream, width)) return false;
    const std::int64_t bytes = static_cast<std::int64_t>(count) * width;
    if (count < 0 || bytes > INT32_MAX) return false;
    return stream.Seek(static_cast<std::int32_t>(bytes), CStream::kSeekCurrent);
}

bool ReadCount(CStream& stream, bool swap, std::int32_t elementWidth, std::int32_t& count) {
    std::int32_t value = 0;
    if (!ReadAligned(stream, &value, 1, 4, swap)) return false;
    if (value < 0 || static_cast<std::int64_t>(value) * elementWidth > RemainingBytes(stream)) return false;
    count = value;
    return true;
}

}  // namespace KWLibBin
