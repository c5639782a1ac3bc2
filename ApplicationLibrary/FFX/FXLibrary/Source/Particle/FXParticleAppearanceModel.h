// The model particle appearance (particle appearance types 3 and 61, both built as type 61): one
// effect particle shown as a 3D model that the framework draws. This class owns the small state
// of the particle: two angles that start at a parameter and turn at a parameter rate (never
// wrapped), and in orientation mode 2 the three angles of the particle's orientation at birth.
// The parameter block is built once per definition and only read afterwards; O(1) per update.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXParamList;

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXParticleModelParams {
    static constexpr zk_int32 kType = 61;
    static constexpr zk_int32 kOlderType = 3;
    static constexpr zk_uint32 kFixedEnd = 208;
    enum Offset : zk_uint32 {
        kParam28 = 24,
        kReserved = 28,
        kModel = 32,
        kOrientation = 36,  // 2: the particle's orientation at birth is kept
        kParam8 = 40,
        kParam33 = 44,
        kParam26 = 48,
        kScaleX = 52,
        kScaleY = 60,
        kScaleZ = 68,
        kParam10 = 76,
        kParam11 = 80,
        kParam12 = 84,
        kParam14 = 88,
        kParam27 = 92,
        kParam13 = 96,
        kParam16 = 104,
        kParam17 = 108,
        kParam18 = 112,
        kParam15 = 120,
        kAngleA = 128,
        kAngleB = 136,
        kRateA = 144,
        kRateB = 152,
        kColour = 160,  // red, green, blue, alpha at 160, 168, 176, 184
        kParam19 = 192,
        kParam20 = 196,
        kParam34 = 200,
        kUniformScale = 204,  // non-zero: y and z follow x
    };
    static constexpr zk_int32 kOrientationAtBirth = 2;
};

// The type-61 block for a list of type 61 or 3, or null: for a null or short list, a missing or
// unwritable entry or a failed allocation.
void* FXBuildParticleModelParamBlock61(FXParamList* list, ZKKR::ZKAllocator* allocator);
void* FXBuildParticleModelParamBlock3(FXParamList* list, ZKKR::ZKAllocator* allocator);

class FXParticleAppearance_Model : public FXParticleAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXParticleAppearance_Model";
    static constexpr int kSizeCheckLine = 553;
    static constexpr int kOlderSizeCheckLine = 342;
    // Entries 0 to 28 of a type-61 list are read (31 to 34 only when present); 0 to 6 of a type-3
    // list (7 and 8 only when present).
    static constexpr zk_int32 kRequiredEntries = 29;
    static constexpr zk_int32 kOlderRequiredEntries = 7;

    explicit FXParticleAppearance_Model(const FXParamBlock* block) : FXParticleAppearance(block) {}
    ~FXParticleAppearance_Model() override;

    // The angles at birth, and in mode 2 the orientation angles of the particle's transform.
    // The records are evaluated without runtime values. True.
    bool Initialize(const FXParticleDrawData* particle);
    // Turns the two angles by their rates over the step; answers the framework's box of the model.
    FXBounds Update(FXParticleDrawData* particle, const zk_float32* values) override;
    void ApplyMatrix(FXParticleDrawData*, const Matrix34&) override {}
    // The framework's: the box of the model placed at transform and scaled by sx, sy, sz.
    virtual FXBounds GetBounds(const Matrix34& transform, zk_float32 sx, zk_float32 sy, zk_float32 sz) = 0;

    zk_float32 GetAngleA() const { return m_angleA; }
    zk_float32 GetAngleB() const { return m_angleB; }
    zk_float32 GetBirthAngleX() const { return m_birthAngleX; }
    zk_float32 GetBirthAngleY() const { return m_birthAngleY; }
    zk_float32 GetBirthAngleZ() const { return m_birthAngleZ; }

private:
    zk_float32 m_angleA = 0.0f;
    zk_float32 m_angleB = 0.0f;
    zk_float32 m_birthAngleX = 0.0f;
    zk_float32 m_birthAngleY = 0.0f;
    zk_float32 m_birthAngleZ = 0.0f;
};

}  // namespace FFX
