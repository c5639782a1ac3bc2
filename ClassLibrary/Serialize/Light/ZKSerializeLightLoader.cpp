#include "ClassLibrary/Serialize/Light/ZKSerializeLightLoader.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightPointer.h"

namespace ZKSL {

namespace ZKSerializeLightLoaderDetail {

// Reads until size bytes arrived; false when the source ends or fails first.
inline bool ReadFully(ZKIO::ZKInputStream* source, void* buffer, zk_uint32 size) {
    zk_uint8* out = static_cast<zk_uint8*>(buffer);
    zk_uint32 done = 0;
    while (done < size) {
        const zk_int32 count = source->Read(out + done, size - done);
        if (count <= 0) return false;
        done += static_cast<zk_uint32>(count);
    }
    return true;
}

// A block that goes back to its heap unless it is released to the caller.
class OwnedBlock {
public:
    OwnedBlock(ZKKR::ZKAllocator* heap, zk_uint32 size, zk_uint32 alignment)
        : m_heap(heap), m_data(static_cast<zk_uint8*>(heap->AllocateAligned(size == 0 ? 1 : size, alignment))) {}
    explicit OwnedBlock(ZKKR::ZKAllocator* heap) : m_heap(heap), m_data(nullptr) {}
    ~OwnedBlock() {
        if (m_data != nullptr) m_heap->Free(m_data);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;

    zk_uint8* Get() const { return m_data; }
    zk_uint8* Release() {
        zk_uint8* data = m_data;
        m_data = nullptr;
        return data;
    }
    // Frees what this holds and takes the other's block (both on the same heap).
    void Take(OwnedBlock& other) {
        if (m_data != nullptr) m_heap->Free(m_data);
        m_data = other.Release();
    }

private:
    ZKKR::ZKAllocator* m_heap;
    zk_uint8* m_data;
};

// Declared sizes up to this are allocated whole before the read. A larger one is read in steps
// that at most double what has arrived, so a file that claims more than it holds ends after
// asking for no more than twice what it held (a stream cannot always tell its length: a
// decompressor knows only the compressed bytes left).
constexpr zk_uint32 kWholeReadLimit = 1u << 20;

// Reads size bytes from the source into one block of the heap; the block is the caller's on
// true. False when the source ends first or the heap has no room.
inline bool ReadDeclaredBlock(ZKIO::ZKInputStream* source, zk_uint32 size, OwnedBlock& block, ZKKR::ZKAllocator* heap,
                              zk_uint32 alignment) {
    zk_uint32 done = size < kWholeReadLimit ? size : kWholeReadLimit;
    {
        OwnedBlock first(heap, done, alignment);
        if (first.Get() == nullptr || !ReadFully(source, first.Get(), done)) return false;
        block.Take(first);
    }
    while (done < size) {
        const zk_uint32 room = size - done > done ? 2 * done : size;
        OwnedBlock next(heap, room, alignment);
        if (next.Get() == nullptr) return false;
        std::memcpy(next.Get(), block.Get(), done);
        if (!ReadFully(source, next.Get() + done, room - done)) return false;
        block.Take(next);
        done = room;
    }
    return true;
}

enum class FieldPass {
    kSwap,   // byte order of a file of the other order, on the file's block
    kCheck,  // every pointer slot names a place in the block (as read, or as converted)
    kRemap,  // pointer slots of the converted block moved to the new places of their targets
             // (then checked as kCheck)
    kNullAdded,  // pointer slots of the converted block that the file did not fill made null
};

// Nested structures deeper than this are not followed (a descriptor that nests itself).
constexpr int kMaxNestingDepth = 32;

// One load: the file's type table read from the extended header, matched with the registered
// types, and the passes over the data block.
class LoadContext {
public:
    LoadContext(const ZKSerializeLightArchiver& archiver, zk_uint32 rootIndex)
        : m_archiver(archiver),
          m_rootIndex(rootIndex),
          m_oldRuns(archiver.GetHeap()),
          m_newRuns(archiver.GetHeap()) {}

