// CPU compression of 32-bit colour textures (A8R8G8B8, X8R8G8B8) into DXT1, DXT3 or DXT5 textures
// of the same size and levels, block by block with libsquish. Between Begin and End both textures
// stay locked (the source only until it is copied, with option kCopySource), so nothing may bind
// or draw them meanwhile. One compressor is used by one thread. No allocation per block: the
// level records and the optional source and destination copies are one block each.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

class ZKDrawDevice;
class ZKTextureBase;

class ZKTextureCompressor {
public:
    virtual ~ZKTextureCompressor() {}
    virtual bool BeginNew(ZKTextureBase* source, zk_int32 formatCode, zk_uint32 options, zk_uint32 unused1,
                          zk_uint32 unused2, ZKKR::ZKAllocator* allocator) = 0;
    virtual bool BeginNewDefault(ZKTextureBase* source, zk_int32 formatCode) = 0;
    virtual bool Begin(ZKTextureBase* source, ZKTextureBase* destination, zk_uint32 options,
                       ZKKR::ZKAllocator* allocator) = 0;
    virtual bool CompressAll() = 0;
    virtual bool CompressLevel(zk_uint32 level, const RECT* rect) = 0;
    virtual void End() = 0;
    virtual bool GetDestination(ZKGfxRefPtr<ZKTextureBase>& holder) = 0;
    virtual bool TakeDestination(ZKTextureBase** out) = 0;
};

class ZKTextureCompressorDXT : public ZKTextureCompressor {
public:
    // Option flags.
    static constexpr zk_uint32 kCopySource = 0x1;        // copy the source levels and unlock it at once
    static constexpr zk_uint32 kBufferDestination = 0x2; // compress into a buffer, copied in at End
    static constexpr zk_uint32 kClusterFit = 0x4;
    static constexpr zk_uint32 kRangeFit = 0x8;
    static constexpr zk_uint32 kPerceptualMetric = 0x10;
    static constexpr zk_uint32 kUniformMetric = 0x20;
    static constexpr zk_uint32 kWeightColourByAlpha = 0x40;

    // Library format codes.
    static constexpr zk_int32 kFormatDXT1 = 0;
    static constexpr zk_int32 kFormatDXT3 = 4;
    static constexpr zk_int32 kFormatDXT5 = 8;
    static constexpr zk_int32 kFormatA8R8G8B8 = 45;
    static constexpr zk_int32 kFormatX8R8G8B8 = 47;

    explicit ZKTextureCompressorDXT(ZKDrawDevice* device);
    ~ZKTextureCompressorDXT() override;

    // Checks the source as Begin does, makes a managed 2D texture of the DXT format code with the
    // source's size and levels on the compressor's device, and sets up into it. False (and the
    // compressor cleared) on any failure.
    bool BeginNew(ZKTextureBase* source, zk_int32 formatCode, zk_uint32 options, zk_uint32 unused1,
                  zk_uint32 unused2, ZKKR::ZKAllocator* allocator) override;
    bool BeginNewDefault(ZKTextureBase* source, zk_int32 formatCode) override {
        return BeginNew(source, formatCode, 0, 0, 0, nullptr);
    }
    // False unless idle, both textures are 2D of equal size (multiples of 4) and level count, the
    // source is A8R8G8B8 or X8R8G8B8 and the destination DXT1, DXT3 or DXT5, and every level locks.
    bool Begin(ZKTextureBase* source, ZKTextureBase* destination, zk_uint32 options,
               ZKKR::ZKAllocator* allocator) override;
    bool CompressAll() override;
    // The whole level (rect null) or the blocks of rect, its left and top edges rounded down to
    // multiples of four. False when idle, for a level past the last or a rectangle outside it.
    bool CompressLevel(zk_uint32 level, const RECT* rect) override;
    // Copies a buffered destination in and unlocks everything; the compressor becomes idle.
    void End() override;
    // Both fail while active or without a destination.
    bool GetDestination(ZKGfxRefPtr<ZKTextureBase>& holder) override;
    bool TakeDestination(ZKTextureBase** out) override;

    bool IsActive() const { return m_active != 0; }

    // Level count of a texture: its own, or the full chain when it answers 0. Panics for null.
    static zk_uint32 GetMipMapLevelNum(const ZKTextureBase* texture);

private:
    struct LevelRecord {
        zk_uint32 sourcePitch;
        zk_uint8* sourceBits;
        zk_uint32 destinationPitch;
        zk_uint8* destinationBits;
    };

    ZKTextureCompressorDXT(const ZKTextureCompressorDXT&) = delete;
    ZKTextureCompressorDXT& operator=(const ZKTextureCompressorDXT&) = delete;

    static bool CheckSource(ZKTextureBase* source);
    static bool IsDxtCode(zk_int32 code) { return code == kFormatDXT1 || code == kFormatDXT3 || code == kFormatDXT5; }
    bool SetUp(ZKTextureBase* source, ZKTextureBase* destination, zk_uint32 options, ZKKR::ZKAllocator* allocator);
    void Clear();
    void UnlockSource(zk_uint32 levels);
    void UnlockDestination(zk_uint32 levels);
    zk_uint32 LevelWidth(zk_uint32 level) const;
    zk_uint32 LevelHeight(zk_uint32 level) const;
    zk_uint32 BlockBytes() const;
    void CompressRegion(zk_uint32 width, zk_uint32 height, zk_uint32 sourcePitch, zk_uint32 destinationPitch,
                        const zk_uint8* source, zk_uint8* destination) const;

    ZKDrawDevice* m_device;
    ZKGfxRefPtr<ZKTextureBase> m_source;
    ZKGfxRefPtr<ZKTextureBase> m_destination;
    zk_uint8 m_active = 0;
    LevelRecord* m_levels = nullptr;
    zk_uint32 m_levelCount = 0;
    zk_uint32 m_options = 0;
    int m_squishFlags = 0;
    zk_uint8* m_sourceCopy = nullptr;
    zk_uint8* m_destinationBuffer = nullptr;
    zk_int32 m_sourceFormat = 134;
    ZKKR::ZKAllocator* m_allocator = nullptr;
};

}  // namespace ZKGR
