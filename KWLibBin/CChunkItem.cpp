/*
 * Reads, writes, copies and compares items whose payload is nested chunks, either a single chunk
 * or a counted array. Both kinds read through TakeNestedChunk, which parses a header, lets the
 * holder build a chunk for its id and hands that chunk to the item before its contents are read or
 * skipped. The items hold their chunks by raw owning pointers, so replacing a chunk, resetting the
 * item or destroying it deletes what it held.
 */
#include "KWLibBin/CChunkItem.h"

#include "KWLibBin/CChunk.h"
#include "KWLibBin/CStream.h"
#include "KWLibBin/ElementTransfer.h"

namespace KWLibBin {

namespace CChunkItemDetail {
// Reads a nested chunk's header and lets the holder create the chunk object for its id, which the
// item must accept; the item takes the chunk through place, and the chunk is set up from the
// header. Null when the header is bad, no memory is left or the item refuses the chunk.
template <class Item, class Place>
CChunk* TakeNestedChunk(const Item& item, CStream& stream, CChunk* holder, Place place) {
    std::uint32_t chunkId = 0, flags = 0;
    std::int32_t count = 0;
    if (!CChunk::ReadHeader(stream, chunkId, flags, count)) return nullptr;
    // The holder decides which class stands for the id; with no holder a plain CChunk takes its
    // place.
    CChunk* nested = holder ? holder->CreateChunk(chunkId, true) : new CChunk(chunkId);
    if (!nested) return nullptr;
    // No item owns the chunk until place runs, so a refused one has to be deleted here.
    if (!item.AcceptsChunk(nested)) {
        delete nested;
        return nullptr;
    }
    // The item becomes the owner before anything is read into the chunk, so a later failure needs
    // no cleanup by the caller: the chunk goes when the item is reset or destroyed.
    place(nested);
    nested->InheritManager(holder);
    nested->ApplyHeader(chunkId, flags, count);
    return nested;
}
}  // namespace CChunkItemDetail

CChunkItem::~CChunkItem() { delete chunk; }

// Makes a deep copy. A source of another class or without a chunk leaves this item empty, and so
// does a Clone that finds no memory. The source must be a different item, because Reset deletes
// this item's chunk first.
void CChunkItem::CopyFrom(const CItem& other) {
    Reset(false);
    CItem::CopyFrom(other);
    const CChunkItem* source = dynamic_cast<const CChunkItem*>(&other);
    if (source && source->chunk) SetChunk(source->chunk->Clone());
}

// Releases the values inside the nested chunk but keeps the chunk object; with release false
// nothing happens.
void CChunkItem::Unload(bool release) {
    if (release && chunk) chunk->UnloadItems(true);
}

bool CChunkItem::IsEqual(const CItem& other) const {
    if (other.GetType() != GetType()) return false;
    const CChunkItem* that = dynamic_cast<const CChunkItem*>(&other);
    if (!that) return false;
    // Two empty items are equal; an empty one and a filled one are not.
    if (!chunk || !that->chunk) return chunk == that->chunk;
    return chunk->IsEqual(*that->chunk);
}

bool CChunkItem::AcceptsChunk(const CChunk*) const { return true; }

bool CChunkItem::ReadNested(CStream& stream, CChunk* holder, bool skip) {
    CChunk* nested = CChunkItemDetail::TakeNestedChunk(*this, stream, holder, [this](CChunk* c) { SetChunk(c); });
    if (!nested) return false;
    return skip ? nested->SkipItems(stream) : nested->ReadItems(stream);
}

// The swap flag is not passed on, because a nested header states its own byte order.
bool CChunkItem::Read(CStream& stream, CChunk* holder, bool) { return ReadNested(stream, holder, false); }
bool CChunkItem::Skip(CStream& stream, CChunk* holder, bool) { return ReadNested(stream, holder, true); }
bool CChunkItem::WriteHead(CStream& stream, bool) { return WriteTypeCode(stream); }
bool CChunkItem::Write(CStream& stream, bool) { return chunk && chunk->Write(stream); }

void CChunkItem::Reset(bool release) {
    delete chunk;
    chunk = nullptr;
    CItem::Reset(release);
}

// Deletes the chunk held so far, so nested must not be that same chunk. Null leaves the item
// empty.
void CChunkItem::SetChunk(CChunk* nested) {
    Reset(false);
    chunk = nested;
}

CChunkArrayItem::~CChunkArrayItem() {
    for (std::int32_t i = chunks.GetLength() - 1; i >= 0; --i) delete chunks[i];
}

// The caller keeps index within the existing places, which are 0 to 2 after ResetCount(3).
void CChunkArrayItem::SetChunkAt(std::int32_t index, CChunk* nested) {
    delete chunks[index];
    chunks[index] = nested;
}

// Reset comes first because the list holds the owning pointers; the old chunks must be deleted
// before it is resized.
void CChunkArrayItem::ResetCount(std::int32_t n) {
    Reset(false);
    chunks.Resize(n, nullptr);
}

void CChunkArrayItem::CopyFrom(const CItem& other) {
    Reset(false);
    CItem::CopyFrom(other);
    const CChunkArrayItem* source = dynamic_cast<const CChunkArrayItem*>(&other);
    if (!source) return;
    // Clones keep their index, so an empty place in the source is an empty place here.
    chunks.Resize(source->chunks.GetLength(), nullptr);
    for (std::int32_t i = chunks.GetLength() - 1; i >= 0; --i)
        chunks[i] = source->chunks[i] ? source->chunks[i]->Clone() : nullptr;
}

void CChunkArrayItem::Unload(bool release) {
    if (!release) return;
    for (std::int32_t i = chunks.GetLength() - 1; i >= 0; --i)
        if (chunks[i]) chunks[i]->UnloadItems(true);
}

bool CChunkArrayItem::IsEqual(const CItem& other) const {
    if (other.GetType() != GetType()) return false;
    const CChunkArrayItem* that = dynamic_cast<const CChunkArrayItem*>(&other);
    if (!that || that->chunks.GetLength() != chunks.GetLength()) return false;
    for (std::int32_t i = chunks.GetLength() - 1; i >= 0; --i) {
        const CChunk* a = chunks[i];
        const CChunk* b = that->chunks[i];
        if (!a || !b) {
            if (a != b) return false;
            continue;
        }
        if (!a->IsEqual(*b)) return false;
    }
    return true;
}

bool CChunkArrayItem::AcceptsChunk(const CChunk*) const { return true; }

bool CChunkArrayItem::ReadChunks(CStream& stream, CChunk* holder, bool swap, bool skip) {
    Reset(false);
    std::int32_t n = 0;
    // Every nested chunk takes at least its 16-byte header.
    if (!ReadCount(stream, swap, 16, n)) return false;
    // Places start out null, so if the header of child 2 of 5 is bad, the item holds children 0
    // and 1, places 2 to 4 are null, and it can still be reset or destroyed.
    ResetCount(n);
    bool all = true;
    for (std::int32_t i = 0; i < n; ++i) {
        CChunk* nested =
            CChunkItemDetail::TakeNestedChunk(*this, stream, holder, [this, i](CChunk* c) { SetChunkAt(i, c); });
        // Without a valid header there is no telling where the next child starts, so the loop ends
        // here.
        if (!nested) return false;
        // A child whose items fail does not stop the others.
        if (!(skip ? nested->SkipItems(stream) : nested->ReadItems(stream))) all = false;
    }
    return all;
}

bool CChunkArrayItem::Read(CStream& stream, CChunk* holder, bool swap) { return ReadChunks(stream, holder, swap, false); }
bool CChunkArrayItem::Skip(CStream& stream, CChunk* holder, bool swap) { return ReadChunks(stream, holder, swap, true); }

bool CChunkArrayItem::WriteHead(CStream& stream, bool swap) {
    const std::int32_t n = chunks.GetLength();
    return WriteTypeCode(stream) && WriteAligned(stream, &n, 1, 4, swap);
}

// An empty place fails the write, by which time the count and the chunks before it have already
// gone to the stream.
bool CChunkArrayItem::Write(CStream& stream, bool swap) {
    const std::int32_t n = chunks.GetLength();
    if (!WriteAligned(stream, &n, 1, 4, swap)) return false;
    for (std::int32_t i = 0; i < n; ++i)
        if (!chunks[i] || !chunks[i]->Write(stream)) return false;
    return true;
}

void CChunkArrayItem::Reset(bool release) {
    for (std::int32_t i = chunks.GetLength() - 1; i >= 0; --i) delete chunks[i];
    chunks.Resize(0, nullptr);
    CItem::Reset(release);
}

}  // namespace KWLibBin
