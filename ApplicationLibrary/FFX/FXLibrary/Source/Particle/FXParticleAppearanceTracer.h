// The tracer particle appearance (object type 40): one particle drawn as a ribbon trailing behind
// it. The particle's position is sampled as a key at a fixed interval, keys are joined by a
// Catmull-Rom curve refined by subdivision points, every point dies after a fixed life, and the
// ordered points become a strip of two 48-byte vertices each. The whole trail lives in one
// allocation made at creation; an update is O(points) and allocates nothing.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXParamList;
struct FXTracerVertex;

// The block's fixed part: the 24-byte header, then these fields (values are 8-byte records).
struct FXTracerParams {
    static constexpr zk_int32 kType = 40;
    static constexpr zk_uint32 kFixedEnd = 184;
    enum Offset : zk_uint32 {
        kParam21 = 24,
        kFadeOutTime = 28,
        kTexture0 = 32,
        kTexture1 = 36,
        kOrientation = 40,  // 0 facing, 1 particle Z, 2 world Y, 3 world X, 4 X then Y
        kShader = 44,
        kFrameCount = 48,
        kFrameCurve = 52,
        kLengthScaleCurve = 60,
        kExtraCurve = 68,
        kWidthCurve = 76,
        kKeyInterval = 84,
        kPointLife = 88,
        kMaxKeys = 92,
        kSubdivisions = 96,
        kRelaxFactor = 100,
        kColourCurves = 104,  // red, green, blue, alpha at 104 to 128
        kParam20 = 136,
        kParam19 = 140,
        kParam27 = 144,
        kVertexValueCurve = 148,
        kReserved = 156,
        kOldEndFadeCurve = 164,
        kNewEndFadeCurve = 172,
        kFlags = 180,
    };
    static constexpr zk_uint32 kFlagLifeFade = 1u;
    static constexpr zk_uint32 kFlagNormalisedU = 2u;
};

// The tracer's block for a parameter list, or null for a null or short list, a missing or
// unwritable entry or a failed allocation.
void* FXBuildTracerParameterBlock(FXParamList* list, ZKKR::ZKAllocator* allocator);

class FXParticleAppearance_Tracer : public FXParticleAppearance {
public:
    static constexpr const char* kSourcePath = "Source/Particle/Impl/FXParticleAppearance_Tracer";
    static constexpr int kSizeCheckLine = 1218;

    explicit FXParticleAppearance_Tracer(const FXParamBlock* block) : FXParticleAppearance(block) {}
    ~FXParticleAppearance_Tracer() override;

    // Sizes and allocates the trail and starts it with the particle's position at time 0. False
    // when the allocation fails.
    bool Initialize(const FXParticleDrawData* particle, ZKKR::ZKAllocator* allocator);
    // Ages the trail, writes the points up to the particle, pushes a key when the interval is
    // over; answers the trail's box grown by the widest ribbon.
    FXBounds Update(FXParticleDrawData* particle, const zk_float32* values) override;
    // Maps the keys, the key directions and every position and direction entry as points
    // (translation included, directions too).
    void ApplyMatrix(FXParticleDrawData* particle, const Matrix34& m) override;

    // 2 × (committed + tentative) vertices for mode 0 (facing the eye, the camera's fourth row),
    // 1 (the particle's Z axis at each point), 2 (world Y) or 3 (world X); any other mode writes
    // nothing. alpha: the trail's overall alpha.
    void BuildVertices(FXTracerVertex* vertices, const FXParticleDrawData* particle, const zk_float32* values,
                       const Matrix44& camera, zk_float32 alpha, zk_int32 mode) const;

    zk_uint32 GetCapacity() const { return m_capacity; }
    // Entries per array (at least capacity and 2 × points per interval + 3, raised to whole groups).
    zk_uint32 GetRoom() const { return m_room; }
    zk_uint32 GetArrayCount() const { return m_arrayCount; }
    zk_uint32 GetCommittedCount() const { return m_committedCount; }
    zk_uint32 GetTentativeCount() const { return m_tentativeCount; }
    zk_uint32 GetPointCount() const { return m_committedCount + m_tentativeCount; }
    zk_float32 GetPrevKeyTime() const { return m_prevKeyTime; }
    const zk_float32* GetTimes() const { return m_times; }
    const zk_float32* GetPosition(int axis) const { return m_pos[axis]; }
    const zk_float32* GetUs() const { return m_us; }
    const zk_float32* GetExtras() const { return m_extras; }
    const zk_float32* GetDirection(int axis) const { return m_dir[axis]; }
    zk_uint32 GetUpdateSeed() const { return m_updateSeed; }
    zk_uint32 GetDrawSeed() const { return m_drawSeed; }
    // Test and converter access to the key extras E0 to E3.
    zk_float32* KeyExtras() { return m_keyExtra; }

private:
    zk_int32 Word(zk_uint32 at) const;
    zk_float32 Float(zk_uint32 at) const;
    // Moves entries from .. count-1 of every array to the front.
    void DropFront(zk_uint32 from, zk_uint32 count);
    // Writes entry i (clamped to the room before the phantom entry).
    bool WritePoint(zk_uint32 i, zk_float32 time, const zk_float32 p[3], zk_float32 u, zk_float32 extra,
                    const zk_float32 d[3]);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_float32 m_lastKeyTime = 0.0f;
    zk_float32 m_prevKeyTime = 0.0f;
    zk_float32 m_keyPos[3][3] = {};
    zk_float32 m_keyLength = 0.0f;
    zk_float32 m_keyExtra[4] = {};
    zk_float32 m_keyDir[2][3] = {};
    zk_uint32 m_updateSeed = 0;
    zk_uint32 m_capacity = 0;
    zk_uint32 m_committedCount = 0;
    zk_uint32 m_tentativeCount = 0;
    zk_uint32 m_drawSeed = 0;
    zk_uint32 m_room = 0;
    zk_uint32 m_arrayCount = 0;
    zk_float32* m_times = nullptr;
    zk_float32* m_pos[3] = {};
    zk_float32* m_us = nullptr;
    zk_float32* m_extras = nullptr;
    zk_float32* m_dir[3] = {};
};

}  // namespace FFX
