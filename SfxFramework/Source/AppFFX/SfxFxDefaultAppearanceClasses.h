// The framework's classes over the library's appearances of the ten default kinds: each keeps
// its kind's resource block (with references of its own, dropped at destruction) and the
// allocator its draws stage their buffers in, and adds the draw: program, matrices, blend and the
// system's constants through the draw's shader context (the replayed draw's own, else the effect
// manager's), then the geometry through the effect draw context. A draw outside a draw walk (no
// shader-context record) does nothing.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceMultiTextureBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearancePointSprite.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceQuadLine.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXDrawLightSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceBillboard.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceDistortion.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceRadialBlur.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"

// Takes one reference of each object in a resource block of the kind.
void SfxFxRetainAppearanceResources(zk_int32 kind, void* block);

namespace FX4CG {
class FXCGDrawContext;
class FXCGShaderContextEntity;
}  // namespace FX4CG
namespace FFX {
class FXGraphicsResourceManager;
}
struct SfxDrawHolder;

// What every appearance draw of the framework shares. The holder of a draw that may go out now,
// or none (updates carry no shader-context record).
SfxDrawHolder* SfxFxAppearanceDrawHolder(void* context);
// The shader context a draw goes through: the replayed draw's own, else the effect manager's,
// pointed at this draw's device context; none when neither exists.
FX4CG::FXCGShaderContextEntity* SfxFxAppearanceShaderContext(FX4CG::FXCGDrawContext* draw);
// Soft-edged programs: the camera's depth range to the shader context, the scene depth on stage 2.
void SfxFxSetUpSoftEdge(FX4CG::FXCGShaderContextEntity* shader, SfxDrawHolder* holder,
                        const FX4CG::FXCGDrawContext* draw);
// The sprite resource callback of a block whose texture ids, soft-particle switch and blend
// setting sit at the given offsets (second 0: no second texture): the block's size in every case;
// with all outputs given, the textures (referenced), the program of shader kind 5 or 3 (class 3)
// with a second texture, else 4 or 2 (class 2), by the switch, the blend value for (setting, 2),
// the pass for (setting, 2) and the manager's value 0.
zk_int32 SfxFxSpriteResourceSetup(void* block, void* manager, void* record, void* passOut, void* valueOut,
                                  zk_uint32 first, zk_uint32 second, zk_uint32 soft, zk_uint32 blend);
// The multi-texture resource callback of a block whose three texture ids start at textures and
// whose soft-particle switch and blend setting sit at the given offsets: the block's size in every
// case; with all outputs given, the three textures (referenced), the program of shader kind 7 or 6
// (class 6) with a third texture, else 9 or 8 (class 8), by the switch, the blend value for
// (setting, 2), the pass for (setting, 2) and the manager's value 0.
zk_int32 SfxFxMultiTextureResourceSetup(void* block, void* manager, void* record, void* passOut,
                                        void* valueOut, zk_uint32 textures, zk_uint32 soft, zk_uint32 blend);
// The light set of a lit draw (all zero without a shader context or such a light).
FFX::FXDrawLightSet SfxFxAppearanceLightSet(FX4CG::FXCGShaderContextEntity* shader, zk_int32 light);
// The manager's texture of the id with one reference for the caller, or none.
ZKGR::ZKTexture2D* SfxFxFindAppearanceTexture(FFX::FXGraphicsResourceManager* manager, zk_int32 id);

template <class Base, class Res, zk_int32 Kind>
class SfxFxAppearanceRenderer : public Base {
public:
    using Resources = Res;
    SfxFxAppearanceRenderer(const FFX::FXParamBlock* block, const Res& resources, ZKKR::ZKAllocator* allocator)
        : Base(block), m_resources(resources), m_allocator(allocator) {
        SfxFxRetainAppearanceResources(Kind, &m_resources);
    }
    ~SfxFxAppearanceRenderer() override { SfxFxReleaseAppearanceResources(Kind, &m_resources); }
    SfxFxAppearanceRenderer(const SfxFxAppearanceRenderer&) = delete;
    SfxFxAppearanceRenderer& operator=(const SfxFxAppearanceRenderer&) = delete;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    const Res& GetResources() const { return m_resources; }

protected:
    Res m_resources;
    ZKKR::ZKAllocator* m_allocator;
};

