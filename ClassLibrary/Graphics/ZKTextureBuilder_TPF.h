// The TPF container: the game's own texture package of named texture file images, each with a
// format override, a texture type, a requested mip count, optional DCX compression and optional
// extra records. This builder is the one reader of the format: the draw system's texture
// containers, the front-end bind resources, fonts and effect binders all walk entries through it,
// and it hands the selected entry's image to D3DX to build a 2D or cube texture.
//
// Contract: the container bytes belong to the caller and outlive the builder. Every field is read
// little-endian through a bounded reader: entry records, extra-record lengths, names and image
// ranges are checked against the container's size before use, so a malformed container answers
// -1, null or false and is never read past. Selecting the n-th entry walks on from the last entry
// reached, so visiting every entry in order costs one pass. Uncompressed images go to D3DX in
// place; DCX and encoded images are inflated into one scratch block from the builder's allocator
// that lives for the build only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKCM {
class ZKDecompressor;
}

namespace ZKGR {

class ZKTexture2D;
class ZKTextureCube;

class ZKTextureBuilder_TPF : public ZKTextureBuilder {
public:
    static constexpr zk_uint32 kHeaderSize = 16;
    static constexpr zk_uint32 kEncodedHeaderSize = 48;
    static constexpr zk_uint32 kEntrySize = 20;
    // Longest name, terminator included, that GetEntryName hands out: users keep 31 characters of
    // at most two bytes each, so a longer name is no name a texture goes by.
    static constexpr zk_uint32 kMaxNameBytes = 256;
    // Largest image a DCX or encoded entry may inflate to; a larger stated size is refused before
    // anything is allocated.
    static constexpr zk_uint32 kMaxImageSize = 64u << 20;

    // allocator: scratch memory and the decompressor; null takes the resource allocator.
    explicit ZKTextureBuilder_TPF(ZKKR::ZKAllocator* allocator = nullptr);
    // Over (container, size) with entry 0 selected (SetContainer decides whether it is usable).
    ZKTextureBuilder_TPF(const void* container, zk_uint32 size, ZKKR::ZKAllocator* allocator = nullptr);
    ~ZKTextureBuilder_TPF() override;

    // Takes the container: false for a null or short container, a wrong magic, a non-zero byte
    // 12, or an encoded container whose description makes no decompressor (the container is then
    // dropped). The selection is kept; any earlier container is forgotten.
    bool SetContainer(const void* container, zk_uint32 size);
    // "TPF\0" with byte 12 zero and a whole header.
    static bool IsValidContainer(const void* container, zk_uint32 size);
    bool IsValid() const { return m_container != nullptr; }
    // The header's entry count, cut to the 20-byte records the container can hold; 0 without a
    // container. Loops over the entries are bounded by the bytes, whatever the header claims.
    zk_uint32 GetTextureCount() const;

    // False, with the selection unchanged, for an index at or past the entry count.
    bool SelectEntry(zk_uint32 index);
    zk_uint32 GetSelectedEntry() const { return m_selected; }
    // The index-th entry record of container, which must be the container set: null without one,
    // for another pointer, an index at or past the entry count, or an entry that does not fit.
    const zk_uint8* FindEntry(const void* container, zk_uint32 index) const;

    // 0 for a 2D entry, 2 for a cube entry, 1 for a volume entry; -1 for a bad container, a missing
    // entry or another type byte.
    zk_int32 GetTextureType() const;
    // The selected entry's format byte (signed), -1 for a bad container or missing entry.
    zk_int32 GetFormatByte() const;
    // The selected entry's extra record at index: true with its data and size when it has one
    // that lies inside the container.
    bool GetExtraRecord(zk_uint32 index, const zk_uint8*& data, zk_uint32& size) const;
    // The selected entry's 8-bit name; null when missing or not terminated inside the container
    // within kMaxNameBytes.
    const char* GetEntryName() const;
    // The selected entry's stored image bytes (still compressed for DCX and encoded entries);
    // false when they do not lie inside the container.
    bool GetEntryImage(const zk_uint8*& data, zk_uint32& size) const;

    // Builds the selected entry on the device: a 2D or cube texture through D3DX, nothing (and
    // success) for a volume or other entry. False for a bad container, a missing entry, an image
    // outside the container, a failed decompression or allocation, or a D3DX error; a failed build
    // leaves no texture.
    bool BuildTexture(ZKDrawDevice* device, zk_uint32 a, zk_uint32 b, zk_uint32 c) override;
    // The texture built (the builder keeps its reference), or null; word is set to 0.
    bool GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) override;
    zk_int32 GetBuilderType() const override { return 0; }

    // The format D3DX is asked for: the table's entry for 0 to 34, unknown (the image's own) for
    // negative bytes and 35 and above.
    static D3DFORMAT FormatFromByte(zk_int32 formatByte);

private:
    ZKTextureBuilder_TPF(const ZKTextureBuilder_TPF&) = delete;
    ZKTextureBuilder_TPF& operator=(const ZKTextureBuilder_TPF&) = delete;

    // Offset of the entry at index, walked from the first; false when it does not fit.
    bool FindEntryOffset(zk_uint32 index, zk_uint32& offset) const;
    zk_uint32 FirstEntryOffset() const;
    zk_uint32 ReadWord(zk_uint32 offset) const;
    void ReleaseTexture();
    void ReleaseDecompressor();
    // The selected image, inflated into a scratch block when it is encoded or DCX-compressed;
    // scratch is set when the caller must free it.
    bool LoadImage(zk_uint32 entry, const zk_uint8*& image, zk_uint32& size, void*& scratch);
    bool InflateEncoded(const zk_uint8* data, zk_uint32 size, const zk_uint8*& image, zk_uint32& imageSize,
                        void*& scratch);
    bool InflateDcx(const zk_uint8* data, zk_uint32 size, const zk_uint8*& image, zk_uint32& imageSize,
                    void*& scratch);

    const zk_uint8* m_container = nullptr;
    zk_uint32 m_size = 0;
    zk_uint32 m_reserved0 = 0;
    zk_uint8 m_textureNotOwned = 0;
    IDirect3DBaseTexture9* m_texture = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint32 m_reserved1 = 0;
    zk_uint8 m_reserved2[16] = {};
    zk_uint32 m_selected = 0;
    ZKCM::ZKDecompressor* m_decompressor = nullptr;

    // The last entry FindEntryOffset reached (offset 0: none yet).
    mutable zk_uint32 m_walkIndex = 0;
    mutable zk_uint32 m_walkOffset = 0;
    // The first entry a walk found not to fit: it and every later one are missing.
    mutable zk_uint32 m_missingFrom = 0xFFFFFFFFu;
};

// A 2D texture from a file image: entry 0 of a TPF image when it is a 2D entry, any other image
// through D3DX (size and levels from the file). Null on failure; otherwise one counted reference
// for the caller. allocator: where the texture object is made (null: the resource allocator).
ZKTexture2D* CreateTexture2DFromFileImage(ZKDrawDevice* device, const void* image, zk_uint32 size,
                                          ZKKR::ZKAllocator* allocator);
// The same for cube textures (a TPF entry 0 of cube type).
ZKTextureCube* CreateTextureCubeFromFileImage(ZKDrawDevice* device, const void* image, zk_uint32 size,
                                              ZKKR::ZKAllocator* allocator);

}  // namespace ZKGR
