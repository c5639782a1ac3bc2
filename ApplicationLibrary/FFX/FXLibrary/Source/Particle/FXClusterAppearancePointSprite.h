// The point-sprite cluster appearance (cluster appearance type 27): one 20-byte vertex per
// particle (position, point size, packed colour), optionally drawn through a back-to-front index
// list. A random value per particle exists only when one of the size or colour records is random.
// The parameter block is built once per definition and only read afterwards.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterCommonParams;
struct FXParamList;
struct FXParamBlock;
struct FXPointFrame;
struct FXPointParticles;

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXClusterPointSpriteParams {
    static constexpr zk_int32 kType = 27;
    static constexpr zk_uint32 kFixedEnd = 152;
    enum Offset : zk_uint32 {
        kLifeMid = 24,
        kLifeLowerRatio = 28,
        kLifeSpreadRatio = 32,
        kParam9 = 36,
        kParam16 = 40,
        kTexture = 44,
        kParam3 = 48,
        kSorted = 52,  // non-zero: back to front
        kSize = 56,
        kSizeOverLife = 64,
        kColour = 72,          // red, green, blue, alpha at 72, 80, 88, 96
        kColourOverLife = 104,  // at 104, 112, 120, 128
        kParam10 = 136,
        kParam11 = 140,
        kParam12 = 144,
        kParam15 = 148,
    };
};

class FXClusterAppearance_PointSprite : public FXClusterAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_PointSprite";
    static constexpr int kSizeCheckLine = 477;

    // The block for a definition's parameter list and the cluster's common record, or null: for a
    // null or short list, a missing or unwritable entry or a failed allocation.
    static void* CreateParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);

    explicit FXClusterAppearance_PointSprite(const FXParamBlock* block) : FXClusterAppearance(block) {}
    ~FXClusterAppearance_PointSprite() override;

    // Remembers the allocator and, when a record is random, allocates the random values for the
    // cluster's capacity, first lowered to what 16-bit indices reach (logged). False when that fails.
    bool Initialize(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator);
    void MoveParticle(zk_int32 to, zk_int32 from) override;
    // Draws the newborn particles' random values; answers the cluster's box.
    FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}

    // count vertices of 20 bytes (the buffer has room for the count raised to a multiple of four).
    void BuildVertices(void* vertices, const FXClusterDrawData* data, const zk_float32* values) const;
    // count 16-bit particle indices, farthest first in the view; in particle order when the
    // scratch keys cannot be allocated.
    void BuildSortedIndices(zk_uint16* indices, const FXClusterDrawData* data, const Matrix44& view,
                            ZKKR::ZKAllocator* allocator) const;
    bool IsSorted() const;

    const zk_uint32* GetRandomValues() const { return m_randomValues; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint32* m_randomValues = nullptr;
};

}  // namespace FFX
