// The framework's model appearances: cluster appearance kind 108 draws every live particle of a
// cluster as one instance of a FLVER model, particle appearance kinds 3 and 61 draw one particle
// as one. The effect library owns the particles and the parameter block; these classes turn that
// state into instance records (world matrix, packed colour, texture offset) for the model
// renderer the Sfx system makes for each appearance, which does the drawing.
//
// An appearance lives as long as its cluster or particle and is updated and drawn on the thread
// that runs that cluster or particle; it touches only its own arrays, its renderer and, for a
// depth-sorted draw, the thread's temporary heap. Update and Draw are O(particles) with no
// allocation per particle.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceModel.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceModel.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Flver {
class FlverModelData;
}
namespace FFX {
struct FXClusterDrawData;
struct FXParticleDrawData;
}  // namespace FFX
class SfxFlverModelRenderer;
class SfxSystem;

// What the resource callback finds for a model appearance's block and its creator consumes.
struct ClusterModelResourceBlock {
    SfxSystem* system = nullptr;
    Flver::FlverModelData* model = nullptr;  // none when the block's model id is unknown
    zk_int32 blend = 2;                      // the manager's blend code of the block's setting
};

// Where the model appearances read their parameter blocks ("item k": entry k of the list).
struct SfxFxClusterModelOffsets {
    static constexpr zk_uint32 kBlendSetting = 36;    // item 21
    static constexpr zk_uint32 kModel = 44;           // item 1
    static constexpr zk_uint32 kOrientation = 48;     // item 23, 0 to 5
    static constexpr zk_uint32 kInstanceByte = 52;    // item 28: the blend selector
    static constexpr zk_uint32 kSortFlag = 56;        // item 22
    static constexpr zk_uint32 kInstanceFlag = 60;    // item 33: the draw flag
    static constexpr zk_uint32 kScaleByBirth = 64;    // three curves
    static constexpr zk_uint32 kScaleByAge = 88;      // three curves
    static constexpr zk_uint32 kSheetColumns = 160;   // item 17
    static constexpr zk_uint32 kSheetFrames = 164;    // item 18
    static constexpr zk_uint32 kFrameA = 168;         // item 20
    static constexpr zk_uint32 kFrameB = 176;         // item 19
    static constexpr zk_uint32 kUOffset = 184;        // item 26, then V offset (item 27)
    static constexpr zk_uint32 kUSpeed = 200;         // item 24, then V speed (item 25)
    static constexpr zk_uint32 kColourByBirth = 216;  // four curves
    static constexpr zk_uint32 kColourByAge = 248;    // four curves
    static constexpr zk_uint32 kUniformScale = 296;
};
// The particle block's entries as the type-61 list numbers them (a type-3 list has no sheet, no
// offsets and no speeds: its block holds a sheet of one frame and empty curves there).
struct SfxFxParticleModelOffsets {
    static constexpr zk_uint32 kModel = 32;          // item 0
    static constexpr zk_uint32 kOrientation = 36;    // item 21, 0 to 5
    static constexpr zk_uint32 kBlendSetting = 40;   // item 8
    static constexpr zk_uint32 kInstanceFlag = 44;   // item 33 (1 when absent): the draw flag
    static constexpr zk_uint32 kInstanceByte = 48;   // item 26: the blend selector
    static constexpr zk_uint32 kScale = 52;          // three curves, items 1 to 3
    static constexpr zk_uint32 kSheetColumns = 104;  // item 16
    static constexpr zk_uint32 kSheetFrames = 108;   // item 17
    static constexpr zk_uint32 kFrameA = 112;        // item 18
    static constexpr zk_uint32 kFrameB = 120;        // item 15
    static constexpr zk_uint32 kUOffset = 128;       // item 31, then V offset (item 32)
    static constexpr zk_uint32 kUSpeed = 144;        // item 22, then V speed (item 23)
    static constexpr zk_uint32 kColour = 160;        // four curves, item 9
};

// The texture-sheet offset of a frame sum: with frames > 0, f = frame sum remainder frames
// (truncating, so a negative sum gives negative offsets), u = (f remainder columns) / columns and
// v = ((f / columns) remainder rows) / rows, rows = frames / columns rounded up; a column count of
// 0 or less counts as 1. Without frames both are 0.
void SfxFxModelSheetOffset(zk_int32 columns, zk_int32 frames, zk_int64 frameSum, zk_float32* u,
                           zk_float32* v);
// A frame curve's value as a whole frame: truncated; outside the 32-bit range 0x80000000.
zk_int32 SfxFxModelFrame(zk_float32 value);
// The lifetime random of a seed: one xorshift step (13, 17, 5), its low 23 bits as the mantissa of
// a float in [1, 2).
zk_float32 SfxFxModelLifetimeRandom(zk_uint32 seed);
// Channels clamped to [0, 1], times 255 rounded to nearest, packed A << 24 | R << 16 | G << 8 | B.
zk_uint32 SfxFxPackModelColour(zk_float32 r, zk_float32 g, zk_float32 b, zk_float32 a);

