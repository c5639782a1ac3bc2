// The radial-blur particle appearance (object type 107): the library half of a particle that
// blurs the picture around it. The block holds the renderer's settings, two sizes, a renderer
// value and the colour; the object keeps no state and its update only answers the particle's box
// grown by half the size's diagonal. The framework's renderer reads the block to draw.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXParamList;

// The block's fixed part: the 24-byte header, then these fields (value slots are 8-byte records).
struct FXRadialBlurParams {
    static constexpr zk_int32 kType = 107;
    static constexpr zk_uint32 kFixedEnd = 96;
    enum Offset : zk_uint32 {
        kSetting24 = 24,
        kReserved28 = 28,
        kSetting32 = 32,
        kSetting36 = 36,
        kSizeX = 40,
        kSizeY = 48,
        kValue56 = 56,
        kColour = 64,  // red, green, blue, alpha at 64 to 88
    };
};

class FXParticleAppearance_RadialBlur : public FXParticleAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXParticleAppearance_RadialBlur";
    static constexpr int kSizeCheckLine = 258;

    // The block of a list, or null for a null or short list, a missing or unwritable entry or a
    // failed allocation.
    static void* CreateParamBlock(FXParamList* list, ZKKR::ZKAllocator* allocator);

    explicit FXParticleAppearance_RadialBlur(const FXParamBlock* block) : FXParticleAppearance(block) {}
    ~FXParticleAppearance_RadialBlur() override;

    FXBounds Update(FXParticleDrawData* particle, const zk_float32* values) override;
    // Nothing is stored in world space.
    void ApplyMatrix(FXParticleDrawData* particle, const Matrix34& m) override;
};

}  // namespace FFX
