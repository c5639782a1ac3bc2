// Cluster appearance kind 15000: every particle of a cluster drawn as a flat shape of 4 or 8
// vertices with its own three rotation angles, size, colour, atlas frame and dissolve, oriented
// by one of six rules and drawn in one indexed draw of 64-byte vertices with the
// "SfxSimpleSprite_Custom" programs. The parameter block is built once per definition and only
// read afterwards; an appearance lives as long as its cluster and holds per-particle arrays sized
// once for the cluster's capacity. Update and Draw are O(particles); Update may run on a task
// worker and touches only its own cluster's arrays and the thread's generator.
#pragma once

#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceFrame.h"

// The block of kind 15000 after the ParamBlockHeader ("p k" own entry k, "x k" extension entry k).
struct BillboardParamBlock {
    static constexpr zk_int32 kKind = 15000;
    static constexpr zk_uint32 kFixedEnd = 364;
    // Own entries the reader needs; 30 to 36 are optional.
    static constexpr zk_int32 kRequiredOwn = 30;
    enum Offset : zk_uint32 {
        kParam23 = 36,
        kParam28 = 40,             // float
        kTexture = 44,             // p 1
        kBumpTexture = 48,         // p 2; 0 none (also selects the bump builder)
        kOrientation = 52,         // p 4, 0 to 5 (6 is stored as 1 with kOrientationFlag)
        kBlend = 56,               // p 5
        kDepthSort = 60,           // p 25
        kSize = 64,                // four curves: common first, common second, p 10, p 11
        kRotation = 96,            // three curves: p 14, p 15, p 16 (radians)
        kRotationSpeed = 120,      // three curves: p 18/p 17, p 20/p 19, p 22/p 21 (radians)
        kAtlasColumns = 144,       // p 6, at least 1
        kAtlasFrames = 148,        // p 7
        kAtlasOffset = 152,        // p 8
        kAtlasAnimation = 160,     // p 9
        kColour = 168,             // four curves: the common colour's channels
        kColourOverLife = 200,     // four curves: p 13/p 12 channels
        kExtraCurves = 232,        // four curves: x 2 channels
        kShapeVertexCount = 264,   // 4 when p 26 is 0, else 8
        kRunTime = 284,            // three words, -1 (for the shader context)
        kSoftParticleValue = 300,  // p 24
        kLightingWrap = 304,       // float -1.0: the lit builder runs when 0 or more
        kFadeValues = 308,         // floats x 5, x 6, x 9, x 10 (absent -1.0; not a float 0)
        kSceneLight = 324,         // p 29
        kPivotShift = 328,         // p 30 (absent 0)
        kOrientationFlag = 332,    // 1 when p 4 was 6
        kSizeFlags = 336,          // bit 0 uniform size, bit 1 p 27
        kDissolveFactor = 340,     // float p 31 (absent 0)
        kDissolveScale = 344,      // float p 32 (absent 0)
        kShapeDistance = 348,      // float p 33 with the 8-vertex shape, else -1.0
        kFrameBlend = 352,         // p 34 (absent 0)
        kNearDistance = 356,       // float p 35 (absent -1.0)
        kFarDistance = 360,        // float p 36 (absent -1.0)
    };
    // Extension entries read at draw time.
    static constexpr zk_int32 kExtraOverlay = 3;
    static constexpr zk_int32 kExtraVolume = 4;
    static constexpr zk_int32 kExtraSceneLightFlag = 8;
};

class SfxFxClusterAppearance_Billboard final
    : public SfxFxClusterAppearanceKind<SfxFxSpriteResources, BillboardParamBlock::kKind> {
public:
    static constexpr const char* kSourcePath =
        "SfxFramework\\Source\\AppFFX\\Cluster\\SfxFxClusterAppearance_Billboard";
    static constexpr int kSizeCheckLine = 1671;
    static constexpr int kOrientationLine = 837;

    // The block for a kind-15000 parameter list and the cluster's common record, or none: no
    // list, a required entry missing or of the wrong kind, an orientation outside 0 to 6, extension
    // entry 2 not an object, a failed allocation or a curve that cannot write itself.
    static void* ReadParams(FFX::FXParamList* list, FFX::FXClusterCommonParams* common,
                            ZKKR::ZKAllocator* allocator);
    // The resource block's size (sizeof(Resources)) in every case; with all outputs given it fills
    // the block (textures referenced, program, class, blend), the pass and the value.
    static zk_int32 SetUpResources(void* block, void* manager, void* record, void* passOut, void* valueOut);
    // (parameter block, resource block, cluster draw data, allocator): the appearance made on the
    // allocator, or none when memory fails or the first texture is missing.
    static void* Create(void* block, void* resources, void* data, void* allocator);
    static bool HasRequiredTextures(const Resources& resources) { return resources.texture[0] != nullptr; }

    // The program of the draw from the resource block's value: with noSoft 2 and 3 become 0 and 1;
    // 0 to 3 become 52 to 55; overlay moves 52-55 to 56-59; volume moves 54, 55, 58, 59 to 60-63.
    static zk_int32 SelectProgram(zk_int32 program, bool noSoft, bool overlay, bool volume);
    // The bounding radius of particles of width and height: sqrt(w^2 + h^2) x 0.5, x 1.0 with the
    // pivot shift.
    static zk_float32 BoundingRadius(zk_float32 width, zk_float32 height, bool pivotShift) {
        return SfxFxBillboardRadius(width, height, pivotShift);
    }

    using SfxFxClusterAppearanceKind::SfxFxClusterAppearanceKind;
    ~SfxFxClusterAppearance_Billboard() override;

    // The per-particle arrays for the cluster's capacity (lowered first to what 16-bit indices
    // reach). False when an allocation fails.
    bool AllocateArrays(FFX::FXClusterDrawData* data);

    void MoveParticle(zk_int32 to, zk_int32 from) override;
    FFX::FXBounds Update(FFX::FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;

    const zk_float32* GetChannel(zk_int32 axis) const { return m_channels[axis]; }
    // The dissolve accumulator.
    const zk_float32* GetDissolve() const { return m_accumulator; }
    zk_int32 GetFrameShape() const { return m_shapeVertices; }

private:
    zk_float32* m_channels[3] = {};
    zk_int32 m_shapeVertices = 4;
};
