// The narrow part of the TPF texture builder that the texture resources need: a reader of a TPF
// container held in memory (header, entry walk, entry type and name) that hands the selected
// entry to a 2D texture to build. The graphics subsystem's builder, which decodes the images,
// replaces it.
//
// Contract: the container bytes belong to the caller and outlive the builder. Every field is read
// little-endian and checked against the container's size: a short or malformed container has no
// entries, a missing entry answers -1 or null, and nothing is read past the end. Selecting the
// n-th entry walks on from the last entry reached (each is 20 bytes plus its extra records), so
// visiting every entry in order costs one pass.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class Texture2D;

namespace ZKGR {

class ZKTextureBuilder_TPF {
public:
    static constexpr zk_uint32 kHeaderSize = 16;
    static constexpr zk_uint32 kEncodedHeaderSize = 48;
    static constexpr zk_uint32 kEntrySize = 20;
    // Longest name, terminator included, that GetEntryName hands out. Users keep 31 characters
    // of at most two bytes each, so a longer name is no name a texture goes by.
    static constexpr zk_uint32 kMaxNameBytes = 256;

    // Over (container, size) with entry 0 selected.
    ZKTextureBuilder_TPF(const void* container, zk_uint32 size);

    // "TPF\0" with byte 12 zero and a whole header.
    static bool IsValidContainer(const void* container, zk_uint32 size);
    bool IsValid() const { return m_container != nullptr; }
    // The header's entry count, cut to the entries whose 20-byte records the container can hold;
    // 0 for a refused container.
    zk_uint32 GetTextureCount() const;
    // False, with the selection unchanged, for an index at or past the entry count.
    bool SelectEntry(zk_uint32 index);
    zk_uint32 GetSelectedEntry() const { return m_selected; }
    // 0 plain 2D, 1 volume, 2 cube map; -1 for a refused container, a missing entry or another
    // type byte.
    zk_int32 GetTextureType() const;
    // The selected entry's format byte (signed), -1 for a refused container or missing entry.
    zk_int32 GetFormatByte() const;
    // The selected entry's 8-bit name; null when missing or not terminated inside the container
    // within kMaxNameBytes.
    const char* GetEntryName() const;
    // The selected entry's image bytes inside the container; false when they do not lie inside it.
    bool GetEntryImage(const zk_uint8*& data, zk_uint32& size) const;
    // The selected entry's extra record at index: true with its data and size when it has one.
    bool GetExtraRecord(zk_uint32 index, const zk_uint8*& data, zk_uint32& size) const;
    // Hands the selected entry to texture's Build; false without a valid selected entry.
    bool BuildTexture(Texture2D& texture);

private:
    // Offset of the entry at index, walked from the first; false when it does not fit.
    bool FindEntry(zk_uint32 index, zk_uint32& offset) const;
    zk_uint32 FirstEntryOffset() const;
    zk_uint32 ReadWord(zk_uint32 offset) const;

    const zk_uint8* m_container;
    zk_uint32 m_size;
    zk_uint32 m_selected;
    // The last entry FindEntry reached (offset 0: none yet).
    mutable zk_uint32 m_walkIndex = 0;
    mutable zk_uint32 m_walkOffset = 0;
    // The first entry a walk found not to fit: it and every later one are missing.
    mutable zk_uint32 m_missingFrom = 0xFFFFFFFFu;
};

}  // namespace ZKGR
