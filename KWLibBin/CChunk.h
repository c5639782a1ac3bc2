// A chunk: a 16-byte header (flags word, size, id, count) and a list of item slots, in one byte order
// of its own. Chunks read and write themselves with 4-byte alignment counted from the stream's
// origin and remember where each item's type code and payload stood, so released items can be read
// again. A chunk with a schema declares members that occupy its first slots; items beyond them (and
// every item of a chunk without a schema) come from the item factory.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

class CItem;
class CItemManager;
class CStream;

class CChunk : public HookAllocated {
public:
    static constexpr std::int32_t kNoPosition = -2;
    // Chunks below the root that a read follows. Real trees are a few levels deep; the limit keeps
    // a file of nothing but nested headers from exhausting the stack.
    static constexpr std::int32_t kMaxNestingDepth = 256;

    explicit CChunk(std::uint32_t chunkId = 0);
    CChunk(const CChunk&) = delete;
    CChunk& operator=(const CChunk&) = delete;

    virtual ~CChunk();
    // Reads one whole chunk at the stream's position; a failed read leaves the chunk cleared.
    virtual bool Read(CStream& stream);
    // Reads again the value of an item that is releasable and not loaded, from its payload
    // position; the stream returns to where it was.
    virtual bool LoadItem(std::int32_t index, CStream& stream);
    virtual void Clear();
    virtual void InheritManager(CChunk* holder);
    // The chunk object for a nested chunk of that id (null when no memory is left).
    virtual CChunk* CreateChunk(std::uint32_t chunkId, bool forReading);
    // Takes the item out of its slot; it is destroyed unless another chunk still declares it.
    virtual void ReleaseItem(std::int32_t index);

    void DeclareItem(CItem* item);
    // Appends an item the chunk then owns (for building chunks to write); false when no memory.
    bool AppendItem(CItem* item);
    std::int32_t GetItemCount() const;

    // The header at the stream's position: byte order from the flags word, then id and count in it.
    // A negative count, one with more items than bytes left, or one that takes the items the
    // headers of the tree being read ask for past the stream's size, fails the header.
    static bool ReadHeader(CStream& stream, std::uint32_t& chunkId, std::uint32_t& flags, std::int32_t& count);
    bool ApplyHeader(std::uint32_t chunkId, std::uint32_t flags, std::int32_t count);
    bool ReadItems(CStream& stream);
    bool ReadItem(CStream& stream, std::int32_t index);
    bool SkipItems(CStream& stream);
    bool SkipItem(CStream& stream, std::int32_t index);
    bool WriteHeader(CStream& stream);
    bool WriteItem(CStream& stream, std::int32_t index);
    bool Write(CStream& stream);
    bool PatchHeader(CStream& stream);
    void EraseItem(std::int32_t index);
    void UnloadItems(bool release);
    // A deep copy (null when no memory is left).
    CChunk* Clone();
    bool IsEqual(const CChunk& other) const;

    std::uint32_t GetId() const { return id; }
    void SetId(std::uint32_t chunkId) { id = chunkId; }
    bool IsBigEndian() const { return bigEndian; }
    void SetBigEndian(bool big) { bigEndian = big; }
    bool HasSchema() const { return hasSchema; }
    std::int32_t GetSlotCount() const { return items.GetLength(); }
    std::int32_t GetDeclaredCount() const { return declaredCount; }
    CItem* GetItem(std::int32_t index) const { return index >= 0 && index < items.GetLength() ? items[index] : nullptr; }
    std::int32_t GetHeaderPosition() const { return headerPosition; }
    std::int32_t GetEndPosition() const { return endPosition; }
    std::int32_t GetTypePosition(std::int32_t index) const {
        return index >= 0 && index < typePositions.GetLength() ? typePositions[index] : kNoPosition;
    }
    std::int32_t GetPayloadPosition(std::int32_t index) const {
        return index >= 0 && index < payloadPositions.GetLength() ? payloadPositions[index] : kNoPosition;
    }

protected:
    bool ReadOrSkipItem(CStream& stream, std::int32_t index, bool skip);
    // Grows the slot lists to n empty slots (never shrinks them).
    void AddEmptySlots(std::int32_t n);
    // Releases every item and leaves no slot.
    void EmptySlots();

    KWList<CItem*> items;
    bool hasSchema = false;
    std::uint32_t id;
    bool bigEndian = false;
    std::int32_t headerPosition = kNoPosition;
    std::int32_t endPosition = kNoPosition;
    KWList<std::int32_t> typePositions;
    KWList<std::int32_t> payloadPositions;
    std::int32_t declaredCount = 0;
    std::int32_t fileItemCount = 0;
};

// A chunk that can belong to an item memory manager. While no manager is attached it behaves as a
// plain chunk.
class CChunkExt : public CChunk {
public:
    explicit CChunkExt(std::uint32_t chunkId = 0) : CChunk(chunkId) {}

    bool Read(CStream& stream) override;
    void InheritManager(CChunk* holder) override;
    CChunk* CreateChunk(std::uint32_t chunkId, bool forReading) override;
    void ReleaseItem(std::int32_t index) override;
    virtual void AttachManager(CItemManager* itemManager);
    virtual void DetachManager();

    CItemManager* GetManager() const { return manager; }

protected:
    CItemManager* manager = nullptr;
};

}  // namespace KWLibBin
