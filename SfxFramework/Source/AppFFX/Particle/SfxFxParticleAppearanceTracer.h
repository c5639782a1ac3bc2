// Particle appearance kind 18000, the framework's tracer particle: every particle trails a ribbon
// through the positions it passed. Each particle keeps a history of points (time, position,
// accumulated length and optional extra and orientation values) in parallel float arrays carved
// from one block, sized once at creation from the block's record interval, lifetime, state limit
// and subdivision count (never more than kMaxCapacity points). Update thins the history by age and
// room and appends the points since the last frame; Draw hands the history to the effect library's
// ribbon builders and draws it as one triangle strip (twice in mode 4); ApplyMatrix re-bases the
// stored points. Update and Draw are O(points) and allocate nothing but the draw's vertex block;
// the parameter block is built once per definition and only read afterwards.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"

struct Matrix44;

namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
struct FXParamBlock;
struct FXParamList;
struct FXTracerVertex;
}  // namespace FFX

// The block of kind 18000 after the library's 24-byte block header ("p k": entry k of the
// appearance's parameter list). Curves are 8-byte records.
struct TracerParticleParamBlock {
    static constexpr zk_int32 kKind = 18000;
    static constexpr zk_uint32 kFixedEnd = 168;
    // Entries 0 to 18 are required; 19 to 23 are read only when the list holds them.
    static constexpr zk_int32 kRequired = 19;
    enum Offset : zk_uint32 {
        kTexture1 = 24,       // p 0
        kTexture2 = 28,       // p 1; 0 none
        kFrameCount = 32,     // p 2: texture frames side by side
        kMode = 36,           // p 5: 0 facing, 1 particle axis, 2 world Y, 3 world X, 4 X then Y
        kBlend = 40,          // p 6: the setting the resource set-up turns into the blend value
        kInterval = 44,       // p 9, float seconds between recorded states
        kLifetime = 48,       // p 10, float seconds a point lives
        kStateLimit = 52,     // p 11: recorded states kept; negative none
        kSubdivisions = 56,   // p 12, never negative
        kParam15 = 60,        // p 15, float
        kVertexValue = 64,    // p 18, float: the value every ribbon vertex carries
        kParam19 = 68,        // p 19 (from 20 entries)
        kParam21 = 72,        // p 21, float (from 22 entries)
        kParam22 = 76,        // p 22 (from 23 entries)
        kParam23 = 80,        // p 23, float (from 24 entries)
        kFlags = 84,          // bit 0 p 19 non-zero, bit 1 p 22 non-zero
        kFrameCurve = 88,     // p 3
        kLengthCurve = 96,    // p 4: accumulated length per unit of distance, in hundredths
        kExtraCurve = 104,    // p 20 (from 21 entries, else the library's default): the extra value
        kWidthCurve = 112,    // p 8 against p 7, in hundredths
        kColourCurves = 120,  // p 17 against p 16, parts 0 to 3: red, green, blue, brightness
        kOldEndFade = 152,    // p 13: fade length at the old end, percent of the points
        kNewEndFade = 160,    // p 14: fade length at the new end
    };
    static constexpr zk_uint32 kFlagParam19 = 1u;
    static constexpr zk_uint32 kFlagParam22 = 2u;
    // The curve records, in the order they are compiled.
    static constexpr zk_int32 kCurveCount = 10;
    static const zk_uint32 kCurves[kCurveCount];
};

class SfxFXParticleAppearance_Tracer final : public FFX::FXParticleAppearance {
public:
    using Resources = SfxFxTracerResources;
    static constexpr const char* kSourcePath =
        "SfxFramework\\Source\\AppFFX\\Particle\\SfxFxParticleAppearance_Tracer";
    static constexpr int kSizeCheckLine = 1428;
    // The most history points one particle keeps, whatever its file asks for.
    static constexpr zk_uint32 kMaxCapacity = 4096;

    // The compile callback: the block for the appearance's parameter list, or none for no list, a
    // list shorter than kRequired, a required entry missing or a curve that cannot write itself
    // (nothing kept). A written size that differs from the computed one stops the program.
    static void* Compile(FFX::FXParamList* list, ZKKR::ZKAllocator* allocator);
    // The resource set-up callback: the size of Resources in every case; with every output given
    // the two textures (one reference each), the program for 3 textures with a second texture
    // (else 2), the blend value for the block's setting, and the pass and value outputs.
    static zk_int32 SetUpResources(void* block, void* manager, void* record, void* passOut, void* valueOut);
    // The create callback (block, resource record, particle draw data, allocator): the appearance
    // made on the allocator with its history started at the particle, or none (nothing kept).
    static void* Create(void* block, void* resources, void* data, void* allocator);