class SfxFxClusterAppearanceModel : public FFX::FXClusterAppearance_Model {
public:
    static constexpr zk_int32 kKind = FFX::FXClusterModelParams::kType;

    SfxFxClusterAppearanceModel(const FFX::FXParamBlock* block, ZKKR::ZKAllocator* allocator);
    ~SfxFxClusterAppearanceModel() override;

    // (parameter block, graphics resource manager, block out, blend out, value out): the resource
    // block's size in every case; with all outputs given, the block (the system, the model of the
    // block's model id, the blend code of its setting with 0), the blend code with 2 and the
    // manager's value 0.
    static zk_int32 SetUpResources(void* block, void* manager, void* blockOut, void* blendOut,
                                   void* valueOut);
    // (parameter block, resource block, cluster draw data, allocator): the appearance on the
    // allocator, or none, with nothing kept, when an argument, the system or the model is missing,
    // the base's arrays cannot be had or memory fails.
    static void* Create(void* block, void* resources, void* data, void* allocator);

    // The base's arrays and both scroll arrays, the renderer (its Initialize's answer is not
    // checked) and the copy of the block. False without a system or model or when memory fails.
    bool Initialize(const ClusterModelResourceBlock& resources, FFX::FXClusterDrawData* data);

    // The scroll values follow their particle; the freed slot's become 0.
    void MoveParticle(zk_int32 to, zk_int32 from) override;
    // Advances every particle's texture scroll by its speed curves, then the base's update.
    FFX::FXBounds Update(FFX::FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) override;
    // One model instance per particle, depth-sorted when the block asks; nothing without a
    // renderer or a cluster.
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;
    // The particles' box grown by the model's extent under the emitter matrix (0 without a model).
    FFX::FXBounds GetBounds(const Vector4& minimum, const Vector4& maximum, const Matrix34& transform,
                            zk_float32 sx, zk_float32 sy, zk_float32 sz) override;

    SfxFlverModelRenderer* GetRenderer() const { return m_renderer; }
    const ClusterModelResourceBlock& GetResources() const { return m_resources; }
    const zk_float32* GetUScroll() const { return m_uScroll; }
    const zk_float32* GetVScroll() const { return m_vScroll; }

private:
    void FreeScroll(zk_float32*& array);

    ZKKR::ZKAllocator* m_allocator;
    ClusterModelResourceBlock m_resources;
    SfxFlverModelRenderer* m_renderer = nullptr;
    zk_float32* m_uScroll = nullptr;
    zk_float32* m_vScroll = nullptr;
    bool m_curvesValid;
};

class SfxFxParticleAppearanceModel : public FFX::FXParticleAppearance_Model {
public:
    static constexpr zk_int32 kKind = FFX::FXParticleModelParams::kType;
    static constexpr zk_int32 kOlderKind = FFX::FXParticleModelParams::kOlderType;

    SfxFxParticleAppearanceModel(const FFX::FXParamBlock* block, ZKKR::ZKAllocator* allocator);
    ~SfxFxParticleAppearanceModel() override;

    // As the cluster's, for the particle block's model id and blend setting.
    static zk_int32 SetUpResources(void* block, void* manager, void* blockOut, void* blendOut,
                                   void* valueOut);
    // (parameter block, resource block, particle draw data, allocator): as the cluster's; also
    // none when no renderer can be made.
    static void* Create(void* block, void* resources, void* data, void* allocator);

    // The base's initialisation, the base angles of the particle's matrix in orientation mode 0,
    // the renderer and the copy of the block; false without a system, model or renderer.
    bool Initialize(const ClusterModelResourceBlock& resources, const FFX::FXParticleDrawData* particle);

    // Advances the scroll totals once per call and draws the particle as one model instance.
    void Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) override;
    // The model's extent about the particle's position under its matrix; the scales are not used.
    FFX::FXBounds GetBounds(const Matrix34& transform, zk_float32 sx, zk_float32 sy, zk_float32 sz) override;

    SfxFlverModelRenderer* GetRenderer() const { return m_renderer; }
    const ClusterModelResourceBlock& GetResources() const { return m_resources; }
    zk_float32 GetUScrollTotal() const { return m_uScroll; }
    zk_float32 GetVScrollTotal() const { return m_vScroll; }
    const zk_float32* GetBaseAngles() const { return m_baseAngles; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ClusterModelResourceBlock m_resources;
    SfxFlverModelRenderer* m_renderer = nullptr;
    zk_float32 m_baseAngles[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 m_uScroll = 0.0f;
    zk_float32 m_vScroll = 0.0f;
    bool m_curvesValid;
};

// Registers particle appearance kinds 3 and 61 (the pair true only when both succeed) and cluster
// appearance kind 108 with the library; false when any registration is refused (a taken kind
// keeps its first entry).
bool SfxFxRegisterModelAppearances();
// The three kinds, ascending; the first two are particle appearance kinds.
constexpr zk_int32 kSfxFxModelAppearanceKindCount = 3;
const zk_int32* SfxFxModelAppearanceKinds();