    // Reads the type table and checks that every run, region and the root fit the data block.
    bool Prepare(const zk_uint32* words, zk_uint32 typeCount, zk_uint32 dataSize) {
        m_words = words;
        m_typeCount = typeCount;
        m_dataSize = dataSize;
        m_compared = typeCount < m_archiver.GetTypeCount() ? typeCount : m_archiver.GetTypeCount();
        if (typeCount == 0 || FileCount(0) == 0) return false;
        if (!m_oldRuns.TryResizeElements(m_compared)) return false;
        zk_uint64 position = 0;
        for (zk_uint32 k = 0; k < typeCount; ++k) {
            const zk_uint32 size = FileSize(k);
            const zk_uint32 count = FileCount(k);
            if (size == 0 && count != 0) return false;
            if (k < m_compared) {
                position = AlignUp(0, position, Registered(k).alignment);
                m_oldRuns[k] = static_cast<zk_uint32>(position);
            }
            position += static_cast<zk_uint64>(size) * count;
            if (position > dataSize) return false;
            if (k + 1 == m_compared) m_comparedEnd = static_cast<zk_uint32>(position);
        }
        m_pointerRegion = AlignUp(0, position, 4);
        if (m_pointerRegion + static_cast<zk_uint64>(RegionCount(0)) * 4 > dataSize) return false;
        for (zk_uint32 i = 0; i < 4; ++i) {
            if (RegionOffset(i) + static_cast<zk_uint64>(RegionCount(i)) * kRegionElementSizes[i] > dataSize) {
                return false;
            }
        }
        return true;
    }

    // Swaps every registered field of every instance, then the four regions, in place.
    void SwapByteOrder(zk_uint8* block) {
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            for (zk_uint32 i = 0; i < FileCount(k); ++i) {
                VisitFields(FieldPass::kSwap, block, m_oldRuns[k] + i * FileSize(k), FileSize(k), Registered(k), 0);
            }
        }
        for (zk_uint32 i = 0; i < 4; ++i) SwapPrimitives(block + RegionOffset(i), kRegionElementSizes[i], RegionCount(i));
    }

    // Same version: the block is used as read; every pointer slot must name a place inside it.
    // The program reads each structure at its registered size, so a file of this version whose
    // instances have another size would leave slots unchecked: it is refused.
    bool CheckPointers(zk_uint8* block) {
        m_limitForCheck = m_dataSize;
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            if (FileCount(k) != 0 && FileSize(k) != Registered(k).size) return false;
        }
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            for (zk_uint32 i = 0; i < FileCount(k); ++i) {
                if (!VisitFields(FieldPass::kCheck, block, m_oldRuns[k] + i * FileSize(k), FileSize(k), Registered(k), 0)) {
                    return false;
                }
            }
        }
        for (zk_uint32 i = 0; i < RegionCount(0); ++i) {
            if (!CheckSlot(block + m_pointerRegion + 4 * i)) return false;
        }
        return true;
    }

