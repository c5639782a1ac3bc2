// The cluster billboard appearance (cluster appearance type 71): every particle of a cluster is
// drawn as a small flat shape (quad, quad with a centre vertex, or octagon) with its own three
// rotation angles, width, height, colour and texture atlas cell, oriented by one of six rules.
// The parameter block is built once per definition and only read afterwards.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;
struct Vector4;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterCommonParams;
struct FXParamList;
struct FXParamBlock;

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXClusterBillboardParams {
    static constexpr zk_int32 kType = 71;
    static constexpr zk_uint32 kFixedEnd = 280;
    enum Offset : zk_uint32 {
        kLifeMid = 24,
        kLifeLowerRatio = 28,
        kLifeSpreadRatio = 32,
        kParam23 = 36,
        kParam32 = 40,
        kColourTexture = 44,
        kNormalTexture = 48,  // non-zero: the builder with normals
        kOrientation = 52,    // 0 to 5
        kRenderState = 56,
        kSorted = 60,  // non-zero: back to front
        kWidth = 64,
        kHeight = 72,
        kWidthOverLife = 80,
        kHeightOverLife = 88,
        kPitch = 96,
        kYaw = 104,
        kRoll = 112,
        kPitchRate = 120,
        kYawRate = 128,
        kRollRate = 136,
        kAtlasColumns = 144,
        kAtlasCells = 148,
        kAtlasValue1 = 152,
        kAtlasValue2 = 160,
        kColour = 168,          // red, green, blue, alpha at 168, 176, 184, 192
        kColourOverLife = 200,  // at 200, 208, 216, 224
        kVertexCount = 232,
        kReserved = 236,  // four words, 0
        kDrawSetting = 252,
        kLightSet = 256,
        kParam26 = 260,
        kParam35 = 264,
        kShaderVariant = 268,
        kLightWrap = 272,  // negative: unlit
        kFlags = 276,      // bit 0 square, bit 1 scale before rotating
    };
    static constexpr zk_uint32 kFlagSquare = 1u;
    static constexpr zk_uint32 kFlagScaleFirst = 2u;
};

// One per live cluster: the pitch, yaw and roll channels of each particle (each only when its
// records are not both empty) and a seed per particle (only when a record is random), allocated
// once for the cluster's capacity. Draw is the framework's: it sizes the buffers, asks
// BuildVertices and BuildIndices or BuildSortedIndices, and draws.
class FXClusterAppearance_Billboard : public FXClusterAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_Billboard";
    static constexpr int kSizeCheckLine = 978;
    static constexpr int kOrientationLine = 332;

    // The block for a definition's parameter list and the cluster's common record, or null: for
    // a null or short list, a missing or unwritable entry, an orientation type outside 0 to 5
    // (file data must not reach the draw's panic) or a failed allocation.
    static void* CreateParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);

    explicit FXClusterAppearance_Billboard(const FXParamBlock* block) : FXClusterAppearance(block) {}
    ~FXClusterAppearance_Billboard() override;

    // Remembers the allocator and allocates the arrays for the cluster's capacity, which is first
    // lowered to what 16-bit indices can reach (logged). False when an allocation fails.
    bool AllocateChannels(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator);
    void MoveParticle(zk_int32 to, zk_int32 from) override;
    // Seeds the newborn, starts and integrates the channels, wraps the angles; answers the
    // cluster's box grown by half the largest particle diagonal.
    FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    void Relocate(FXClusterDrawData*, const Matrix34&) override {}

    zk_int32 GetVertexCount() const;
    // (count raised to a multiple of 4) × V vertices of 48 bytes. lightDirection (three floats)
    // and lightColours (three) are read by the lit builder only. Nothing is written when the
    // thread's temporary heap has no room for the template.
    void BuildVertices(void* vertices, FXClusterDrawData* data, const zk_float32* values, const Matrix44& camera,
                       const zk_float32* lightDirection, const Vector4* lightColours);
    // count × I 16-bit indices.
    void BuildIndices(zk_uint16* indices, const FXClusterDrawData* data) const;
    void BuildSortedIndices(zk_uint16* indices, const FXClusterDrawData* data, const Matrix44& view,
                            ZKKR::ZKAllocator* allocator) const;

    const zk_float32* GetChannel(zk_int32 k) const { return m_channels[k]; }
    const zk_uint32* GetSeeds() const { return m_seeds; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_float32* m_channels[3] = {};  // pitch, yaw, roll
    zk_uint32* m_seeds = nullptr;
};

}  // namespace FFX
