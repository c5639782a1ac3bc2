// The distortion particle appearance (object type 43): the library half of a particle that bends
// what lies behind it. The block holds the renderer's settings and values, three sizes with their
// random ranges, the colour and the rates of three accumulators that each particle integrates over
// its clock; the framework's renderer reads the block and the accumulators to draw. An update is
// a few scalar evaluations; nothing allocates.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXParamList;

// The block's fixed part: the 24-byte header, then these fields (value slots are 8-byte records).
struct FXDistortionParams {
    static constexpr zk_int32 kType = 43;
    static constexpr zk_uint32 kFixedEnd = 168;
    enum Offset : zk_uint32 {
        kSetting24 = 24,
        kReserved28 = 28,
        kTexture32 = 32,
        kTexture36 = 36,
        kTexture40 = 40,
        kMode = 44,  // 0: accumulator C runs; otherwise A and B
        kSetting48 = 48,
        kSetting52 = 52,
        kSetting56 = 56,
        kSizeX = 60,
        kSizeY = 68,
        kSizeZ = 76,
        kValue84 = 84,
        kValue92 = 92,  // mode 0 only
        kRateC = 100,   // mode 0 only
        kValue108 = 108,
        kRateA = 116,  // modes other than 0
        kRateB = 124,  // modes other than 0
        kColour = 132,  // red, green, blue, alpha at 132 to 156
        kSetting164 = 164,
    };
};

class FXParticleAppearance_Distortion : public FXParticleAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXParticleAppearance_Distortion";
    static constexpr int kSizeCheckLine = 392;

    // The block of a list, or null for a null or short list, a missing or unwritable entry or a
    // failed allocation.
    static void* CreateParamBlock(FXParamList* list, ZKKR::ZKAllocator* allocator);

    explicit FXParticleAppearance_Distortion(const FXParamBlock* block) : FXParticleAppearance(block) {}
    ~FXParticleAppearance_Distortion() override;

    // A and B start at 0, C at 1 in modes other than 0 (else 0). Always true.
    bool Initialize(const FXParticleDrawData* particle, ZKKR::ZKAllocator* allocator);
    // Integrates the mode's rates over the clock step (backwards when the clock went back) and
    // answers the particle's box grown by half the size's diagonal.
    FXBounds Update(FXParticleDrawData* particle, const zk_float32* values) override;
    // Nothing is stored in world space.
    void ApplyMatrix(FXParticleDrawData* particle, const Matrix34& m) override;

    zk_float32 GetAccumulatorA() const { return m_accumulatorA; }
    zk_float32 GetAccumulatorB() const { return m_accumulatorB; }
    zk_float32 GetAccumulatorC() const { return m_accumulatorC; }

private:
    zk_float32 m_accumulatorA = 0.0f;
    zk_float32 m_accumulatorB = 0.0f;
    zk_float32 m_accumulatorC = 0.0f;
};

}  // namespace FFX
