// Cluster appearance kind 15002: every particle of a cluster drawn as one point sprite of 48
// bytes, textured with one cell of a texture atlas and turned by its own random angle, with the
// "SfxPointSprite_Custom" programs. Each particle slot draws its cell and angle when the cluster
// starts and again whenever the slot is freed for the next particle. The parameter block is built
// once per definition and only read afterwards; an appearance lives as long as its cluster and
// holds five per-particle arrays sized once for the cluster's capacity. Update and Draw are
// O(particles); Update may run on a task worker and touches only its own cluster's arrays and the
// thread's generator. The resource callback also serves the effect library's own point sprite
// (kind 27), whose block keeps its texture and blend setting at the same offsets.
#pragma once

#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceFrame.h"

// The block of kind 15002 after the ParamBlockHeader ("p k" own entry k, "x k" extension entry k).
// The header's range fields come from p 2's curve.
struct PointSpriteParamBlock {
    static constexpr zk_int32 kKind = 15002;
    static constexpr zk_uint32 kFixedEnd = 236;
    // Own entries the reader needs; 13 to 15 are optional.
    static constexpr zk_int32 kRequiredOwn = 13;
    enum Offset : zk_uint32 {
        kParam7 = 36,
        kParam9 = 40,           // float
        kTexture = 44,          // p 1
        kBlend = 48,            // p 3
        kDepthSort = 52,        // p 8
        kSize = 56,             // two curves: common first (point size), p 4
        kColour = 72,           // four curves: the common colour's channels
        kColourOverLife = 104,  // four curves: p 6/p 5 channels
        kRunTime = 136,         // three words, -1 (for the shader context)
        kParam148 = 148,        // float -1.0
        kExtraCurves = 152,     // four curves: x 2 channels
        kFadeValues = 184,      // floats x 7, x 8, x 10, x 11 (absent -1.0; not a float 0)
        kAtlasColumns = 200,    // p 11, at least 1
        kAtlasRows = 204,       // cells / columns, raised to a whole number
        kAtlasCells = 208,      // the larger of p 12 and the columns
        kInverseColumns = 212,  // float 1 / columns
        kInverseRows = 216,     // float 1 / rows
        kSceneLight = 220,      // p 10: scene-light constants on when greater than 0
        kRateFactor = 224,      // float p 13 (absent 0): accumulator rate factor
        kNearDistance = 228,    // float p 14 (absent -1.0)
        kFarDistance = 232,     // float p 15 (absent -1.0)
    };
    // Extension entries read at draw time.
    static constexpr zk_int32 kExtraOverlay = 3;
    static constexpr zk_int32 kExtraSceneLightFlag = 9;
};

// The resource block's references are counted as kind 27's, whose block this is.
class SfxFxClusterAppearance_PointSprite final
    : public SfxFxClusterAppearanceKind<SfxFxPointSpriteResources, 27> {
public:
    static constexpr const char* kSourcePath =
        "SfxFramework\\Source\\AppFFX\\Cluster\\SfxFxClusterAppearance_PointSprite";
    static constexpr int kSizeCheckLine = 1060;

    // The block for a kind-15002 parameter list and the cluster's common record, or none: no list,
    // a required entry missing or of the wrong kind, extension entry 2 not an object, a failed
    // allocation or a curve that cannot write itself.
    static void* ReadParams(FFX::FXParamList* list, FFX::FXClusterCommonParams* common,
                            ZKKR::ZKAllocator* allocator);
    // The resource block's size (sizeof(Resources)) in every case; with all outputs given it fills
    // the block (the texture by the id at 44, referenced; the program of shader kind 11; the blend
    // of the setting at 48), the pass and the value. Kinds 15002 and 27.
    static zk_int32 SetUpResources(void* block, void* manager, void* record, void* passOut, void* valueOut);
    // (parameter block, resource block, cluster draw data, allocator): the appearance made on the
    // allocator with a cell and an angle for every slot, or none when memory fails or the texture
    // is missing.
    static void* Create(void* block, void* resources, void* data, void* allocator);
    static bool HasRequiredTextures(const Resources& resources) { return resources.texture != nullptr; }

    // The program of the draw from the resource block's value: 12 becomes 94, and 94 with the
    // overlay 95; other values pass unchanged.
    static zk_int32 SelectProgram(zk_int32 program, bool overlay);
    // A random value's atlas cell: with cells other than -1, r = r mod (cells + 1) (unsigned; one
    // cell past the last can be drawn); u = (r mod columns) / columns, v = ((r / columns) mod rows)
    // / rows, with the block's columns, rows and reciprocals.
    static void CellOf(zk_uint32 r, const FFX::FXParamBlock* block, zk_float32* u, zk_float32* v);
    // A random value's angle in [0, 2 pi]: the float ((r >> 9) | 0x3F800000) + ((r >> 8) & 1) as
    // bits, less 1, times 6.2831855.
    static zk_float32 AngleOf(zk_uint32 r);

    using SfxFxClusterAppearanceKind::SfxFxClusterAppearanceKind;
    ~SfxFxClusterAppearance_PointSprite() override;

    // The per-particle arrays for the cluster's capacity (lowered first to what 16-bit indices
    // reach), then a cell for every slot and an angle for every slot. False when an allocation
    // fails.
    bool AllocateArrays(FFX::FXClusterDrawData* data);

    void MoveParticle(zk_int32 to, zk_int32 from) override;
    FFX::FXBounds Update(FFX::FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;

    const zk_float32* GetAtlasU() const { return m_u; }
    const zk_float32* GetAtlasV() const { return m_v; }
    const zk_float32* GetAngles() const { return m_angles; }

    // count vertices of 48 bytes for the first count particles (the block 16-byte aligned): the
    // groups of four through the four-wide builder, the last one to three after them one by one.
    void FillVertices(void* vertices, const FFX::FXClusterDrawData* data, const zk_float32* values,
                      const Vector4& eye, zk_int32 count) const;

private:
    // A fresh cell and angle for one slot, from the thread's generator.
    void DrawCell(zk_int32 slot);
    void DrawAngle(zk_int32 slot);

    zk_float32* m_u = nullptr;
    zk_float32* m_v = nullptr;
    zk_float32* m_angles = nullptr;
    zk_int32 m_capacity = 0;
};
