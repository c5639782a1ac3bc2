// The particle billboard appearance (object type 59; type-20 lists build the same block): one
// particle drawn as a flat textured shape facing the camera or oriented by the block, turned by
// its own rotation and sized, tinted and textured (atlas cell or scrolling offsets) by its
// parameters. Three shapes: a 4-vertex quad and an 8-vertex octagon in strip order, and a
// 5-vertex fan whose colours are lit on the processor. The block is built once per definition
// and shared read-only; the object's only state is its rotation. An update or a draw is a
// handful of scalar evaluations and at most 8 vertices of 48 bytes; nothing allocates.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXParamList;
struct FXDrawLightSet;

// The block's fixed part: the 24-byte header, then these fields (value slots are 8-byte records).
struct FXParticleBillboardParams {
    static constexpr zk_int32 kType = 59;
    static constexpr zk_int32 kOldListType = 20;
    static constexpr zk_uint32 kFixedEnd = 184;
    enum Offset : zk_uint32 {
        kFrameworkValue24 = 24,
        kReserved28 = 28,
        kTexture = 32,
        kNormalTexture = 36,  // non-zero: the vertices carry packed axes
        kOrientation = 40,    // 0 to 5
        kRenderState = 44,
        kWidth = 48,
        kHeight = 56,
        kBirthRotation = 64,
        kRotationSpeed = 72,
        kCameraOffset = 80,
        kAtlasColumns = 88,
        kAtlasCells = 92,
        kAtlasCellOffset = 96,  // evaluated at time 0
        kAtlasCell = 104,
        kTextureU = 112,
        kTextureV = 120,
        kColour = 128,  // red, green, blue, alpha at 128 to 152
        kDrawSetting = 160,
        kLightSet = 164,
        kFrameworkValue168 = 168,
        kShaderFlag = 172,
        kLightWrap = 176,  // negative: unlit
        kFlags = 180,
    };
    static constexpr zk_uint32 kFlagUniformSize = 1u;
    static constexpr zk_uint32 kFlagOctagon = 2u;
};

// The blocks of a type-59 and a type-20 list (both of type 59), or null for a null or short list,
// an orientation outside 0 to 5, a missing or unwritable entry or a failed allocation.
void* FXBuildBillboardParamBlock59(FXParamList* list, ZKKR::ZKAllocator* allocator);
void* FXBuildBillboardParamBlock20(FXParamList* list, ZKKR::ZKAllocator* allocator);

class FXParticleAppearance_Billboard : public FXParticleAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXParticleAppearance_Billboard";
    static constexpr int kSizeCheckLine59 = 992;
    static constexpr int kSizeCheckLine20 = 736;
    static constexpr int kOrientationLine = 188;
    // The 48-byte vertex: position, packed axes at 12, 16, 20, colour at 24, u, v, light wrap at
    // 36, size at 40; bytes 44-47 are not written.
    static constexpr zk_uint32 kVertexSize = 48;

    explicit FXParticleAppearance_Billboard(const FXParamBlock* block) : FXParticleAppearance(block) {}
    ~FXParticleAppearance_Billboard() override;

    // The rotation at birth (evaluated with every runtime value taken as 1). Always true.
    bool Initialize(const FXParticleDrawData* particle);
    // Advances the rotation (kept in -pi .. pi) and answers the particle's box grown by the
    // billboard's half diagonal.
    FXBounds Update(FXParticleDrawData* particle, const zk_float32* values) override;
    // Nothing is stored in world space.
    void ApplyMatrix(FXParticleDrawData* particle, const Matrix34& m) override;

    // 5 (lit fan: no normal texture and a light wrap of 0 or more), 8 (octagon flag) or 4.
    zk_int32 GetVertexCount() const;
    // Writes GetVertexCount() vertices of kVertexSize bytes. camera: the camera's world matrix
    // (rows 0-2 its axes, row 3 the eye); light is read on the lit path only. An orientation
    // outside 0 to 5 stops the program.
    void BuildVertices(void* vertices, const FXParticleDrawData* particle, const zk_float32* values,
                       const Matrix44& camera, const FXDrawLightSet& light) const;

    zk_float32 GetRotation() const { return m_rotation; }
    void SetRotation(zk_float32 rotation) { m_rotation = rotation; }

    // x - n·2pi with n = trunc((x + pi·sign x) / 2pi), the sum and quotient in double precision.
    static zk_float32 WrapAngle(zk_float32 x);

private:
    zk_float32 m_rotation = 0.0f;
};

}  // namespace FFX
