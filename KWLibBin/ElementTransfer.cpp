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

void SwapElements(void* elements, std::int32_t count, int width) {
    if (width <= 1) return;
    std::uint8_t* p = static_cast<std::uint8_t*>(elements);
    for (std::int32_t i = 0; i < count; ++i, p += width) std::reverse(p, p + width);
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
    std::uint8_t* temporary = AllocateBlock<std::uint8_t>(static_cast<std::int32_t>(bytes));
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
