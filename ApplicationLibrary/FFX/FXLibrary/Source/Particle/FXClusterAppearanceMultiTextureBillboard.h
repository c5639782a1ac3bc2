// The multi-texture billboard appearance (cluster appearance type 70): every particle of a
// cluster is drawn as a quad or an octagon with its own three rotation angles, width, height and
// colour, carrying three texture layers whose coordinates each particle scrolls on its own. The
// parameter block is built once per definition and only read afterwards.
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

class FXClusterAppearance_MultiTextureBillboard {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_MultiTextureBillboard";
    static constexpr int kSizeCheckLine = 1074;
    static constexpr int kOrientationLine = 389;

    // The block for a definition's parameter list and the cluster's common record, or null: for
    // a null or short list, a missing or unwritable entry, an orientation type outside 0 to 5
    // (file data must not reach the draw's panic) or a failed allocation. The six angle records
    // are stored in degrees and converted here.
    static void* CreateParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);
};

}  // namespace FFX