// Kinds 20 and 59: a fan of 5 vertices over the indices 0, 1, 2, 4, 3, 1 for the lit centre
// form, else a strip of 4 (8 for the octagon); nothing for a transparent particle when blending.
class SfxFxParticleBillboard final
    : public SfxFxAppearanceRenderer<FFX::FXParticleAppearance_Billboard, SfxFxSpriteResources, 59> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    bool HasFirstTexture() const { return m_resources.texture[0] != nullptr; }
    void Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) override;
};

// Kind 40: a strip of two vertices per trail point, only with two or more points; orientation 4
// draws twice (world X, then world Y).
class SfxFxParticleTracer final
    : public SfxFxAppearanceRenderer<FFX::FXParticleAppearance_Tracer, SfxFxTracerResources, 40> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    bool HasFirstTexture() const { return m_resources.texture[0] != nullptr; }
    void Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) override;
    // The ribbon passes for an orientation: 4 gives 3 then 2; 0 to 3 draw once in their own mode;
    // anything else draws nothing. Answers the number of passes written to modes.
    static zk_int32 DrawModes(zk_int32 orientation, zk_int32 modes[2]);
    // The trail's overall alpha: the alpha curve's value times 1 - clamp((time - end) / fade-out
    // time, 0, 1); a particle that has not reached its end time keeps the curve's value.
    static zk_float32 Intensity(zk_float32 curve, zk_float32 time, zk_float32 endTime, zk_float32 fadeOutTime);
};

// Kind 43: the prepared geometry set of its shape, 20-byte vertices, a triangle list (indexed
// when the set has indices); matrix kinds other than 0 to 2 draw nothing.
class SfxFxParticleDistortion final
    : public SfxFxAppearanceRenderer<FFX::FXParticleAppearance_Distortion, SfxFxDistortionResources, 43> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    void Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) override;
    // The particle's frame by matrix kind: 0 its world matrix, 1 facing the camera's position, 2
    // along the camera's forward axis (both at the particle's position); false for other kinds.
    static bool DistortionMatrix(zk_int32 kind, const Matrix34& world, const Matrix44& camera, Matrix44* out);
};

// Kind 107: one screen-space quad of 4 vertices of 28 bytes around the projected particle;
// nothing behind the camera (projected w of 0 or less).
class SfxFxParticleRadialBlur final
    : public SfxFxAppearanceRenderer<FFX::FXParticleAppearance_RadialBlur, SfxFxRadialBlurResources, 107> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    void Draw(void* context, FFX::FXParticleDrawData* particle, const zk_float32* values) override;
};

// Kind 27: one 20-byte point per particle, back to front through indices when sorted.
class SfxFxClusterPointSprite final
    : public SfxFxAppearanceRenderer<FFX::FXClusterAppearance_PointSprite, SfxFxPointSpriteResources, 27> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;
};

// Kind 71: the shape's vertices (48 bytes) and indices per particle, in one draw.
class SfxFxClusterBillboard final
    : public SfxFxAppearanceRenderer<FFX::FXClusterAppearance_Billboard, SfxFxSpriteResources, 71> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    bool HasFirstTexture() const { return m_resources.texture[0] != nullptr; }
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;
};

// Kind 70: as kind 71, with three textures and no light.
class SfxFxClusterMultiTextureBillboard final
    : public SfxFxAppearanceRenderer<FFX::FXClusterAppearance_MultiTextureBillboard, SfxFxMultiTextureResources, 70> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    bool HasFirstTexture() const { return m_resources.texture[0] != nullptr; }
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;
};

// Kind 82: a line list of two 16-byte vertices per particle; afterwards each particle's velocity,
// turned into world space, becomes its stored direction, so the next draw trails this motion.
class SfxFxClusterLine final : public SfxFxAppearanceRenderer<FFX::FXClusterAppearance_Line, SfxFxLineResources, 82> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;
};

// Kind 66: an indexed triangle list of four 16-byte vertices and six indices per particle; the
// directions are written back as for the line.
class SfxFxClusterQuadLine final
    : public SfxFxAppearanceRenderer<FFX::FXClusterAppearance_QuadLine, SfxFxLineResources, 66> {
public:
    using SfxFxAppearanceRenderer::SfxFxAppearanceRenderer;
    void Draw(void* context, FFX::FXClusterDrawData* data, const zk_float32* values) override;
};

// The velocity of every particle, turned by the 3×3 part of the cluster's particle-to-world
// matrix, written as its stored direction.
void SfxFxWriteBackClusterDirections(const FFX::FXClusterDrawData* data, zk_float32* const direction[3]);