    // The history sizes of a block: capacity min(P, Q) + 2 (at most kMaxCapacity) with P =
    // ceil(T x rate) + N + 1 and Q = S x (N + 1) (no limit for a negative S).
    static zk_uint32 Capacity(const FFX::FXParamBlock* block);
    static zk_uint32 ArrayLength(zk_uint32 capacity) { return (capacity + 3u) & ~3u; }

    SfxFXParticleAppearance_Tracer(const FFX::FXParamBlock* block, const Resources& resources,
                                   ZKKR::ZKAllocator* allocator);
    ~SfxFXParticleAppearance_Tracer() override;
    SfxFXParticleAppearance_Tracer(const SfxFXParticleAppearance_Tracer&) = delete;
    SfxFXParticleAppearance_Tracer& operator=(const SfxFXParticleAppearance_Tracer&) = delete;

    // Takes the history block and starts the history at the particle. False when the block cannot
    // be had.
    bool Initialize(const FFX::FXParticleDrawData* particle);

    // Thins the history and appends the points since the previous frame; answers the history's
    // box grown by the widest ribbon. A block whose curves are not all present skips the frame.
    FFX::FXBounds Update(FFX::FXParticleDrawData* particle, const zk_float32* values) override;
    // The ribbon through length + provisional points, facing the camera or along the mode's axis.
    void Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) override;
    // Every stored position and orientation vector, the history's and the recorded states', moved
    // by m as a point (translation included). Counts, times and lengths stay.
    void ApplyMatrix(FFX::FXParticleDrawData* particle, const Matrix34& m) override;

    // The ribbon's vertices for a builder mode (0 to 3) into 2 x GetPointCount() vertices.
    void BuildVertices(FFX::FXTracerVertex* vertices, const FFX::FXParticleDrawData* particle,
                       const zk_float32* values, const Matrix44& camera, zk_float32 brightness,
                       zk_int32 mode) const;
    // True when every curve record of the block can be evaluated.
    bool CurvesPresent() const;

    const Resources& GetResources() const { return m_resources; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint32 GetCapacity() const { return m_capacity; }
    zk_uint32 GetLength() const { return m_length; }
    zk_uint32 GetProvisionalCount() const { return m_provisional; }
    zk_uint32 GetPointCount() const { return m_length + m_provisional; }
    zk_float32 GetNewestTime() const { return m_newestTime; }
    zk_float32 GetPreviousTime() const { return m_previousTime; }
    const zk_float32* GetStoredPosition(int i) const { return m_positions[i]; }
    const zk_float32* GetStoredOrientation(int i) const { return m_orientations[i]; }
    zk_uint32 GetUpdateSeed() const { return m_updateSeed; }
    zk_uint32 GetDrawSeed() const { return m_drawSeed; }
    const zk_float32* GetTimes() const { return m_times; }
    const zk_float32* GetPosition(int axis) const { return m_xyz[axis]; }
    const zk_float32* GetLengths() const { return m_lengths; }
    const zk_float32* GetSixth() const { return m_sixth; }
    const zk_float32* GetExtras() const { return m_extras; }
    const zk_float32* GetOrientation(int axis) const { return m_axes[axis]; }

private:
    void DropFront(zk_uint32 drop, zk_uint32 count);
    bool WritePoint(zk_uint32 i, zk_float32 time, const zk_float32 p[3], zk_float32 length, zk_float32 extra,
                    const zk_float32 axis[3]);

    ZKKR::ZKAllocator* m_allocator;
    zk_float32 m_newestTime = 0.0f;
    zk_float32 m_previousTime = 0.0f;
    zk_float32 m_positions[3][3] = {};
    zk_float32 m_carriedLength = 0.0f;
    zk_float32 m_extraValues[4] = {};
    zk_float32 m_orientations[2][3] = {};
    zk_uint32 m_updateSeed = 0;
    zk_uint32 m_capacity = 0;
    zk_uint32 m_length = 0;
    zk_uint32 m_provisional = 0;
    zk_uint32 m_drawSeed = 0;
    zk_float32* m_times = nullptr;
    zk_float32* m_xyz[3] = {};
    zk_float32* m_lengths = nullptr;
    zk_float32* m_sixth = nullptr;
    zk_float32* m_extras = nullptr;
    zk_float32* m_axes[3] = {};
    Resources m_resources;
};

// Registers kind 18000 with its compile, create and resource set-up callbacks; false when the
// library refused it (its table missing, or the kind taken).
bool SfxFxRegisterTracerParticleAppearance();
