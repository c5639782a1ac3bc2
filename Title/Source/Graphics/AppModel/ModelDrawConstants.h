#pragma once
// The per-draw constants of one model draw request: before the meshes of a request are drawn,
// SetupModelDrawConstants fills the model draw data (shader kind, draw flags, feature mask, tint,
// blend override, shader replacer, fade switch) and sets on the draw context what the model's
// shaders read for the application's lighting model: the lighting set, the image-based-lighting
// environment, the phantom and wet looks, the pass textures, the camera matrices and the depth
// and screen constants. Every texture the request lacks is replaced by a default texture, never
// left unbound. O(1) per request, but an environment cross-fade redraws the working cube.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKGR {
class ZKTextureBase;
}
class AppFlverModelDC;
class DrawSystem;
class FilterManager;
class GXDrawCommandList;
class GXFilterServices;
class IDrawContext;
class ShaderReplacer;
namespace Flver {
class FlverModelData;
}
struct ModelDrawRequest;
struct ModelDrawSettings;

// What the per-draw constants take from outside the model layer: the draw system's default
// textures, the filter programs that blend environments, and the graphics levels the application
// copies from its configuration and quality governor. One process-wide record, written on the
// main thread between frames.
struct ModelDrawServices {
    static constexpr zk_int32 kDefaultTextureCount = 8;

    // Default textures 0..7 of the draw system, and the texture bound for a pass without depth.
    ZKGR::ZKTextureBase* defaultTextures[kDefaultTextureCount] = {};
    ZKGR::ZKTextureBase* defaultDepthTexture = nullptr;
    // The programs of the environment cross-fade; null: cross-fades bind the current environment.
    const GXFilterServices* filterPrograms = nullptr;
    // Graphics configuration levels (0 DISABLE .. 4 ULTRA) and the governor's "WaterInteraction".
    zk_int32 anisotropicFiltering = 1;
    zk_int32 waterSurfaceQuality = 2;
    bool waterInteractionOn = true;

    // Null outside 0..7.
    ZKGR::ZKTextureBase* DefaultTexture(zk_int32 index) const;
    // Default textures 0..7 from the draw system; its texture 0 also stands for depth.
    void TakeDefaultTextures(const DrawSystem* system);
    // The default textures and the filter manager's programs (null, null: none, before the draw
    // system or the filter manager goes).
    void TakeDrawServices(DrawSystem* system, FilterManager* filters);

    static ModelDrawServices& Current();
};

// What a pass offers the per-draw constants beyond its environment (PassEnvironment): the
// depth-only marker of shadow passes and the three matrices of a velocity pass. Passes without a
// record of their own read an empty one. Main thread; look-ups are O(passes registered).
struct ModelDrawPassState {
    zk_uint8 depthOnly = 0;
    // VS 96..99 take velocity[0]; VS 100..103 the product velocity[1]·velocity[2].
    Matrix44 velocity[3] = {};

    static void SetForPass(const GXDrawCommandList* pass, const ModelDrawPassState* state);
    static const ModelDrawPassState& ForPass(const GXDrawCommandList* pass);
};

namespace ModelDrawConstants {

// Registers and samplers the model shaders read.
enum : zk_uint32 {
    kPsTime = 9,
    kPsShadowParams = 20,
    kPsViewRows = 22,
    kPsFarPlane = 25,
    kPsScreenSize = 30,
    kPsEnvironment = 35,
    kPsVertexConstant104 = 42,
    kPsConstant44 = 44,
    kPsOne = 46,
    kPsConstant62 = 62,
    kPsWet = 66,
    kPsPhantom = 70,
    kVsProjection = 0,
    kVsViewRows = 8,
    kVsVelocity = 96,
    kVsVelocityProduct = 100,
    kVsVertexConstant104 = 104,
    kVsTime = 106,
    kVsVertexConstant132 = 132,
};
enum : zk_int32 {
    kSamplerFlatLighting = 1,
    kSamplerLightSet = 6,
    kSamplerEnvironment = 9,
    kSamplerDepth = 10,
    kSamplerInteraction = 11,
    kSamplerShadow = 12,
    kSamplerReflection = 13,
    kSamplerDiffuseLut = 15,
};

// The FLVER features the draw path looks at. Reflective, scene copy and depth texture are the
// materials' reflection, refraction and water-depth feature bits (OR-ed into the model's flag
// word); the special pass is the third of the material flags the model gathers (flag 7). The
// control copies reflective, depth texture and special pass when it binds a model.
bool IsReflective(const Flver::FlverModelData* flver);
bool UsesSceneCopy(const Flver::FlverModelData* flver);
bool UsesDepthTexture(const Flver::FlverModelData* flver);
bool HasSpecialPass(const Flver::FlverModelData* flver);

// The draw data's shader replacer for a replacer kind of the model shader system (wet, phantom,
// multiply, interaction, depth): it replaces through the current shader system's replacer of that
// kind. Null outside the kinds.
ShaderReplacer* ReplacerFor(zk_int32 kind);

}  // namespace ModelDrawConstants

// Fills the draw data and sets the constants for one request. pass is the pass being replayed, or
// null when the model is drawn without one (the default pass environment then applies); flver is
// the FLVER data the request draws (null reads as no features).
void SetupModelDrawConstants(IDrawContext* context, const GXDrawCommandList* pass, zk_int32 passKind,
                             zk_int32 passSubKind, const Flver::FlverModelData* flver, AppFlverModelDC* drawData,
                             const ModelDrawRequest& request, const ModelDrawSettings& settings);
