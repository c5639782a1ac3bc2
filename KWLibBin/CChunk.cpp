#include "KWLibBin/CChunk.h"

#include "KWLibBin/CItem.h"
#include "KWLibBin/CItemManager.h"
#include "KWLibBin/CStream.h"
#include "KWLibBin/ElementTransfer.h"
#include "KWLibBin/ItemFactory.h"

namespace KWLibBin {

namespace CChunkDetail {
// Chunks whose items are being read or skipped on this thread, the root included.
thread_local std::int32_t t_readDepth = 0;
// Item slots that the headers of the tree being read have asked for. Every item takes at least its
// type code byte, so no tree needs more slots than its stream has bytes; without this bound, nested
// or sibling headers could each claim every byte left and a small file could demand gigabytes.
thread_local std::int64_t t_claimedSlots = 0;

class ReadDepthGuard {
public:
    ReadDepthGuard() { ++t_readDepth; }
    ~ReadDepthGuard() { --t_readDepth; }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
    bool TooDeep() const { return t_readDepth > CChunk::kMaxNestingDepth + 1; }
};
}  // namespace CChunkDetail

CChunk::CChunk(std::uint32_t chunkId) : id(chunkId) {}

CChunk::~CChunk() {
    // Declared members are fields of the schema class, already destroyed here: only the items
    // beyond them belong to the chunk.
    const std::int32_t first = hasSchema ? declaredCount : 0;
    for (std::int32_t i = items.GetLength() - 1; i >= first; --i) CChunk::ReleaseItem(i);
    items.Release();
    typePositions.Release();
    payloadPositions.Release();
}

void CChunk::AddEmptySlots(std::int32_t n) {
    if (n <= items.GetLength()) return;
    items.Resize(n, nullptr);
    typePositions.Resize(n, kNoPosition);
    payloadPositions.Resize(n, kNoPosition);
}

void CChunk::EmptySlots() {
    for (std::int32_t i = items.GetLength() - 1; i >= 0; --i) ReleaseItem(i);
    items.Resize(0, nullptr);
    typePositions.Resize(0, kNoPosition);
    payloadPositions.Resize(0, kNoPosition);
}

void CChunk::DeclareItem(CItem* item) {
    items.Append(item);
    typePositions.Append(kNoPosition);
    payloadPositions.Append(kNoPosition);
    ++item->refCount;
    ++declaredCount;
}

bool CChunk::AppendItem(CItem* item) {
    try {
        const std::int32_t n = items.GetLength();
        AddEmptySlots(n + 1);
        items[n] = item;
        return true;
    } catch (...) {
        return false;
    }
}

std::int32_t CChunk::GetItemCount() const { return hasSchema ? fileItemCount : items.GetLength(); }

void CChunk::ReleaseItem(std::int32_t index) {
    if (index < 0 || index >= items.GetLength()) return;
    CItem* item = items[index];
    items[index] = nullptr;
    if (item && --item->refCount <= 0) delete item;
}

void CChunk::EraseItem(std::int32_t index) {
    if (index < 0 || index >= items.GetLength()) return;
    ReleaseItem(index);
    items.RemoveAt(index);
    typePositions.RemoveAt(index);
    payloadPositions.RemoveAt(index);
}

void CChunk::Clear() {
    if (hasSchema) {
        for (std::int32_t i = items.GetLength() - 1; i >= declaredCount; --i) EraseItem(i);
        for (std::int32_t i = declaredCount - 1; i >= 0; --i)
            if (items[i]) items[i]->Reset(false);
    } else {
        EmptySlots();
    }
    headerPosition = kNoPosition;
    endPosition = kNoPosition;
    id = 0;
    bigEndian = false;
}

void CChunk::InheritManager(CChunk*) {}

CChunk* CChunk::CreateChunk(std::uint32_t chunkId, bool) { return new CChunk(chunkId); }

bool CChunk::ReadHeader(CStream& stream, std::uint32_t& chunkId, std::uint32_t& flags, std::int32_t& count) {
    std::uint32_t flagsWord = 0;
    std::uint32_t words[3] = {};
    if (!ReadAligned(stream, &flagsWord, 1, 4, true)) return false;
    const bool big = (flagsWord & 1) != 0;
    if (!ReadAligned(stream, words, 3, 4, big)) return false;
    const std::int32_t itemCount = static_cast<std::int32_t>(words[2]);
    // Every item takes at least its type code byte; a root header starts a new tree.
    if (itemCount < 0 || itemCount > RemainingBytes(stream)) return false;
    if (CChunkDetail::t_readDepth == 0) CChunkDetail::t_claimedSlots = 0;
    const std::int64_t claimed = CChunkDetail::t_claimedSlots + itemCount;
    if (claimed > stream.GetSize()) return false;
    CChunkDetail::t_claimedSlots = claimed;
    flags = flagsWord;
    chunkId = words[1];
    count = itemCount;
    return true;
}

bool CChunk::ApplyHeader(std::uint32_t chunkId, std::uint32_t flags, std::int32_t count) {
    if (hasSchema) {
        Clear();
        fileItemCount = count;
    } else {
        EmptySlots();
    }
    AddEmptySlots(count);
    id = chunkId;
    bigEndian = (flags & 1) != 0;
    return true;
}

bool CChunk::Read(CStream& stream) {
    Clear();
    bool ok;
    try {
        std::uint32_t chunkId = 0, flags = 0;
        std::int32_t count = 0;
        ok = ReadHeader(stream, chunkId, flags, count) && ApplyHeader(chunkId, flags, count) && ReadItems(stream);
    } catch (...) {
        ok = false;
    }
    if (!ok) Clear();
    return ok;
}

bool CChunk::ReadItems(CStream& stream) {
    const CChunkDetail::ReadDepthGuard depth;
    if (depth.TooDeep()) return false;
    const std::int32_t n = hasSchema ? fileItemCount : items.GetLength();
    for (std::int32_t i = 0; i < n; ++i)
        if (!ReadItem(stream, i)) return false;
    return true;
}

bool CChunk::SkipItems(CStream& stream) {
    const CChunkDetail::ReadDepthGuard depth;
    if (depth.TooDeep()) return false;
    const std::int32_t n = hasSchema ? fileItemCount : items.GetLength();
    for (std::int32_t i = 0; i < n; ++i)
        if (!SkipItem(stream, i)) return false;
    return true;
}

bool CChunk::ReadItem(CStream& stream, std::int32_t index) { return ReadOrSkipItem(stream, index, false); }
bool CChunk::SkipItem(CStream& stream, std::int32_t index) { return ReadOrSkipItem(stream, index, true); }

bool CChunk::ReadOrSkipItem(CStream& stream, std::int32_t index, bool skip) {
    if (index < 0 || index >= items.GetLength()) return false;
    if (!hasSchema) ReleaseItem(index);
    if (!skip && items[index]) items[index]->Touch();
    typePositions[index] = stream.Tell();
    std::uint8_t code = 0;
    if (stream.Read(&code, 1) != 1) return false;
    payloadPositions[index] = stream.Tell();
    if (!hasSchema || index >= declaredCount) {
        // Items beyond the members are known only to the factory, which a skip does not use in a
        // chunk with a schema.
        if (skip && hasSchema) return false;
        ReleaseItem(index);
        items[index] = CreateItem(code);
    }
    CItem* item = items[index];
    if (!item) return false;
    try {
        return skip ? item->Skip(stream, this, bigEndian) : item->Read(stream, this, bigEndian);
    } catch (...) {
        return false;
    }
}

bool CChunk::LoadItem(std::int32_t index, CStream& stream) {
    CItem* item = GetItem(index);
    if (!item || !item->IsReleasable() || item->IsLoaded()) return true;
    if (payloadPositions[index] == kNoPosition) {
        // Nothing to read it from: an empty value keeps the item usable.
        item->Clear();
        return true;
    }
    const std::int32_t here = stream.Tell();
    bool ok = stream.Seek(payloadPositions[index], CStream::kSeekSet);
    try {
        ok = ok && item->Read(stream, this, bigEndian);
    } catch (...) {
        ok = false;
    }
    return stream.Seek(here, CStream::kSeekSet) && ok;
}

bool CChunk::WriteHeader(CStream& stream) {
    if (!AlignStream(stream, 4)) return false;
    headerPosition = stream.Tell();
    const std::uint32_t flags = bigEndian ? 1u : 0u;
    const std::uint32_t words[3] = {
        endPosition != kNoPosition ? static_cast<std::uint32_t>(endPosition - headerPosition - 8) : 0u, id,
        static_cast<std::uint32_t>(items.GetLength())};
    if (!WriteAligned(stream, &flags, 1, 4, true) || !WriteAligned(stream, words, 3, 4, bigEndian)) return false;
    if (endPosition == kNoPosition || endPosition < stream.Tell()) endPosition = stream.Tell();
    return true;
}

bool CChunk::WriteItem(CStream& stream, std::int32_t index) {
    CItem* item = GetItem(index);
    return item && item->WriteWithType(stream, bigEndian);
}

bool CChunk::Write(CStream& stream) {
    endPosition = kNoPosition;
    if (!WriteHeader(stream)) return false;
    for (std::int32_t i = 0; i < items.GetLength(); ++i) {
        typePositions[i] = stream.Tell();
        if (!WriteItem(stream, i)) return false;
        if (stream.Tell() > endPosition) endPosition = stream.Tell();
    }
    return PatchHeader(stream);
}

bool CChunk::PatchHeader(CStream& stream) {
    const std::int32_t here = stream.Tell();
    return stream.Seek(headerPosition, CStream::kSeekSet) && WriteHeader(stream) &&
           stream.Seek(here, CStream::kSeekSet);
}

void CChunk::UnloadItems(bool release) {
    for (std::int32_t i = items.GetLength() - 1; i >= 0; --i)
        if (items[i]) items[i]->Unload(release);
}

CChunk* CChunk::Clone() {
    CChunk* copy = CreateChunk(id, false);
    if (!copy) return nullptr;
    try {
        copy->id = id;
        copy->bigEndian = bigEndian;
        copy->headerPosition = headerPosition;
        copy->endPosition = endPosition;
        std::int32_t first = 0;
        if (hasSchema && copy->hasSchema) {
            for (; first < declaredCount && first < copy->declaredCount; ++first)
                if (items[first] && copy->items[first]) copy->items[first]->CopyFrom(*items[first]);
        }
        for (std::int32_t i = first; i < items.GetLength(); ++i) {
            CItem* item = items[i] ? items[i]->Clone() : nullptr;
            if (items[i] && !item) throw std::bad_alloc();
            if (!copy->AppendItem(item)) {
                delete item;
                throw std::bad_alloc();
            }
        }
        copy->typePositions.CopyFrom(typePositions);
        copy->payloadPositions.CopyFrom(payloadPositions);
    } catch (...) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool CChunk::IsEqual(const CChunk& other) const {
    if (id != other.id || items.GetLength() != other.items.GetLength()) return false;
    for (std::int32_t i = 0; i < items.GetLength(); ++i) {
        const CItem* a = items[i];
        const CItem* b = other.items[i];
        if (!a || !b) {
            if (a != b) return false;
            continue;
        }
        if (!a->IsEqual(*b)) return false;
    }
    return true;
}

bool CChunkExt::Read(CStream& stream) {
    if (manager) manager->SetSourceStream(&stream);
    return CChunk::Read(stream);
}

void CChunkExt::InheritManager(CChunk* holder) {
    if (!holder) return;
    CChunkExt* ext = dynamic_cast<CChunkExt*>(holder);
    if (ext && ext->manager)
        AttachManager(ext->manager);
    else
        DetachManager();
}

CChunk* CChunkExt::CreateChunk(std::uint32_t chunkId, bool) { return new CChunkExt(chunkId); }

void CChunkExt::ReleaseItem(std::int32_t index) {
    // The member leaves the manager while it surely exists: the release below may destroy it.
    CItem* item = GetItem(index);
    if (item && manager && index < declaredCount) manager->Unregister(item);
    CChunk::ReleaseItem(index);
}

void CChunkExt::AttachManager(CItemManager* itemManager) { manager = itemManager; }

void CChunkExt::DetachManager() {
    manager = nullptr;
    Clear();
}

}  // namespace KWLibBin
