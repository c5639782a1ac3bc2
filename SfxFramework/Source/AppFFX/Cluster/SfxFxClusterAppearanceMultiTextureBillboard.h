// Cluster appearance kind 15001: every particle of a cluster drawn as a flat shape of 4 or 8
// vertices carrying up to three texture layers whose coordinates each particle scrolls on its own,
// with its own three rotation angles, size, colour and dissolve, drawn in one indexed draw with
// the "SfxSimpleSprite_Custom_Multi" programs (48-byte vertices for the depth-faded ones, 32-byte
// vertices for the others). The parameter block is built once per definition and only read
// afterwards; an appearance lives as long as its cluster and holds its per-particle arrays in one
// allocation sized once for the cluster's capacity. Update and Draw are O(particles); Update may
// run on a task worker and touches only its own cluster's arrays, the thread's generator and the
// one rebase counter all multi-texture billboards share (atomic).
#pragma once

#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearanceFrame.h"

// The block of kind 15001 after the ParamBlockHeader ("p k" own entry k, "x k" extension entry k).
// The header's range fields come from p 4's curve.
struct MultiTextureBillboardParamBlock {
    static constexpr zk_int32 kKind = 15001;
    static constexpr zk_uint32 kFixedEnd = 484;
    // Own entries the reader needs; 39 to 48 are optional.
    static constexpr zk_int32 kRequiredOwn = 39;
    enum Offset : zk_uint32 {
        kParam32 = 36,
        kParam37 = 40,             // float
        kTextures = 44,            // p 1, p 2, p 3: layers 1, 2, 3 (layer 3 may be 0)
        kOrientation = 56,         // p 5, 0 to 5 (6 is stored as 1 with kOrientationFlag)
        kBlend = 60,               // p 6
        kDepthSort = 64,           // p 34
        kSize = 68,                // four curves: common first, common second, p 19, p 20
        kRotation = 100,           // three curves: p 23, p 24, p 25 (radians)
        kRotationSpeed = 124,      // three curves: p 27/p 26, p 29/p 28, p 31/p 30 (radians)
        kAtlasColumns = 148,       // p 40 (absent 1)
        kAtlasFrames = 152,        // p 41 (absent 1)
        kAtlasOffset = 156,        // p 42 (absent: no curve)
        kAtlasAnimation = 164,     // p 43 (absent: no curve)
        kScroll = 172,             // per layer 32 bytes: start u, start v, speed u, speed v
        kColour = 268,             // four curves: the common colour's channels
        kColourOverLife = 300,     // four curves: p 22/p 21 channels
        kExtraCurves = 332,        // four curves: x 2 channels
        kShapeVertexCount = 364,   // 4 when p 35 is 0, else 8
        kRunTime = 384,            // three words, -1 (for the shader context)
        kSoftParticleValue = 400,  // p 33
        kLightingWrap = 404,       // float -1.0
        kFadeValues = 408,         // floats x 17, x 18, x 21, x 22 (absent -1.0; not a float 0)
        kSceneLight = 424,         // p 38
        kPivotShift = 428,         // p 39 (absent 0)
        kOrientationFlag = 432,    // 1 when p 5 was 6
        kSizeFlags = 436,          // bit 0 uniform size, bit 1 p 36
        kDissolveFactor = 440,     // float p 44 (absent 0)
        kDissolveScale = 444,      // float p 45 (absent 0)
        kShapeDistance = 448,      // float p 46 with the 8-vertex shape, else -1.0
        kTilingU = 452,            // floats x 10, x 12, x 14 (absent 1.0; not a float 0)
        kTilingV = 464,            // floats x 11, x 13, x 15 (same defaults)
        kNearDistance = 476,       // float p 47 (absent -1.0)
        kFarDistance = 480,        // float p 48 (absent -1.0)
    };
    // Extension entries read at draw time.
    static constexpr zk_int32 kExtraSceneLightFlag = 20;
};

// The resource block's references are counted as kind 70's, whose block this is.
class SfxFxClusterAppearance_MultiTextureBillboard final
    : public SfxFxClusterAppearanceKind<SfxFxMultiTextureResources, 70> {
public:
    static constexpr const char* kSourcePath =
        "SfxFramework\\Source\\AppFFX\\Cluster\\SfxFxClusterAppearance_MultiTextureBillboard";
    static constexpr int kSizeCheckLine = 1975;
    static constexpr int kOrientationLine = 1088;
    // Rotation X, Y, Z, then scroll u and v of layers 1, 2 and 3.
    static constexpr zk_int32 kChannelCount = 9;
    // The scroll channels are rebased once every this many updates of any multi-texture billboard.
    static constexpr zk_uint32 kRebaseInterval = 16;

    // The block for a kind-15001 parameter list and the cluster's common record, or none: no list,
    // a required entry missing or of the wrong kind, an orientation outside 0 to 6, extension entry
    // 2 not an object, a failed allocation or a curve that cannot write itself.
    static void* ReadParams(FFX::FXParamList* list, FFX::FXClusterCommonParams* common,
                            ZKKR::ZKAllocator* allocator);
    // The resource block's size (sizeof(Resources)) in every case; with all outputs given it fills
    // the block (three textures referenced, program, class, blend), the pass and the value.
    static zk_int32 SetUpResources(void* block, void* manager, void* record, void* passOut, void* valueOut);
    // (parameter block, resource block, cluster draw data, allocator): the appearance made on the
    // allocator, or none when memory fails or the first or second texture is missing.
    static void* Create(void* block, void* resources, void* data, void* allocator);
    static bool HasRequiredTextures(const Resources& resources) {
        return resources.texture[0] != nullptr && resources.texture[1] != nullptr;
    }

    // The program of the draw from the resource block's value: with noSoft 14 and 16 become 13 and
    // 15; 13 to 16 become their "Custom" forms 64, 67, 82, 84; overlay, volume and the switch pair
    // (first: the second sampler's alpha, second: 0 AC, 1 AA) then pick the variant. Values no
    // rule names pass unchanged.
    static zk_int32 SelectProgram(zk_int32 program, bool noSoft, bool overlay, bool volume, zk_int32 third,
                                  zk_int32 fourth);
    // True for the depth-faded programs, which take 48-byte vertices (67-69, 73-81, 84, 85, 88-93).
    static bool IsDepthFadedProgram(zk_int32 program);

    using SfxFxClusterAppearanceKind::SfxFxClusterAppearanceKind;
    ~SfxFxClusterAppearance_MultiTextureBillboard() override;

    // The per-particle arrays for the cluster's capacity (lowered first to what 16-bit indices
    // reach), carved from one allocation. False when it fails.
    bool AllocateArrays(FFX::FXClusterDrawData* data);

    void MoveParticle(zk_int32 to, zk_int32 from) override;
    FFX::FXBounds Update(FFX::FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;

    // Channel k (kChannelCount of them), or none when its curves are both empty.
    const zk_float32* GetChannel(zk_int32 k) const { return m_channels[k]; }
    zk_int32 GetFrameShape() const { return m_shapeVertices; }

private:
    void* m_storage = nullptr;
    zk_float32* m_channels[kChannelCount] = {};
    zk_int32 m_shapeVertices = 4;
};

// Keeps count scroll offsets near zero without changing what they show: with the period
// g = |1 / tiling|, up to ten passes move every value by g towards zero while some value lies beyond
// g on one side only (above g: all less g; below -g: all plus g). Values beyond g on both sides,
// and a tiling of 0 (an infinite period), leave the values as they are.
void RebaseScrollChannel(zk_float32* values, zk_int32 count, zk_float32 tiling);
