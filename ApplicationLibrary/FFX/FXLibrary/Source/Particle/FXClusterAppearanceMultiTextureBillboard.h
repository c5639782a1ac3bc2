// The multi-texture billboard appearance (cluster appearance type 70): every particle of a
// cluster is drawn as a quad or an octagon with its own three rotation angles, width, height and
// colour, carrying three texture layers whose coordinates each particle scrolls on its own. The
// parameter block is built once per definition and only read afterwards.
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

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXMultiTextureBillboardParams {
    static constexpr zk_int32 kType = 70;
    static constexpr zk_uint32 kFixedEnd = 356;
    enum Offset : zk_uint32 {
        kLifeMid = 24,
        kLifeLowerRatio = 28,
        kLifeSpreadRatio = 32,
        kParam34 = 36,
        kParam43 = 40,
        kTexture0 = 44,
        kTexture1 = 48,
        kTexture2 = 52,
        kOrientation = 56,  // 0 to 5
        kRenderState = 60,
        kSorted = 64,  // non-zero: back to front
        kWidth = 68,
        kHeight = 76,
        kWidthOverLife = 84,
        kHeightOverLife = 92,
        kPitch = 100,
        kYaw = 108,
        kRoll = 116,
        kPitchRate = 124,
        kYawRate = 132,
        kRollRate = 140,
        kLayerOffsets = 148,  // per layer: U, V initial values, then U, V rates (32 bytes a layer)
        kColour = 244,          // red, green, blue, alpha at 244, 252, 260, 268
        kColourOverLife = 276,  // at 276, 284, 292, 300
        kVertexCount = 308,
        kReserved = 312,  // four words, 0
        kDrawSetting0 = 328,
        kDrawSetting1 = 332,
        kParam37 = 336,
        kParam44 = 340,
        kShaderVariant = 344,
        kVertexValue = 348,  // copied into every vertex
        kFlags = 352,        // bit 0 square, bit 1 scale before rotating
    };
    static constexpr zk_uint32 kFlagSquare = 1u;
    static constexpr zk_uint32 kFlagScaleFirst = 2u;
};

// One per live cluster: nine channels per particle (pitch, yaw, roll, then U and V offsets of the
// three layers; each only when its records are not both empty) and a seed per particle (only when
// a record is random), carved from one allocation made for the cluster's capacity. Draw is the
// framework's: it sizes the buffers, asks BuildVertices and BuildIndices or BuildSortedIndices.
class FXClusterAppearance_MultiTextureBillboard : public FXClusterAppearance {
public:
    static constexpr zk_int32 kChannelCount = 9;

    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_MultiTextureBillboard";
    static constexpr int kSizeCheckLine = 1074;
    static constexpr int kOrientationLine = 389;

    // The block for a definition's parameter list and the cluster's common record, or null: for
    // a null or short list, a missing or unwritable entry, an orientation type outside 0 to 5
    // (file data must not reach the draw's panic) or a failed allocation. The six angle records
    // are stored in degrees and converted here.
    static void* CreateParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);

    explicit FXClusterAppearance_MultiTextureBillboard(const FXParamBlock* block) : FXClusterAppearance(block) {}
    ~FXClusterAppearance_MultiTextureBillboard() override;

    // Remembers the allocator and allocates the arrays for the cluster's capacity, which is first
    // lowered to what 16-bit indices can reach (logged). False when the allocation fails.
    bool AllocateChannels(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator);
    void MoveParticle(zk_int32 to, zk_int32 from) override;
    // Seeds the newborn, starts and integrates the channels, wraps the angles; answers the
    // cluster's box grown by half the largest particle diagonal.
    FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}

    zk_int32 GetVertexCount() const;
    // (count raised to a multiple of 4) × V vertices of 48 bytes; nothing is written when the
    // thread's temporary heap has no room for the template.
    void BuildVertices(void* vertices, FXClusterDrawData* data, const zk_float32* values, const Matrix44& camera);
    void BuildIndices(zk_uint16* indices, const FXClusterDrawData* data) const;
    void BuildSortedIndices(zk_uint16* indices, const FXClusterDrawData* data, const Matrix44& view,
                            ZKKR::ZKAllocator* allocator) const;

    const zk_float32* GetChannel(zk_int32 k) const { return m_channels[k]; }
    const zk_uint32* GetSeeds() const { return m_seeds; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    void* m_storage = nullptr;
    zk_float32* m_channels[kChannelCount] = {};
    zk_uint32* m_seeds = nullptr;
};

}  // namespace FFX
