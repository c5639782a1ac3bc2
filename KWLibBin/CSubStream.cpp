#include "KWLibBin/CSubStream.h"

#include <algorithm>

namespace KWLibBin {

CSubStream::CSubStream(CSubStreamManager* manager, CStream* stream, std::int32_t start, std::int32_t size)
    : regions(manager), backing(stream), base(start), dataEnd(start), position(start), capacityEnd(start + size) {}

CSubStream::~CSubStream() = default;

std::int32_t CSubStream::Read(void* buffer, std::int32_t count) {
    const std::int32_t available = std::min(count, dataEnd - position);
    if (!backing || available <= 0) return 0;
    const std::int32_t kept = backing->Tell();
    std::int32_t got = 0;
    if (backing->Seek(position, kSeekSet)) got = backing->Read(buffer, available);
    backing->Seek(kept, kSeekSet);
    position += got;
    return got;
}

bool CSubStream::Grow(std::int32_t needed) {
    if (!regions) return false;
    std::int32_t newBase = 0, newDataEnd = 0, newCapacityEnd = 0;
    // The copy comes up short whenever the old region was not written to its end (the file ends
    // before it); the bytes that were written have moved all the same.
    regions->Relocate(base, capacityEnd, needed, newBase, newDataEnd, newCapacityEnd);
    position = newBase + (position - base);
    dataEnd = newBase + (dataEnd - base);
    base = newBase;
    capacityEnd = newCapacityEnd;
    return true;
}

std::int32_t CSubStream::Write(const void* buffer, std::int32_t count) {
    if (!backing || count <= 0) return 0;
    if (static_cast<std::int64_t>(position) + count > capacityEnd) {
        if (regions) {
            if (!Grow(position + count - base)) return 0;
        } else {
            count = std::max(0, capacityEnd - position);
        }
    }
    const std::int32_t kept = backing->Tell();
    std::int32_t written = 0;
    if (backing->Seek(position, kSeekSet)) written = backing->Write(buffer, count);
    backing->Seek(kept, kSeekSet);
    position += written;
    dataEnd = std::max(dataEnd, position);
    return written;
}

bool CSubStream::Seek(std::int32_t offset, int origin) {
    switch (origin) {
        case kSeekSet: position = base + offset; return true;
        case kSeekCurrent: position += offset; return true;
        case kSeekEnd: position = dataEnd + offset; return true;
        default: return false;
    }
}

void CSubStream::Close() {
    if (regions)
        regions->Free(this, base, capacityEnd);
    else
        delete this;
}

void CSubStream::SetSize(std::int32_t size) {
    if (size < 0) return;
    if (static_cast<std::int64_t>(base) + size > capacityEnd && !Grow(size)) return;
    dataEnd = base + size;
    position = std::min(position, dataEnd);
}

CSubStreamManager::~CSubStreamManager() {
    for (std::int32_t i = subStreams.GetLength() - 1; i >= 0; --i) delete subStreams[i];
}

void CSubStreamManager::SetBackingStream(CStream* stream) {
    backing = stream;
    end = 0;
}

std::int32_t CSubStreamManager::AllocateRegion(std::int32_t size) {
    for (std::int32_t i = 0; i < freeStarts.GetLength(); ++i) {
        if (freeEnds[i] - freeStarts[i] < size) continue;
        const std::int32_t start = freeStarts[i];
        if (freeEnds[i] - start == size) {
            freeStarts.RemoveAt(i);
            freeEnds.RemoveAt(i);
        } else {
            freeStarts[i] = start + size;
        }
        return start;
    }
    const std::int32_t start = end;
    end += size + 1;
    return start;
}

CSubStream* CSubStreamManager::Allocate(std::int32_t size) {
    if (size < 0) return nullptr;
    CSubStream* subStream = new CSubStream(this, backing, 0, 0);
    if (!subStream) return nullptr;
    try {
        subStreams.Append(subStream);
    } catch (...) {
        delete subStream;
        return nullptr;
    }
    const std::int32_t start = AllocateRegion(size);
    subStream->base = subStream->position = subStream->dataEnd = start;
    subStream->capacityEnd = start + size;
    return subStream;
}

void CSubStreamManager::Free(CSubStream* subStream, std::int32_t start, std::int32_t capacityEnd) {
    for (std::int32_t i = subStreams.GetLength() - 1; i >= 0; --i)
        if (subStreams[i] == subStream) subStreams.RemoveAt(i);
    delete subStream;
    try {
        freeStarts.Append(start);
        freeEnds.Append(capacityEnd);
    } catch (...) {
        // Out of memory for the list: the region is simply not reused.
        if (freeStarts.GetLength() > freeEnds.GetLength()) freeStarts.RemoveAt(freeStarts.GetLength() - 1);
    }
}

bool CSubStreamManager::Relocate(std::int32_t oldBase, std::int32_t oldCapacityEnd, std::int32_t needed,
                                 std::int32_t& newBase, std::int32_t& newDataEnd, std::int32_t& newCapacityEnd) {
    if (!backing || needed < 0) return false;
    const std::int32_t start = AllocateRegion(needed);
    newBase = start;
    newDataEnd = newCapacityEnd = start + needed;
    const std::int32_t kept = backing->Tell();
    const std::int32_t total = oldCapacityEnd - oldBase;
    std::uint8_t block[1024];
    std::int32_t copied = 0;
    while (copied < total) {
        const std::int32_t step = std::min<std::int32_t>(1024, total - copied);
        // A region the file does not yet cover in full reads short: what was read still moves.
        const std::int32_t got = backing->Seek(oldBase + copied, CStream::kSeekSet) ? backing->Read(block, step) : 0;
        if (got <= 0 || !backing->Seek(start + copied, CStream::kSeekSet) || backing->Write(block, got) != got) break;
        copied += got;
        if (got < step) break;
    }
    backing->Seek(kept, CStream::kSeekSet);
    return copied == total;
}

}  // namespace KWLibBin
