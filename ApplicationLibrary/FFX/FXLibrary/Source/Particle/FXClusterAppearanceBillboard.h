// The cluster billboard appearance (cluster appearance type 71): every particle of a cluster is
// drawn as a small flat shape (quad, quad with a centre vertex, or octagon) with its own three
// rotation angles, width, height, colour and texture atlas cell, oriented by one of six rules.
// The parameter block is built once per definition and only read afterwards.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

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

class FXClusterAppearance_Billboard {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_Billboard";
    static constexpr int kSizeCheckLine = 978;
    static constexpr int kOrientationLine = 332;

    // The block for a definition's parameter list and the cluster's common record, or null: for
    // a null or short list, a missing or unwritable entry, an orientation type outside 0 to 5
    // (file data must not reach the draw's panic) or a failed allocation.
    static void* CreateParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);
};

}  // namespace FFX
