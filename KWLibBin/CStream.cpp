#include "KWLibBin/CStream.h"

#include <algorithm>
#include <cstring>

namespace KWLibBin {

CStream::~CStream() = default;
std::int32_t CStream::Read(void*, std::int32_t) { return 0; }
std::int32_t CStream::Write(const void*, std::int32_t) { return 0; }
bool CStream::Seek(std::int32_t, int) { return false; }
std::int32_t CStream::Tell() { return 0; }
void CStream::Close() {}
bool CStream::IsOpen() { return false; }
void CStream::SetSize(std::int32_t) {}

std::int32_t CStream::GetSize() {
    const std::int32_t old = Tell();
    Seek(0, kSeekEnd);
    const std::int32_t end = Tell();
    Seek(old, kSeekSet);
    return end;
}

bool CStream::CopyFrom(CStream& other) {
    const std::int32_t remembered = other.Tell();
    const std::int32_t total = other.GetSize();
    other.Seek(0, kSeekSet);
    SetSize(total);
    Seek(0, kSeekSet);
    bool ok = true;
    std::uint8_t block[1024];
    for (std::int32_t done = 0; done < total && ok;) {
        const std::int32_t step = std::min<std::int32_t>(1024, total - done);
        ok = other.Read(block, step) == step && Write(block, step) == step;
        done += step;
    }
    other.Seek(remembered, kSeekSet);
    Seek(0, kSeekSet);
    return ok;
}

std::int32_t RemainingBytes(CStream& stream) {
    const std::int64_t left = static_cast<std::int64_t>(stream.GetSize()) - stream.Tell();
    return left > 0 ? static_cast<std::int32_t>(left) : 0;
}

CMemoryStream::~CMemoryStream() {
    if (IsOpen()) Close();
}

bool CMemoryStream::Attach(void* buffer, std::int32_t bytes) {
    start = static_cast<std::uint8_t*>(buffer);
    cursor = start;
    size = bytes;
    return true;
}

std::int32_t CMemoryStream::Available(std::int32_t count) const {
    if (!start || count <= 0) return 0;
    return std::max<std::int32_t>(0, std::min<std::int32_t>(count, static_cast<std::int32_t>(start + size - cursor)));
}

std::int32_t CMemoryStream::Read(void* buffer, std::int32_t count) {
    const std::int32_t n = Available(count);
    if (n > 0) std::memcpy(buffer, cursor, static_cast<std::size_t>(n));
    cursor += n;
    return n;
}

std::int32_t CMemoryStream::Write(const void* buffer, std::int32_t count) {
    const std::int32_t n = Available(count);
    if (n > 0) std::memcpy(cursor, buffer, static_cast<std::size_t>(n));
    cursor += n;
    return n;
}

bool CMemoryStream::Seek(std::int32_t offset, int origin) {
    std::int64_t base;
    switch (origin) {
        case kSeekSet: base = 0; break;
        case kSeekCurrent: base = cursor - start; break;
        case kSeekEnd: base = size; break;
        default: return false;
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > size) return false;
    cursor = start + target;
    return true;
}

std::int32_t CMemoryStream::Tell() { return static_cast<std::int32_t>(cursor - start); }

void CMemoryStream::Close() {
    start = nullptr;
    cursor = nullptr;
    size = 0;
}

bool CMemoryStream::IsOpen() { return start != nullptr; }

void CMemoryStream::SetSize(std::int32_t newSize) {
    if (newSize < 0 || newSize > size) return;
    size = newSize;
    if (cursor > start + size) cursor = start + size;
}

}  // namespace KWLibBin
