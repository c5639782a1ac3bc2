// The draw system's scene passes: the forward and light pre-pass scene tasks, the light
// accumulation recorded on the main thread, the motion pass, the measured section and their replay
// callbacks. Every recorded callback reads only its arguments or a block copied into the pass's
// data, never the recorder's locals.
#include <algorithm>
#include <cstring>
#include <string>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/GXLensSimulationFilter.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9.h"
#include "Title/Source/Graphics/Light/GXDeferredLightRenderer.h"
#include "Title/Source/Graphics/Light/GXDrawLightBase.h"
#include "Title/Source/Graphics/Light/GXViewVolumeLightCollector.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

namespace RaveloDrawScenePassesDetail {

// Sampler-state sets: address U, address V, magnification, minification and mip filter.
constexpr zk_uint32 kClampedLinear[10] = {0, 2, 1, 2, 4, 2, 5, 2, 6, 2};
// Same clamping as kClampedLinear but with point filters, so a lookup returns one stored texel.
// The light accumulation binds the pre-pass and scaled-depth textures this way, where blending
// neighbouring texels across an edge would give values that belong to neither surface.
constexpr zk_uint32 kClampedPoint[10] = {0, 2, 1, 2, 4, 1, 5, 1, 6, 1};
constexpr zk_uint32 kWrappedPoint[10] = {0, 0, 1, 0, 4, 1, 5, 1, 6, 1};
// The sets are flat lists of (state, value) pairs, and the setters take the number of pairs, not
// of array elements: ten numbers make five states. The render-state tables further down follow the
// same rule, so a longer table needs its count changed as well.
constexpr zk_int32 kSamplerStateCount = 5;

constexpr zk_uint32 kClearTarget = 1;
constexpr zk_uint32 kSeparateAlphaBlend = 26;
constexpr zk_uint32 kColourWriteMask0 = 57;
constexpr zk_uint32 kColourWriteMask1 = 58;
constexpr zk_uint32 kScissorTest = 54;
constexpr zk_uint32 kDepthBias = 56;
constexpr zk_int32 kDitherSampler = 14;
constexpr zk_int32 kOcclusionSampler = 13;
constexpr zk_int32 kWhiteTexture = 0;
// Vertex-shader registers the light renderer may overwrite and the accumulation gives back.
constexpr zk_uint32 kSavedVertexRegister = 16;
// Registers 16 to 127, four floats each: 448 floats or 1792 bytes. Save, restore and the buffer in
// DrawLightAccumulation take their size from this one constant and must stay in step, or the
// device call runs past the block.
constexpr zk_uint32 kSavedVertexCount = 112;

const std::u16string kShaderGroup = u"Filter";
// The position in this table is the slot number handed to the light renderer, so entries can't be
// reordered or closed up. Slot 0 is loaded as a vertex shader and the others as pixel shaders; the
// null entries, slots 7 and 12, keep their places and reach the renderer as null.
const char16_t* const kLightAccShaders[GXDeferredLightRenderer::kShaderCount] = {
    u"LightAccShape",
    u"LightAcc_PointLightShape",
    u"LightAcc_PointLightShape2",
    u"LightAcc_PointLightShadowedShape",
    u"LightAcc_PointLightShadowedShape2",
    u"LightAcc_PointLightScreenShadowedShape",
    u"LightAcc_PointLightScreenShadowedShape2",
    nullptr,
    u"LightAcc_PointLightShape_DrawShadow",
    u"LightAcc_PointLightShape_DrawOne",
    u"LightAcc_SpotLightShape",
    u"LightAcc_SpotLightShadowedShape",
    nullptr,
    u"LightAcc_SpotLightScreenShadowedShape",
    u"LightAcc_SpotLightShape_DrawShadow",
    u"LightAcc_SpotLightShape_DrawOne",
};

// Copied into the pass's data, but the copy is shallow. The light array comes from the frame
// allocator, and it, the draw state and the draw system must stay alive until the pass has been
// replayed. The two flags are held by value.
struct LightAccumulationBlock {
    const RaveloDrawSystem* system;
    RaveloDrawScene* drawState;
    GXDrawLightBase* const* lights;
    zk_uint32 count;
    bool stencilMasked;
    bool scissor;
};
// Holds a bare texture pointer and takes no reference, so the measured section's target must not
// be released or recreated between recording and replay.
struct CompositeBlock {
    const GXFilterServices* services;
    ZKGR::ZKTexture2D* texture;
};
struct FillBlock {
    const GXFilterServices* services;
    zk_uint32 colour;
};

void ReplayLightAccumulation(GXDrawExecContext* context, zk_uintptr user) {
    const auto* block = reinterpret_cast<const LightAccumulationBlock*>(user);
    block->system->DrawLightAccumulation(context, block->drawState, block->lights, block->count, block->stencilMasked,
                                         block->scissor);
}
void ReplayComposite(GXDrawExecContext* context, zk_uintptr user) {
    const auto* block = reinterpret_cast<const CompositeBlock*>(user);
    RaveloDrawSystem::CompositeHalfResolution(context, block->services, block->texture);
}
void ReplayFill(GXDrawExecContext* context, zk_uintptr user) {
    const auto* block = reinterpret_cast<const FillBlock*>(user);
    RaveloDrawSystem::FillTargetWithColour(context, block->services, block->colour);
}
// The draw state and the phase fit into the two integer arguments, so this callback needs no
// copied block. The phase travels unchanged to RecordGpuTimer, where zero means end.
void ReplayGpuTimer(GXDrawExecContext* context, zk_uintptr drawState, zk_uintptr phase) {
    RaveloDrawSystem::RecordGpuTimer(context, reinterpret_cast<RaveloDrawScene*>(drawState),
                                     static_cast<zk_int32>(phase));
}
// Marks a point of the pass where nothing is drawn.
void ReplayEmpty(GXDrawExecContext*, zk_uintptr) {}

// Taking the array by reference to exactly ten elements makes the compiler reject a set that
// doesn't hold five pairs, which is what lets the count below be fixed.
void BindTexture(GXDrawCommandList* pass, zk_int32 sampler, ZKGR::ZKTextureBase* texture,
                 const zk_uint32 (&states)[10]) {
    pass->SetTexture(sampler, texture);
    pass->SetSamplerStates(sampler, states, kSamplerStateCount);
}

// Null when the draw state was made without filter services; callers pass that on, which leaves
// the sampler without a texture.
ZKGR::ZKTexture2D* WhiteTexture(const RaveloDrawScene* state) {
    const GXFilterServices* services = state->GetFilterServices();
    return services != nullptr ? services->GetDefaultTexture(kWhiteTexture) : nullptr;
}

// The SSAO result when the filter is usable, else white (no occlusion).
ZKGR::ZKTexture2D* OcclusionTexture(RaveloDrawScene* state) {
    if (state->IsSsaoUsable())
        if (ZKGR::ZKTexture2D* result = state->GetSsaoFilter().GetResult().GetColorTexture()) return result;
    // Reached both when the filter is not usable and when it is usable but has no result texture
    // yet, so the material shaders don't sample an empty slot as full occlusion.
    return WhiteTexture(state);
}

ZKGR::ZKTexture2D* TargetTexture(const RaveloDrawScene* state, RaveloDrawScene::Target target) {
    return state->GetTarget(target).GetColorTexture();
}

ZKGR::ZKSurface* TargetSurface(const RaveloDrawScene* state, RaveloDrawScene::Target target) {
    return state->GetTarget(target).GetColorSurface();
}

ZKGR::ZKTexture2D* DepthScaleTexture(RaveloDrawScene* state) {
    return state->GetDepthScaleFilter().GetHalf().GetColorTexture();
}

// The scene colour target comes and goes around the passes that draw elsewhere: 40 to 41 and the
// measured section's 45 to 46.
void RecordSceneTargetSwitches(GXDrawCommandList* pass, ZKGR::ZKSurface* sceneColour) {
    // Order 0xFFFF puts the pop behind the draws of pass 40, and order 0 puts the push ahead of
    // those of pass 41. The scene colour must be on top of the target stack here. Over the main
    // stage the sequence is push 23, pop 40, push 41, pop 45, push 46, pop 52, so moving one of
    // these keys unbalances the stack for the passes after it.
    pass->SetCommandKey(40, 0xFFFF);
    pass->PopRenderTarget(0, 0);
    pass->CloseCommand();
    pass->SetCommandKey(41, 0);
    pass->PushRenderTarget(0, sceneColour);
    pass->CloseCommand();
    pass->SetCommandKey(45, 0xFFFF);
    pass->PopRenderTarget(0, 0);
    pass->CloseCommand();
    pass->SetCommandKey(46, 0);
    pass->PushRenderTarget(0, sceneColour);
    pass->CloseCommand();
}

// Uploads the first rows of the transpose, so each register holds a column of m and the shader can
// transform with one dot product per component. Three rows are enough for a view matrix, whose
// last column is 0, 0, 0, 1; a projection or its inverse needs four.
void SetTransposed(IDrawContext* dc, zk_uint32 start, zk_uint32 rows, const Matrix44& m) {
    Matrix44 t;
    Matrix44::Transpose(&t, &m);
    dc->SetPixelShaderConstantF(start, rows, &t.row[0].x);
}

// Render states are 32-bit integers, and Direct3D 9 expects the bit pattern of the float for a
// depth bias, not a converted number. For -0.0001f this gives 0xB8D1B717, where a cast would give
// 0. Copying the bytes avoids reading a float through an integer pointer.
zk_uint32 FloatBits(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The device's vertex constants the light renderer may overwrite, read and written where the
// context's commands execute; data is a block of kSavedVertexCount registers.
IDirect3DDevice9* NativeDevice(const DrawDeviceRecord* record) {
    // Both links are checked, so saving and restoring turn into no-ops when the command runs
    // without a device.
    return record != nullptr && record->device != nullptr ? record->device->GetD3DDevice() : nullptr;
}
void SaveVertexConstants(const DrawDeviceRecord* record, void*) {
    if (IDirect3DDevice9* device = NativeDevice(record); device != nullptr && record->data != nullptr)
        device->GetVertexShaderConstantF(kSavedVertexRegister, static_cast<float*>(record->data), kSavedVertexCount);
}
void RestoreVertexConstants(const DrawDeviceRecord* record, void*) {
    if (IDirect3DDevice9* device = NativeDevice(record); device != nullptr && record->data != nullptr)
        device->SetVertexShaderConstantF(kSavedVertexRegister, static_cast<const float*>(record->data),
                                         kSavedVertexCount);
}

}  // namespace RaveloDrawScenePassesDetail

// Shared by both scene tasks and recorded after SSAO in each, because it takes the SSAO result as
// an input. It draws nothing unless shadows are on this frame, the shadow mode is 1 and the
// cascades are switched on.
void RaveloDrawSystem::RecordScreenSpaceShadow(RaveloDrawPassContext* pass, RaveloDrawScene* state) {
    using namespace RaveloDrawScenePassesDetail;
    if (state->shadowsThisFrame == 0 || state->shadowMode != 1 || state->cascadeSwitch == 0) return;
    // Null, not the white texture, stands for missing occlusion here, unlike in OcclusionTexture.
    ZKGR::ZKTexture2D* occlusion =
        state->IsSsaoUsable() ? state->GetSsaoFilter().GetResult().GetColorTexture() : nullptr;
    state->GetScreenSpaceShadow().RecordDraw(pass, 3, &state->GetCascadedShadowScene(),
                                             TargetTexture(state, RaveloDrawScene::kTargetLightPrePass),
                                             DepthScaleTexture(state), occlusion);
}

// Records the whole main stage of the light pre-pass mode. The command keys, not the order of the
// calls, decide where a command is replayed: the scene is drawn into the pass after the commands
// of key 63 have been recorded, yet its draws fall between the pushes and pops according to their
// own keys. The accumulation that RecordLightAccumulation records with keys 12 to 14 fits between
// the pop at 10 and the push at 16.
void RaveloDrawSystem::RunLightPrePassScene(MtTaskContext* context, LIGHTPREPASS_SCENE_PASS_INFO* info) {
    using namespace RaveloDrawScenePassesDetail;
    RaveloDrawScene* state = info->drawState;
    RaveloDrawPassContext* pass = OpenPass(TaskBuffer(context), static_cast<zk_uint32>(info->layer), kStageMain,
                                           state, 1);
    if (pass == nullptr) return;
    pass->motionOutput = state->IsMotionOutputActive() && state->lensSimulationSwitch != 0 ? 1 : 0;
    ZKGR::ZKSurface* prePass = TargetSurface(state, RaveloDrawScene::kTargetLightPrePass);
    ZKGR::ZKTexture2D* prePassTexture = TargetTexture(state, RaveloDrawScene::kTargetLightPrePass);
    ZKGR::ZKSurface* sceneColour = TargetSurface(state, RaveloDrawScene::kTargetFullColour15);
    const GXRenderToTexture& accumulationA = state->GetTarget(RaveloDrawScene::kTargetLightAccumulationA);
    ZKGR::ZKTexture2D* dither = GetDitherTexture(0);

    // The normal and depth targets: the pre-pass target cleared alone, then accumulation target A
    // with the shared depth as target 0 and the pre-pass target as target 1.
    pass->SetCommandKey(4, 1);
    // A Direct3D 9 clear fills the bound render targets with one colour, and these two need
    // different ones: 0x000000FF here and 0 for accumulation target A. The null depth surface
    // keeps this first clear away from any depth buffer.
    pass->PushRenderTarget(0, prePass);
    pass->PushDepthStencil(nullptr);
    pass->Clear(kClearTarget, 0x000000FFu, 1.0f, 0, nullptr);
    pass->PopDepthStencil(0);
    pass->PopRenderTarget(0, 0);
    pass->PushRenderTarget(0, accumulationA.GetColorSurface());
    pass->PushDepthStencil(accumulationA.GetDepthSurface());
    pass->Clear(0x47, 0, 1.0f, 0, nullptr);
    // Bound after the clear above on purpose; bound earlier, the pre-pass target would lose its
    // 0x000000FF to the clear with 0.
    pass->PushRenderTarget(1, prePass);
    BindTexture(pass, kDitherSampler, dither, kWrappedPoint);
    pass->CloseCommand();

    // Pass 5 lays depth only.
    pass->SetCommandKey(5, 0);
    // Both targets stay bound while depth is laid, so both write masks have to be zero. The old
    // masks come back at order 0xFFFF, behind the draws of pass 5; without that, the following
    // geometry pass would write no normals or depth values.
    pass->PushRenderState(kColourWriteMask0);
    pass->PushRenderState(kColourWriteMask1);
    pass->SetRenderState(kColourWriteMask0, 0);
    pass->SetRenderState(kColourWriteMask1, 0);
    pass->CloseCommand();
    pass->SetCommandKey(5, 0xFFFF);
    pass->PopRenderState(kColourWriteMask1);
    pass->PopRenderState(kColourWriteMask0);
    pass->CloseCommand();

    pass->SetCommandKey(10, 0);
    pass->Callback(&ReplayEmpty, 0);
    // The pre-pass texture is sampled from here on, so it must stop being a render target first.
    // Within pass 10 the steps feed each other: order 0 unbinds, order 1 scales the depth, order 2
    // computes SSAO from the scaled depth, and the screen-space shadow reads both results.
    pass->PopRenderTarget(1, 0);
    pass->PopRenderTarget(0, 1);
    pass->PopDepthStencil(0);
    pass->CloseCommand();
    if (state->depthScaleSwitch != 0) state->GetDepthScaleFilter().Record(pass, 10, 1, prePassTexture, false);
    if (state->IsSsaoUsable()) state->GetSsaoFilter().Record(pass, 10, 2, prePassTexture, DepthScaleTexture(state));
    RecordScreenSpaceShadow(pass, state);

    // The material pass reads both accumulation targets.
    pass->SetCommandKey(16, 0);
    pass->PushRenderTarget(0, sceneColour);
    // The quad and the clear receive the same converted colour, so switching between them changes
    // how the target is filled, not what it holds.
    const zk_uint32 clearColour = ConvertColourToLinear(state->clearColour);
    if (clearLightTargetsByQuad != 0) {
        RecordCopiedCallback(pass, &ReplayFill, FillBlock{state->GetFilterServices(), clearColour});
    } else {
        pass->Clear(kClearTarget, clearColour, 1.0f, 0, nullptr);
    }
    BindTexture(pass, 11, accumulationA.GetColorTexture(), kClampedLinear);
    BindTexture(pass, 10, TargetTexture(state, RaveloDrawScene::kTargetLightAccumulationB), kClampedLinear);
    BindTexture(pass, kDitherSampler, dither, kWrappedPoint);
    BindTexture(pass, kOcclusionSampler, OcclusionTexture(state), kClampedLinear);
    pass->CloseCommand();

    pass->SetCommandKey(20, 0);
    // The occlusion sampler is left out deliberately: it keeps the SSAO result until the end of
    // pass 28, then holds white for the later passes, and is emptied at 63.
    for (zk_int32 sampler : {kDitherSampler, 10, 11}) pass->SetTexture(sampler, nullptr);
    pass->CloseCommand();
    pass->SetCommandKey(21, 0);
    // Between this pop and the push at 23 the scene colour is not bound, which leaves room for
    // work that reads it or draws elsewhere.
    pass->PopRenderTarget(0, 0);
    pass->CloseCommand();
    pass->SetCommandKey(23, 0);
    pass->PushRenderTarget(0, sceneColour);
    pass->CloseCommand();
    pass->SetCommandKey(28, 0xFFFF);
    pass->SetTexture(kOcclusionSampler, WhiteTexture(state));
    pass->CloseCommand();
    pass->SetCommandKey(52, 0);
    pass->PopRenderTarget(0, 0);
    pass->CloseCommand();
    pass->SetCommandKey(63, 0);
    pass->SetTexture(kOcclusionSampler, nullptr);
    pass->CloseCommand();

    if (info->scene != nullptr) info->scene->Draw(pass, 0xFFFFFFFFu);
    RecordSceneTargetSwitches(pass, sceneColour);

    if (state->depthScaleSwitch != 0) state->GetDepthScaleFilter().Record(pass, 35, 0, prePassTexture, true);
    if (state->IsMotionPassActive()) RecordMotionPass(pass, state);
    RecordMeasuredSection(pass, state);
    pass->Finish();
}

// Records two stages into one command buffer. The first draws the scene into the pre-pass target
// so that SSAO and the shadows have depth to work from; the second draws the lit scene and samples
// the occlusion. If a stage can't be opened it is skipped, and a missing depth stage doesn't stop
// the main one.
void RaveloDrawSystem::RunForwardScene(MtTaskContext* context, FORWARD_SCENE_PASS_INFO* info) {
    using namespace RaveloDrawScenePassesDetail;
    RaveloDrawScene* state = info->drawState;
    GXDrawCommandBuffer* buffer = TaskBuffer(context);
    const zk_uint32 layer = static_cast<zk_uint32>(info->layer);
    ZKGR::ZKTexture2D* prePassTexture = TargetTexture(state, RaveloDrawScene::kTargetLightPrePass);

    // The depth stage: the scene once more into the pre-pass target, for SSAO and the shadows.
    if (RaveloDrawPassContext* depth = OpenPass(buffer, layer, kStageForwardDepth, state, 0, false)) {
        state->GetTarget(RaveloDrawScene::kTargetLightPrePass).RecordRender(depth, 0x000000FFu, 0x43, 2, nullptr);
        if (info->scene != nullptr) info->scene->Draw(depth, 0xFFFFFFFFu);
        depth->SetCommandKey(63, 3);
        depth->Callback(&ReplayEmpty, 0);
        depth->CloseCommand();
        if (state->IsSsaoUsable()) state->GetSsaoFilter().Record(depth, 53, 0, prePassTexture, DepthScaleTexture(state));
        RecordScreenSpaceShadow(depth, state);
        depth->Finish();
    }

    RaveloDrawPassContext* pass = OpenPass(buffer, layer, kStageMain, state, 0);
    if (pass == nullptr) return;
    pass->motionOutput = state->IsMotionOutputActive() && state->lensSimulationSwitch != 0 ? 1 : 0;
    ZKGR::ZKSurface* sceneColour = TargetSurface(state, RaveloDrawScene::kTargetFullColour15);
    pass->SetCommandKey(0, 1);
    pass->PushRenderTarget(0, sceneColour);
    pass->Clear(kClearTarget, ConvertColourToLinear(state->clearColour), 1.0f, 0, nullptr);
    pass->CloseCommand();
    pass->SetCommandKey(0, 2);
    BindTexture(pass, kOcclusionSampler, OcclusionTexture(state), kClampedLinear);
    pass->CloseCommand();
    // Recorded ahead of the pop at pass 2 but replayed after it, since 28 sorts behind 2. The push
    // at 0 and the pop at 2 form one pair, and the push at 23 starts the next one, which ends at
    // 52.
    pass->SetCommandKey(28, 0xFFFF);
    pass->SetTexture(kOcclusionSampler, WhiteTexture(state));
    pass->CloseCommand();
    pass->SetCommandKey(2, 0xFFFF);
    pass->PopRenderTarget(0, 0);
    pass->CloseCommand();
    pass->SetCommandKey(23, 0);
    pass->PushRenderTarget(0, sceneColour);
    pass->CloseCommand();
    if (state->depthScaleSwitch != 0) state->GetDepthScaleFilter().Record(pass, 35, 0, prePassTexture, true);
    RecordSceneTargetSwitches(pass, sceneColour);
    RecordMeasuredSection(pass, state);
    if (state->IsMotionPassActive()) RecordMotionPass(pass, state);
    pass->SetCommandKey(52, 0);
    pass->PopRenderTarget(0, 1);
    pass->CloseCommand();
    pass->SetCommandKey(63, 0);
    pass->SetTexture(kOcclusionSampler, nullptr);
    pass->CloseCommand();
    if (info->scene != nullptr) info->scene->Draw(pass, 0xFFFFFFFFu);
    pass->Finish();
}

void RaveloDrawSystem::RecordLightAccumulation(RaveloDrawPassContext* pass, RaveloDrawScene* state,
                                               const ViewParam& view, const GXViewVolumeLightCollector* lights) {
    using namespace RaveloDrawScenePassesDetail;
    // Counts calls, including those that return early below because there is nothing to record
    // into.
    ++m_report.lightAccumulations;
    if (pass == nullptr || state == nullptr) return;
    const GXRenderToTexture& accumulationB = state->GetTarget(RaveloDrawScene::kTargetLightAccumulationB);
    pass->SetCommandKey(12, 0);
    pass->PushRenderTarget(0, accumulationB.GetColorSurface());
    pass->PushDepthStencil(accumulationB.GetDepthSurface());
    // White is the neutral value of the multiplication that follows. The target is cleared and its
    // bindings are popped at 14 even when there are no lights, so the material pass still reads a
    // defined result instead of last frame's.
    pass->Clear(kClearTarget, 0xFFFFFFFFu, 1.0f, 0, nullptr);
    pass->CloseCommand();
    // Each light multiplies into the target: blending on, add, source x destination colour.
    pass->SetCommandKey(12, 0);
    // The destination factor is zero, so the new value is source times old value. Starting from
    // 1.0, two lights that each output 0.5 leave 0.25. The product doesn't depend on the order in
    // which the lights are drawn.
    const zk_uint32 blend[] = {25, 1, kSeparateAlphaBlend, 0, 27, 0, 29, 8, 30, 0};
    pass->SetRenderStates(blend, 5);
    BindTexture(pass, 0, TargetTexture(state, RaveloDrawScene::kTargetLightAccumulationA), kClampedLinear);
    BindTexture(pass, 1, TargetTexture(state, RaveloDrawScene::kTargetLightPrePass), kClampedPoint);
    BindTexture(pass, 5, DepthScaleTexture(state), kClampedPoint);
    BindTexture(pass, kOcclusionSampler, OcclusionTexture(state), kClampedLinear);
    pass->CloseCommand();
    pass->SetCommandKey(14, 0);
    pass->PopDepthStencil(0);
    pass->PopRenderTarget(0, 1);
    pass->CloseCommand();

    const zk_uint32 collected = lights != nullptr ? static_cast<zk_uint32>(lights->GetCount()) : 0u;
    GXLinearAllocator* linear = FrameAllocator();
    if (collected < 1 || linear == nullptr) return;
    // Sized for the collected lights, which is the upper limit: a null light or one that yields no
    // draw light is left out below, so count can end up smaller but never larger.
    auto** drawLights = static_cast<GXDrawLightBase**>(
        linear->AllocateAligned(sizeof(GXDrawLightBase*) * collected, alignof(GXDrawLightBase*)));
    if (drawLights == nullptr) return;
    GXLightPassContext lightPass;
    lightPass.allocator = linear;
    lightPass.SetView(view.GetViewMatrix(), view.world, pass->GetLodScale());
    lightPass.shadowQuality = m_services.shadowQuality;
    zk_uint32 count = 0;
    for (GXLightBase* light : *lights) {
        GXDrawLightBase* drawLight = light != nullptr ? light->CreateDrawLight(lightPass) : nullptr;
        if (drawLight != nullptr) drawLights[count++] = drawLight;
    }
    // Highest key first. The stable sort keeps the collector's order for equal keys, so keys 3, 7,
    // 3 become 7, 3, 3 with the earlier 3 still in front, and equal lights don't swap places from
    // sorting alone.
    std::stable_sort(drawLights, drawLights + count,
                     [](const GXDrawLightBase* a, const GXDrawLightBase* b) { return a->GetSortKey() > b->GetSortKey(); });

    // Lights that must keep their shadows take the atlas first.
    if (DynamicShadowsAllowed(state)) {
        // Two sweeps over the sorted list, so inside each group the higher key is still served
        // first. With light A at key 9 without priority and light B at key 5 with it, B allocates
        // before A. The drawing order stays as sorted.
        for (const bool priority : {true, false})
            for (zk_uint32 i = 0; i < count; ++i)
                if (drawLights[i]->HasShadowPriority() == priority) drawLights[i]->AllocateShadow(lightPass, m_dynamicShadows);
    }

    pass->SetCommandKey(13, 0);
    // The switches are copied too: the main thread may change them while this frame replays.
    RecordCopiedCallback(pass, &ReplayLightAccumulation,
                         LightAccumulationBlock{this, state, drawLights, count, stencilMaskedLightAccumulation != 0,
                                                noColourWriteMasking == 0});
    pass->CloseCommand();
}

// Runs at replay, with the switches passed in as they were at recording time. It sets the
// constants and states the light shapes share, lets the renderer draw, then undoes what later
// passes would trip over. Pixel registers 32 to 35 take the inverse view-projection, 36 to 38 the
// view matrix and 39 the view size, so they adjoin without a gap.
void RaveloDrawSystem::DrawLightAccumulation(GXDrawExecContext* context, RaveloDrawScene* state,
                                             GXDrawLightBase* const* lights, zk_uint32 count, bool stencilMasked,
                                             bool scissor) const {
    using namespace RaveloDrawScenePassesDetail;
    if (context == nullptr || context->drawContext == nullptr || state == nullptr) return;
    IDrawContext* dc = context->drawContext;

    // Screen position and depth back to camera-relative space.
    Matrix44 view = context->viewMatrix;
    // The last row holds the translation. Removing it makes the inverse return offsets from the
    // eye along the world axes, so the values stay small and precise even when the camera is far
    // from the world origin. The full view matrix is uploaded separately below.
    view.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const Matrix44 viewProjection = view.Multiply(&context->projectionMatrix);
    SetTransposed(dc, 32, 4, Matrix44::Inverse(&viewProjection));
    SetTransposed(dc, 36, 3, context->viewMatrix);
    // A zero size becomes 1 so the reciprocals stay finite. A 1280 by 720 view uploads 1280, 720,
    // 0.00078125 and about 0.00139.
    const zk_float32 width = static_cast<zk_float32>(context->view.width != 0 ? context->view.width : 1u);
    const zk_float32 height = static_cast<zk_float32>(context->view.height != 0 ? context->view.height : 1u);
    const zk_float32 viewport[4] = {width, height, 1.0f / width, 1.0f / height};
    dc->SetPixelShaderConstantF(39, 1, viewport);

    dc->SetRenderState(6, 0);
    dc->SetRenderState(3, 0);
    // Pushed whether or not the scissor is used, because the pop at the end is unconditional.
    dc->PushRenderState(kScissorTest);
    if (scissor) dc->SetRenderState(kScissorTest, 1);
    if (stencilMasked) {
        const zk_uint32 stencil[] = {9, 1, 10, 0, 11, 3, 15, 0, 16, 0, 17, 0, 12, 1, 13, 255, 14, 0};
        dc->SetRenderStates(stencil, 9);
    } else {
        const zk_uint32 stencil[] = {9, 0, 14, 0};
        dc->SetRenderStates(stencil, 2);
    }

    const GXFilterServices* services = state->GetFilterServices();
    const FilterManager* filters = services != nullptr ? services->GetFilterManager() : nullptr;
    const Texture2D* noise = filters != nullptr ? filters->GetRotationNoise() : nullptr;
    // A missing service, filter manager or noise texture binds null here, so nothing from an
    // earlier draw stays on sampler 2.
    dc->SetTexture(2, noise != nullptr ? noise->GetTexture2D() : nullptr);
    const zk_uint32 noiseStates[] = {4, 1, 5, 1, 6, 0, 0, 0, 1, 0};
    dc->SetSamplerStates(2, noiseStates, 5);

    // A recording context keeps the saved registers with its list; an immediate one runs the
    // callbacks at once, so the block on the stack outlives them.
    alignas(16) zk_float32 immediate[4 * kSavedVertexCount];
    void* saved = dc->IsRecording() ? dc->AllocScratch(sizeof immediate, 16) : immediate;
    // If the scratch block could not be allocated, both the save and the restore are skipped and
    // the lights are still drawn. The save has to be issued before DrawLights and the restore
    // after it, as both act on the device at the moment they execute.
    if (saved != nullptr) dc->CallWithDeviceContext(&SaveVertexConstants, nullptr, saved);
    if (m_lightRenderer != nullptr && lights != nullptr && count != 0)
        m_lightRenderer->DrawLights(context, &state->GetTarget(RaveloDrawScene::kTargetHalf2), lights, count);

    // Sets the rectangle back to the whole view before the enable state is popped, so a later pass
    // that turns the scissor test on doesn't inherit one light's rectangle.
    dc->SetScissorRect(0, 0, static_cast<zk_int32>(width), static_cast<zk_int32>(height));
    const zk_uint32 stencilOff[] = {9, 0, 14, 0};
    dc->SetRenderStates(stencilOff, 2);
    // Sampler 5 is the scaled depth bound by RecordLightAccumulation. Textures left on these
    // samplers could otherwise still be bound when a later pass renders into them.
    for (zk_int32 sampler = 3; sampler <= 6; ++sampler) dc->SetTexture(sampler, nullptr);
    if (saved != nullptr) dc->CallWithDeviceContext(&RestoreVertexConstants, nullptr, saved);
    dc->PopRenderState(kScissorTest);
}

// Opens the velocity target at pass 48 and closes it at 50, so draws keyed between the two land in
// it with the depth bias applied. The scene colour pushed at 46 stays beneath on the stack and is
// current again afterwards.
void RaveloDrawSystem::RecordMotionPass(RaveloDrawPassContext* pass, RaveloDrawScene* state) {
    using namespace RaveloDrawScenePassesDetail;
    if (pass == nullptr || state == nullptr) return;
    const GXRenderToTexture& velocity = state->GetTarget(RaveloDrawScene::kTargetHalf1);
    pass->SetCommandKey(48, 1);
    pass->PushRenderTarget(0, velocity.GetColorSurface());
    pass->PushDepthStencil(velocity.GetDepthSurface());
    pass->Clear(kClearTarget, 0xFF7F7FFFu, 1.0f, 0, nullptr);
    pass->PushRenderState(kDepthBias);
    // Pulls the geometry slightly towards the viewer so that surfaces drawn again at the same
    // depth pass the depth test instead of flickering against it.
    pass->SetRenderState(kDepthBias, FloatBits(-0.0001f));
    pass->CloseCommand();
    if (state->IsLensMotionActive()) {
        if (GXLensSimulationFilter* lens = state->GetLensSimulationFilter()) {
            const ViewParam* previous = pass->previousView;
            // Starts as the current matrix. With no previous view, the old and new positions then
            // agree and the camera contributes no motion, instead of a jump from an undefined
            // view.
            Matrix44 previousViewProjection = pass->GetViewProjectionMatrix();
            if (previous != nullptr) {
                const Matrix44 projection = previous->GetProjectionMatrix();
                previousViewProjection = previous->GetViewMatrix().Multiply(&projection);
            }
            // Uses the same key as the clear above and is recorded after it, so the velocity is
            // written onto a cleared target.
            lens->RecordCameraVelocity(pass, 48, 1, DepthScaleTexture(state), previousViewProjection);
        }
    }
    pass->SetCommandKey(50, 0);
    pass->PopRenderTarget(0, 1);
    pass->PopDepthStencil(0);
    pass->PopRenderState(kDepthBias);
    pass->CloseCommand();
}

// Wraps the draws of passes 42 to 45 in a GPU time measurement and chooses where they go: a
// separate target that is composited afterwards, or the scene colour directly. Its keys fit
// between the push at 41 and the pop at order 0xFFFF of pass 45 made by RecordSceneTargetSwitches.
void RaveloDrawSystem::RecordMeasuredSection(RaveloDrawPassContext* pass, RaveloDrawScene* state) {
    using namespace RaveloDrawScenePassesDetail;
    if (pass == nullptr || state == nullptr || state->measuredSectionSwitch == 0) return;
    // The timer's decision is asked for first, so it is consulted at every quality level; with the
    // operands swapped, the call would be skipped above level 2.
    const bool half = state->IsHalfResolutionNeeded() && state->GetEnvironment().qualityLevel <= 2;
    const zk_uintptr owner = reinterpret_cast<zk_uintptr>(state);
    if (half) {
        GXRenderToTexture& section = state->GetTarget(RaveloDrawScene::kTargetMeasuredSection);
        section.RecordBegin(pass, 42, 0, 0xFF000000u, kClearTarget);
        pass->SetCommandKey(42, 1);
        pass->Callback2(&ReplayGpuTimer, owner, 4);
        pass->CloseCommand();
        pass->SetCommandKey(45, 0);
        pass->Callback2(&ReplayGpuTimer, owner, 0);
        pass->CloseCommand();
        section.RecordEnd(pass, 45, 0, 1, 0);
        // Order 1 is the slot that works: after order 0, where the timer stops and the section's
        // target is closed, and before order 0xFFFF, where the scene colour is popped. The
        // composite therefore lands in the scene colour and its cost is not part of the
        // measurement.
        pass->SetCommandKey(45, 1);
        pass->SetRenderState(kSeparateAlphaBlend, 0);
        RecordCopiedCallback(pass, &ReplayComposite, CompositeBlock{state->GetFilterServices(), section.GetColorTexture()});
        pass->CloseCommand();
        return;
    }
    // Pushes the scene colour a second time, together with the main depth, so that this branch
    // pops what it pushed and the outer pair from 41 to 45 stays balanced.
    pass->SetCommandKey(42, 0);
    pass->PushRenderTarget(0, TargetSurface(state, RaveloDrawScene::kTargetFullColour15));
    pass->PushDepthStencil(state->GetMainDepthSurface());
    pass->CloseCommand();
    pass->SetCommandKey(42, 1);
    pass->Callback2(&ReplayGpuTimer, owner, 1);
    pass->CloseCommand();
    pass->SetCommandKey(45, 0);
    pass->Callback2(&ReplayGpuTimer, owner, 0);
    pass->SetRenderState(kSeparateAlphaBlend, 0);
    pass->PopDepthStencil(0);
    pass->PopRenderTarget(0, 0);
    pass->CloseCommand();
}

void RaveloDrawSystem::RecordGpuTimer(GXDrawExecContext* context, RaveloDrawScene* state, zk_int32 phase) {
    if (context == nullptr || context->drawContext == nullptr || state == nullptr) return;
    // Phase does two jobs: 0 ends the measurement, and any other value starts it and is passed on
    // to the timer as a float. The measured section starts with 4 at half resolution and with 1 at
    // full resolution.
    if (phase != 0) {
        state->GetGpuTimer().Begin(context->drawContext, static_cast<zk_float32>(phase));
    } else {
        state->GetGpuTimer().End(context->drawContext);
    }
}

void RaveloDrawSystem::CompositeHalfResolution(GXDrawExecContext* context, const GXFilterServices* services,
                                               ZKGR::ZKTexture2D* texture) {
    using namespace RaveloDrawScenePassesDetail;
    if (context == nullptr || context->drawContext == nullptr) return;
    IDrawContext* dc = context->drawContext;
    dc->SetTexture(0, texture);
    dc->SetSamplerStates(0, kClampedLinear, kSamplerStateCount);
    dc->SetSamplerState(0, 10, 1);
    // The section's alpha says how much of the full-resolution image it covers.
    const zk_uint32 states[] = {25, 1, 3, 0, 27, 0, 29, 1, 30, 4};
    dc->SetRenderStates(states, 5);
    // Without services or either shader nothing is drawn, and the scene simply lacks the section's
    // image; the texture and states set above remain as they are.
    if (services == nullptr) return;
    ZKGR::ZKVertexShader* vertex = GXFilterServices::AsVertexShader(services->GetQuadVertexShader());
    ZKGR::ZKPixelShader* pixel = services->FindPixelShader(u"SampleColor1.fpo");
    if (vertex == nullptr || pixel == nullptr) return;
    dc->SetVertexShader(vertex);
    dc->SetPixelShader(pixel);
    services->DrawFullScreenQuad(dc, 0.0f, 0.0f, 1.0f, 1.0f);
}

void RaveloDrawSystem::FillTargetWithColour(GXDrawExecContext* context, const GXFilterServices* services,
                                            zk_uint32 argb) {
    if (context == nullptr || context->drawContext == nullptr) return;
    IDrawContext* dc = context->drawContext;
    const zk_uint32 states[] = {25, 0, 3, 0, 6, 1, 7, 3, 8, 0};
    dc->SetRenderStates(states, 5);
    if (services == nullptr) return;
    ZKGR::ZKVertexShader* vertex = GXFilterServices::AsVertexShader(services->GetQuadVertexShader());
    ZKGR::ZKPixelShader* pixel = services->FindPixelShader(u"OutputColor.fpo");
    if (vertex == nullptr || pixel == nullptr) return;
    dc->SetVertexShader(vertex);
    dc->SetPixelShader(pixel);
    // Unpacks alpha, red, green, blue bytes into the register order red, green, blue, alpha. For
    // example, 0xFF003020 becomes 0, 0.188, 0.125 and 1.
    const zk_float32 colour[4] = {static_cast<zk_float32>((argb >> 16) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>((argb >> 8) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>(argb & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>(argb >> 24) / 255.0f};
    dc->SetPixelShaderConstantF(kFillColourRegister, 1, colour);
    // The last argument puts the quad at depth 1, the far end of the Direct3D depth range.
    services->DrawFullScreenQuadAtDepth(dc, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    // The frame-wide register 0 holds ones for every other draw of the frame.
    const zk_float32 ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    dc->SetPixelShaderConstantF(kFillColourRegister, 1, ones);
}

void RaveloDrawSystem::LoadLightAccumulationShaders(AppFlverShaderSystem* shaders) {
    using namespace RaveloDrawScenePassesDetail;
    // Falls back to the current shader system when none is passed. If there is none either, the
    // shaders loaded before stay in use.
    if (shaders == nullptr) shaders = AppFlverShaderSystem::Current();
    if (shaders == nullptr) return;
    AppFlverVertexProgram vertex = shaders->GetVertexShader(kShaderGroup, u"LightAcc");
    if (vertex != m_lightAccVertexShader) m_lightAccVertexShader = vertex;
    // The renderer takes its own references; the loader's go when these holders do.
    AppFlverVertexProgram shape = shaders->GetVertexShader(kShaderGroup, kLightAccShaders[0]);
    // These holders must live until SetShaders returns, because the set below carries plain
    // pointers taken from them.
    AppFlverPixelProgram pixels[GXDeferredLightRenderer::kShaderCount];
    // Naming just the first element sets the others to null, so slots the loop skips are passed as
    // null and not as garbage.
    ZKGR::ZKShader* set[GXDeferredLightRenderer::kShaderCount] = {shape.get()};
    for (zk_uint32 slot = 1; slot < GXDeferredLightRenderer::kShaderCount; ++slot) {
        if (kLightAccShaders[slot] == nullptr) continue;
        pixels[slot] = shaders->GetPixelShader(kShaderGroup, kLightAccShaders[slot]);
        set[slot] = pixels[slot].get();
    }
    if (m_lightRenderer != nullptr) m_lightRenderer->SetShaders(set);
}
