// The items that carry nested chunks: one chunk (type 1) or a counted array of chunks (types 2 to
// 4, which share one payload). They own what they hold and are never released.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"
#include "KWLibBin/CItem.h"

namespace KWLibBin {

class CChunkItem : public CItem {
public:
    ~CChunkItem() override;
    std::int32_t GetDataSize() const override { return 0; }
    bool IsReleasable() const override { return false; }
    void CopyFrom(const CItem& other) override;
    void Unload(bool release) override;
    bool IsEqual(const CItem& other) const override;
    bool Read(CStream& stream, CChunk* holder, bool swap) override;
    bool Skip(CStream& stream, CChunk* holder, bool swap) override;
    bool WriteHead(CStream& stream, bool swap) override;
    bool Write(CStream& stream, bool swap) override;
    void Reset(bool release) override;
    bool IsChunk() const override { return true; }
    // Resets the item, which then owns the given chunk.
    virtual void SetChunk(CChunk* nested);
    // Typed members of a schema accept only chunks of their declared class.
    virtual bool AcceptsChunk(const CChunk* nested) const;

    CChunk* GetChunk() const { return chunk; }

protected:
    bool ReadNested(CStream& stream, CChunk* holder, bool skip);

    CChunk* chunk = nullptr;
};

class CChunkArrayItem : public CItem {
public:
    ~CChunkArrayItem() override;
    std::int32_t GetDataSize() const override { return 0; }
    bool IsReleasable() const override { return false; }
    void CopyFrom(const CItem& other) override;
    void Unload(bool release) override;
    bool IsEqual(const CItem& other) const override;
    bool Read(CStream& stream, CChunk* holder, bool swap) override;
    bool Skip(CStream& stream, CChunk* holder, bool swap) override;
    bool WriteHead(CStream& stream, bool swap) override;
    bool Write(CStream& stream, bool swap) override;
    void Reset(bool release) override;
    bool IsChunk() const override { return true; }
    virtual bool AcceptsChunk(const CChunk* nested) const;

    std::int32_t GetCount() const { return chunks.GetLength(); }
    CChunk* GetChunkAt(std::int32_t index) const { return chunks[index]; }
    // Deletes the chunk in that place and stores the new one.
    void SetChunkAt(std::int32_t index, CChunk* nested);
    // Resets the item to n empty places.
    void ResetCount(std::int32_t n);

protected:
    bool ReadChunks(CStream& stream, CChunk* holder, bool swap, bool skip);

    KWList<CChunk*> chunks;
};

class CL_ITEM_CHUNK : public CItemKind<CL_ITEM_CHUNK, CChunkItem, 0x01> {};
class CL_ITEM_CHUNK_ARRAY_FIXED : public CItemKind<CL_ITEM_CHUNK_ARRAY_FIXED, CChunkArrayItem, 0x02> {};
class CL_ITEM_CHUNK_ARRAY_VARIABLE : public CItemKind<CL_ITEM_CHUNK_ARRAY_VARIABLE, CChunkArrayItem, 0x03> {};
class CL_ITEM_ANYCHUNK : public CItemKind<CL_ITEM_ANYCHUNK, CChunkArrayItem, 0x04> {};

}  // namespace KWLibBin
