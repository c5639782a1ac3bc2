// The quad-line cluster appearance (cluster appearance type 66): every particle is a camera-facing
// streak from the particle back along its last direction of motion, four 16-byte vertices and six
// 16-bit indices. It keeps the line appearance's direction and random value arrays, their moves and
// their turns; a cluster holds at most 16384 particles so that its vertices stay indexable. The
// parameter block is built once per definition and only read afterwards.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceLine.h"

struct Matrix44;

namespace FFX {

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXQuadLineParams {
    static constexpr zk_int32 kType = 66;
    static constexpr zk_uint32 kFixedEnd = 260;
    enum Offset : zk_uint32 {
        kLifeMid = 24,
        kLifeLowerRatio = 28,
        kLifeSpreadRatio = 32,
        kParam14 = 36,
        kParam12 = 40,
        kRenderState = 44,
        kWidth = 48,
        kLength = 56,  // the empty value for square particles
        kWidthOverLife = 64,
        kLengthOverLife = 72,
        kColour = 80,           // both ends: 80 to 104
        kHeadColour = 112,      // 112 to 136
        kTailColour = 144,      // 144 to 168
        kColourOverLife = 176,  // 176 to 200
        kClusterWidth = 208,
        kClusterLength = 216,
        kClusterColour = 224,  // 224 to 248
        kSquare = 256,
    };
};

class FXClusterAppearance_QuadLine : public FXClusterAppearance_Line {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXClusterAppearance_QuadLine";
    static constexpr int kSizeCheckLine = 662;
    static constexpr zk_int32 kVerticesPerParticle = 4;
    static constexpr zk_int32 kIndicesPerParticle = 6;

    // The block for a definition's parameter list and the cluster's common record, or null: for a
    // null or short list, a missing or unwritable entry or a failed allocation.
    static void* CreateParamBlock(FXParamList* list, FXClusterCommonParams* common, ZKKR::ZKAllocator* allocator);

    explicit FXClusterAppearance_QuadLine(const FXParamBlock* block) : FXClusterAppearance_Line(block) {}

    // Lowers the cluster's capacity to 16384 (logged), then allocates the arrays.
    bool AllocateChannels(FXClusterDrawData* data, ZKKR::ZKAllocator* allocator);
    // Clears the newborn particles' directions and draws their random values; answers the
    // cluster's box grown by the largest streak diagonal.
    FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;

    // count × 4 vertices of 16 bytes (room for the count raised to a multiple of four); the camera
    // position is the fourth row of camera.
    void BuildVertices(void* vertices, const FXClusterDrawData* data, const zk_float32* values,
                       const Matrix44& camera) const;
    // count × 6 indices: 4p, 4p+1, 4p+3, 4p+1, 4p+2, 4p+3.
    void BuildIndices(zk_uint16* indices, const FXClusterDrawData* data) const;

protected:
    zk_uint32 FirstRandomRecord() const override { return FXQuadLineParams::kWidth; }
    zk_uint32 LastRandomRecord() const override { return FXQuadLineParams::kClusterColour + 24u; }
};

}  // namespace FFX