    // Other version: lays the instances out at their registered sizes and answers the new size,
    // 0 when it does not fit 32 bits.
    zk_uint32 PlanConversion() {
        if (!m_newRuns.TryResizeElements(m_compared)) return 0;
        zk_uint64 position = 0;
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            position = AlignUp(0, position, Registered(k).alignment);
            m_newRuns[k] = static_cast<zk_uint32>(position);
            position += static_cast<zk_uint64>(Registered(k).size) * FileCount(k);
            if (position > 0xFFFFFFF0u) return 0;
        }
        m_newComparedEnd = static_cast<zk_uint32>(position);
        const zk_uint64 size = position + (m_dataSize - m_comparedEnd);
        if (size > 0xFFFFFFF0u || size < Registered(0).size) return 0;
        m_newSize = static_cast<zk_uint32>(size);
        return m_newSize;
    }

    // Copies the instances (the smaller of the two sizes each; added fields stay zero) and the
    // tail, then moves every pointer slot to the new place of its target.
    bool Convert(const zk_uint8* oldBlock, zk_uint8* newBlock) {
        std::memset(newBlock, 0, m_newSize);
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            const zk_uint32 fileSize = FileSize(k);
            const zk_uint32 size = Registered(k).size;
            const zk_uint32 copy = fileSize < size ? fileSize : size;
            for (zk_uint32 i = 0; i < FileCount(k); ++i) {
                std::memcpy(newBlock + m_newRuns[k] + i * size, oldBlock + m_oldRuns[k] + i * fileSize, copy);
            }
        }
        std::memcpy(newBlock + m_newComparedEnd, oldBlock + m_comparedEnd, m_dataSize - m_comparedEnd);

        m_limitForCheck = m_newSize;
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            const zk_uint32 fileSize = FileSize(k);
            const zk_uint32 size = Registered(k).size;
            const zk_uint32 limit = fileSize < size ? fileSize : size;
            for (zk_uint32 i = 0; i < FileCount(k); ++i) {
                if (!VisitFields(FieldPass::kRemap, newBlock, m_newRuns[k] + i * size, limit, Registered(k), 0)) {
                    return false;
                }
            }
        }
        const zk_uint32 region = m_newComparedEnd + (static_cast<zk_uint32>(m_pointerRegion) - m_comparedEnd);
        for (zk_uint32 i = 0; i < RegionCount(0); ++i) {
            if (!RemapSlot(newBlock + region + 4 * i)) return false;
        }
        // Slots the file did not fill, wholly or in part, are fields this version added: a zero
        // there stands for a null pointer, not for offset 0 (the root).
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            const zk_uint32 fileSize = FileSize(k);
            const zk_uint32 size = Registered(k).size;
            const zk_uint32 copied = fileSize < size ? fileSize : size;
            for (zk_uint32 i = 0; i < FileCount(k); ++i) {
                const zk_uint32 at = m_newRuns[k] + i * size;
                m_copiedEnd = at + copied;
                VisitFields(FieldPass::kNullAdded, newBlock, at, size, Registered(k), 0);
            }
        }
        // Every slot of the new instances must name a place inside the new block.
        m_converted = true;
        for (zk_uint32 k = 0; k < m_compared; ++k) {
            const zk_uint32 size = Registered(k).size;
            for (zk_uint32 i = 0; i < FileCount(k); ++i) {
                if (!VisitFields(FieldPass::kCheck, newBlock, m_newRuns[k] + i * size, size, Registered(k), 0)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    // The element sizes of the four regions after the instances.
    static constexpr zk_uint32 kRegionElementSizes[4] = {4, 2, 4, 8};

    zk_uint32 FileSize(zk_uint32 k) const { return m_words[1 + 2 * k]; }
    zk_uint32 FileCount(zk_uint32 k) const { return m_words[2 + 2 * k]; }
    zk_uint32 RegionOffset(zk_uint32 i) const { return m_words[1 + 2 * m_typeCount + 2 * i]; }
    zk_uint32 RegionCount(zk_uint32 i) const { return m_words[2 + 2 * m_typeCount + 2 * i]; }
    // File type 0 is the root's registered index r and file type r is registered type 0; the map
    // is its own inverse, so it also gives the file index of a registered type.
    zk_uint32 MapIndex(zk_uint32 k) const {
        if (k == 0) return m_rootIndex;
        if (k == m_rootIndex) return 0;
        return k;
    }
    const ZKSerializeLightTypeDescriptor& Registered(zk_uint32 k) const { return *m_archiver.GetType(MapIndex(k)); }

    static bool Fits(zk_int32 offset, zk_uint64 bytes, zk_uint32 limit) {
        return offset >= 0 && static_cast<zk_uint64>(offset) + bytes <= limit;
    }

    bool CheckSlot(const zk_uint8* slot) const {
        const zk_uint32 value = LoadSlot(slot);
        return value == kNullOffset || value < m_limitForCheck;
    }

    bool RemapSlot(zk_uint8* slot) const {
        zk_uint32 value = LoadSlot(slot);
        if (value == kNullOffset) return true;
        if (value >= m_dataSize) return false;
        if (value >= m_comparedEnd) {
            value = value - m_comparedEnd + m_newComparedEnd;
        } else {
            bool found = false;
            for (zk_uint32 k = 0; k < m_compared && !found; ++k) {
                const zk_uint32 fileSize = FileSize(k);
                const zk_uint32 start = m_oldRuns[k];
                if (value < start || value >= start + static_cast<zk_uint64>(fileSize) * FileCount(k)) continue;
                if ((value - start) % fileSize != 0) return false;
                value = m_newRuns[k] + (value - start) / fileSize * Registered(k).size;
                found = true;
            }
            // A target that is no instance's start cannot be moved: the file is malformed.
            if (!found) return false;
        }
        std::memcpy(slot, &value, sizeof value);
        return true;
    }

    // The elements a pointer names (its count field's value, else its fixed count, else one) must
    // lie inside the block, so a reader that follows the counts stays in it.
    bool CheckExtent(const zk_uint8* base, const ZKSerializeLightFieldRecord& field, const zk_uint8* slot,
                     zk_uint32 limit) const {
        const zk_uint32 target = LoadSlot(slot);
        if (target == kNullOffset || field.size <= 0) return true;
        zk_uint64 count = 1;
        if (field.countOffset != -1) {
            if (!Fits(field.countOffset, 4, limit)) return true;
            count = LoadSlot(base + field.countOffset);
        } else if ((field.flags & kFieldInlinePointerArray) == 0 && field.count > 0) {
            count = static_cast<zk_uint64>(field.count);
        }
        return target + count * static_cast<zk_uint64>(field.size) <= m_limitForCheck;
    }

    static zk_uint32 LoadSlot(const zk_uint8* slot) {
        zk_uint32 value;
        std::memcpy(&value, slot, sizeof value);
        return value;
    }

    // Applies the pass to the fields of the structure at block + at whose bytes lie within limit.
    bool VisitFields(FieldPass pass, zk_uint8* block, zk_uint32 at, zk_uint32 limit,
                     const ZKSerializeLightTypeDescriptor& descriptor, int depth) {
        zk_uint8* base = block + at;
        for (zk_uint32 f = 0; f < descriptor.GetPointerCount(); ++f) {
            const ZKSerializeLightFieldRecord& field = descriptor.GetPointer(f);
            const bool isArray = (field.flags & kFieldInlinePointerArray) != 0;
            const zk_uint32 slots = isArray ? (field.count > 0 ? static_cast<zk_uint32>(field.count) : 0) : 1;
            if (!Fits(field.offset, static_cast<zk_uint64>(slots) * 4, limit)) continue;
            zk_uint8* first = base + field.offset;
            switch (pass) {
                case FieldPass::kSwap:
                    SwapPrimitives(first, 4, slots);
                    if (field.countOffset != -1 && Fits(field.countOffset, 4, limit)) {
                        SwapPrimitives(base + field.countOffset, 4, 1);
                    }
                    break;
                case FieldPass::kCheck: {
                    // After a conversion a plain pointer still holds the file's offset: only its
                    // slot is checked.
                    const bool plain = !isArray && field.countOffset == -1;
                    const bool extent = !(m_converted && plain);
                    for (zk_uint32 s = 0; s < slots; ++s) {
                        if (!CheckSlot(first + 4 * s)) return false;
                        if (extent && !CheckExtent(base, field, first + 4 * s, limit)) return false;
                    }
                    break;
                }
                case FieldPass::kNullAdded: {
                    const zk_uint32 null = kNullOffset;
                    for (zk_uint32 s = 0; s < slots; ++s) {
                        const zk_uint64 slotEnd = static_cast<zk_uint64>(at) + field.offset + 4 * (s + 1);
                        if (slotEnd > m_copiedEnd) std::memcpy(first + 4 * s, &null, sizeof null);
                    }
                    break;
                }
                case FieldPass::kRemap:
                    // A plain pointer (no count field, not an array) is left as stored.
                    if (isArray || field.countOffset != -1) {
                        for (zk_uint32 s = 0; s < slots; ++s) {
                            if (!RemapSlot(first + 4 * s)) return false;
                        }
                    }
                    break;
            }
        }
        if (pass == FieldPass::kSwap) {
            for (zk_uint32 f = 0; f < descriptor.GetPrimitiveCount(); ++f) {
                const ZKSerializeLightFieldRecord& field = descriptor.GetPrimitive(f);
                const zk_uint32 count = field.count > 0 ? static_cast<zk_uint32>(field.count) : 0;
                if (field.size > 0 && Fits(field.offset, static_cast<zk_uint64>(field.size) * count, limit)) {
                    SwapPrimitives(base + field.offset, static_cast<zk_uint32>(field.size), count);
                }
                if (field.countOffset != -1 && Fits(field.countOffset, 4, limit)) {
                    SwapPrimitives(base + field.countOffset, 4, 1);
                }
            }
        }
        if (depth >= kMaxNestingDepth) return true;
        for (zk_uint32 f = 0; f < descriptor.GetNestedCount(); ++f) {
            const ZKSerializeLightFieldRecord& field = descriptor.GetNested(f);
            const ZKSerializeLightTypeDescriptor* nested = m_archiver.FindType(field.typeKey);
            if (nested == nullptr || field.offset < 0) continue;
            // Swapping walks the file's layout (the record's stride); the other passes the
            // registered one.
            const zk_uint64 stride = pass == FieldPass::kSwap ? static_cast<zk_uint64>(field.size > 0 ? field.size : 0)
                                                              : nested->size;
            const zk_uint64 nestedLimit = stride;
            const zk_uint32 count = field.count > 0 ? static_cast<zk_uint32>(field.count) : 0;
            for (zk_uint32 i = 0; i < count; ++i) {
                const zk_uint64 start = static_cast<zk_uint64>(field.offset) + i * stride;
                if (start >= limit) break;
                const zk_uint64 room = limit - start;
                const zk_uint32 nestedRoom = static_cast<zk_uint32>(room < nestedLimit ? room : nestedLimit);
                if (!VisitFields(pass, block, at + static_cast<zk_uint32>(start), nestedRoom, *nested, depth + 1)) {
                    return false;
                }
                if (stride == 0) break;
            }
        }
        return true;
    }

    const ZKSerializeLightArchiver& m_archiver;
    zk_uint32 m_rootIndex;
    const zk_uint32* m_words = nullptr;
    zk_uint32 m_typeCount = 0;
    zk_uint32 m_compared = 0;
    zk_uint32 m_dataSize = 0;
    zk_uint32 m_comparedEnd = 0;
    zk_uint64 m_pointerRegion = 0;
    zk_uint32 m_newComparedEnd = 0;
    zk_uint32 m_newSize = 0;
    zk_uint32 m_limitForCheck = 0;
    zk_uint32 m_copiedEnd = 0;  // kNullAdded: the end of the bytes copied from the file
    bool m_converted = false;
    ZKUT::PODVector<zk_uint32> m_oldRuns;
    ZKUT::PODVector<zk_uint32> m_newRuns;
};

}  // namespace ZKSerializeLightLoaderDetail

void* ZKSerializeLightLoader::Load(ZKKR::ZKAllocator* heap, const void* rootTypeKey, ZKIO::ZKInputStream* source) {
    using namespace ZKSerializeLightLoaderDetail;
    const zk_int32 rootIndex = GetTypeIndex(rootTypeKey);
    if (rootIndex < 0) return nullptr;

    zk_uint8 basic[kBasicHeaderSize];
    if (!ReadFully(source, basic, kBasicHeaderSize)) return nullptr;
    if ((basic[0] != 'k' && basic[0] != 'K') || (basic[1] != 'w' && basic[1] != 'W') || basic[2] != 'S' ||
        basic[3] != 'L') {
        return nullptr;
    }
    const bool bigEndian = basic[0] == 'K';
    if (basic[1] == 'w') return nullptr;  // written with 64-bit pointers
    auto word = [bigEndian](const zk_uint8* p) {
        return bigEndian ? ZKUT::LoadBigEndian32(p) : ZKUT::LoadLittleEndian32(p);
    };
    const zk_uint32 headerVersion = word(basic + 4);
    const zk_uint32 fileVersion = word(basic + 8);
    const zk_uint32 requiredVersion = word(basic + 12);
    const zk_uint32 extendedSize = word(basic + 16);
    const zk_uint32 dataSize = word(basic + 20);
    if (headerVersion >= 2 || m_currentVersion < requiredVersion || fileVersion < m_minimumVersion) return nullptr;
    // 8 bytes per type and 36 for the count and the four regions.
    if (extendedSize < kExtendedHeaderFixedSize || (extendedSize - kExtendedHeaderFixedSize) % 8 != 0) return nullptr;

    // The extended header, on the archiver's heap for the length of the load.
    OwnedBlock extended(m_heap);
    if (!ReadDeclaredBlock(source, extendedSize, extended, m_heap, 4)) return nullptr;
    zk_uint8* extendedBytes = extended.Get();
    // The words in this machine's order, in place.
    zk_uint32* words = reinterpret_cast<zk_uint32*>(extendedBytes);
    for (zk_uint32 i = 0; i < extendedSize / 4; ++i) {
        const zk_uint32 value = word(extendedBytes + 4 * i);
        std::memcpy(extendedBytes + 4 * i, &value, 4);
    }
    const zk_uint32 typeCount = words[0];
    if ((extendedSize - kExtendedHeaderFixedSize) / 8 != typeCount) return nullptr;

    LoadContext context(*this, static_cast<zk_uint32>(rootIndex));
    if (!context.Prepare(words, typeCount, dataSize)) return nullptr;

    const ZKSerializeLightTypeDescriptor& root = *GetType(static_cast<zk_uint32>(rootIndex));
    const zk_uint32 alignment = root.alignment == 0 ? 4 : root.alignment;
    const bool sameVersion = fileVersion == m_currentVersion;
    ZKKR::ZKAllocator* blockHeap = sameVersion ? heap : m_heap;
    OwnedBlock block(blockHeap);
    if (!ReadDeclaredBlock(source, dataSize, block, blockHeap, alignment)) return nullptr;
    if (bigEndian) context.SwapByteOrder(block.Get());

    if (sameVersion) {
        if (!context.CheckPointers(block.Get())) return nullptr;
        return block.Release();
    }
    const zk_uint32 newSize = context.PlanConversion();
    if (newSize == 0) return nullptr;
    OwnedBlock converted(heap, newSize, alignment);
    if (converted.Get() == nullptr || !context.Convert(block.Get(), converted.Get())) return nullptr;
    return converted.Release();
}

}  // namespace ZKSL
