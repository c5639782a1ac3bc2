// Draw queueing and the per-request draw of AppFlverModelCtrl: DrawModel decides per pass whether
// and how the model takes part and queues requests (or instances) into buckets; the replay calls
// back Draw for each request and DrawInstanceBatch for each batch.
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/Core/Math/ZKPointDistance.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"
#include "Title/Source/Graphics/AppModel/LightingSystem.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelRenderer.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace AppFlverModelDrawDetail {

constexpr zk_int32 kRenderStateClipPlanes = 41;
constexpr zk_int32 kRenderStateColourWrite0 = 57;
constexpr zk_int32 kRenderStateColourWrite1 = 58;
constexpr zk_uint32 kPixelColour = 19;
constexpr zk_int32 kSamplerShadowMap = 12;
// Used when a model's cheapDistance is 0; DrawModel still adds the quality bias to it.
constexpr zk_float32 kDefaultCheapDistance = 50.0f;

using ZKVectorHelpers::Dot3;
zk_float32 Length3(const Vector4& a) {
    return std::sqrt(Dot3(a, a));
}

// The 64-bit material group mask of the parameters' two words.
zk_uint64 GroupMask(const ModelDrawParams& params) {
    // Word 0 holds groups 0 to 31 and word 1 groups 32 to 63, so the words 1 and 2 give
    // 0x0000000200000001. Each word is widened before the shift, since shifting a 32-bit value by
    // 32 is undefined.
    return zk_uint64{params.materialGroupMask[0]} | (zk_uint64{params.materialGroupMask[1]} << 32);
}

// The record's two pass words carry the request's address.
void PackRequest(const ModelDrawRequest* request, zk_uint32 words[2]) {
    // Only the address travels through the command list, so the request has to stay alive and in
    // place until the replay; NewRequest therefore puts it in the pass's memory. UnpackRequest
    // must mirror this word order. The address is widened first so that the shift by 32 is also
    // valid where pointers have 32 bits.
    const zk_uint64 address = reinterpret_cast<zk_uintptr>(request);
    words[0] = static_cast<zk_uint32>(address);
    words[1] = static_cast<zk_uint32>(address >> 32);
}
const ModelDrawRequest* UnpackRequest(const zk_uint32* words) {
    const zk_uint64 address = zk_uint64{words[0]} | (zk_uint64{words[1]} << 32);
    return reinterpret_cast<const ModelDrawRequest*>(static_cast<zk_uintptr>(address));
}

// The oriented box of the model in the world and what DrawModel measures with it.
struct Placement {
    Vector4 halfExtents;
    Matrix44 axesAndCentre;  // unit axes in rows 0-2, world centre in row 3
};

// Splits the world matrix into unit axes and scale, and moves the scale into the half extents.
// Vectors are rows, with the translation in row 3. A local box from (-1, 0, -1) to (1, 4, 1) has
// the centre (0, 2, 0) and halves 1, 2, 1; a world matrix that doubles y and moves by (10, 0, 0)
// gives halves 1, 4, 1 and the world centre (10, 4, 0).
Placement MakePlacement(const Vector4& minimum, const Vector4& maximum, const Matrix44& world) {
    Placement p;
    const Vector4 centre{(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                         (minimum.z + maximum.z) * 0.5f, 1.0f};
    zk_float32 half[3] = {maximum.x - centre.x, maximum.y - centre.y, maximum.z - centre.z};
    for (int i = 0; i < 3; ++i) {
        const Vector4& row = world.row[i];
        const zk_float32 length = Length3(row);
        // A zero row stays zero rather than dividing by nothing.
        p.axesAndCentre.row[i] = length > 0.0f ? Vector4{row.x / length, row.y / length, row.z / length, 0.0f}
                                               : Vector4{0, 0, 0, 0};
        half[i] *= length;
    }
    p.halfExtents = Vector4{half[0], half[1], half[2], 0.0f};
    const Vector4& t = world.row[3];
    p.axesAndCentre.row[3] = Vector4{
        centre.x * world.row[0].x + centre.y * world.row[1].x + centre.z * world.row[2].x + t.x,
        centre.x * world.row[0].y + centre.y * world.row[1].y + centre.z * world.row[2].y + t.y,
        centre.x * world.row[0].z + centre.y * world.row[1].z + centre.z * world.row[2].z + t.z, 1.0f};
    return p;
}

// Opaque and partial channel bits from the colour-mask record: four entries of four bytes, the
// fourth byte of each read as the entry's coverage.
void ChannelMasks(const AppFlverModelCtrl& control, zk_uint8& opaque, zk_uint8& partial) {
    // With no mask in use all eight bits count as opaque. With one, only bits 0 to 3 can be set,
    // and an entry of zero coverage appears in neither result. Coverages 255, 128, 0, 255 give
    // opaque 1 + 8 = 9 and partial 2. Queue skips a request whose channel mask is 0.
    opaque = 255;
    partial = 0;
    if (control.channelMaskEnabled == 0 || control.colourMask == nullptr) return;
    const zk_uint8* entries = static_cast<const zk_uint8*>(control.colourMask);
    opaque = 0;
    for (int i = 0; i < 4; ++i) {
        const zk_uint8 coverage = entries[i * 4 + 3];
        if (coverage == 255)
            opaque = static_cast<zk_uint8>(opaque | (1u << i));
        else if (coverage != 0)
            partial = static_cast<zk_uint8>(partial | (1u << i));
    }
}

// Allocates a request in the pass's memory and fills the fields every request shares.
ModelDrawRequest* NewRequest(RaveloDrawPassContext* pass, const ModelDrawTemplate& head, zk_uint8 drawType,
                             zk_uint8 passMask, zk_uint8 channelMask, const ModelDrawParams& params,
                             const ModelDrawSettings& settings, zk_float32 distance, zk_uint8 modelIndex) {
    // The null source only reserves aligned room, and the request is then built in place; nothing
    // here runs its destructor. Params and settings are copied in, so later changes to the control
    // do not reach a draw that is already queued.
    void* memory = pass->CopyToData(nullptr, sizeof(ModelDrawRequest), alignof(ModelDrawRequest));
    if (memory == nullptr) {
        // Out of pass memory: the draw is lost for this pass, never written through null.
        ++pass->droppedRequests;
        return nullptr;
    }
    ModelDrawRequest* request = new (memory) ModelDrawRequest{};
    request->head = head;
    request->head.drawType = drawType;
    request->head.passMask = passMask;
    request->head.channelMask = channelMask;
    request->params = params;
    request->settings = settings;
    request->distance = distance;
    request->modelIndex = modelIndex;
    request->pass = pass;
    request->passKind = pass->passKind;
    request->passSubKind = pass->passSubKind;
    return request;
}

// Begins the command, adds the control's draw item with the request and closes the command.
bool Submit(RaveloDrawPassContext* pass, AppFlverModelCtrl* control, const ModelDrawRequest* request,
            zk_uint32 bucket, const Vector4& sortVector, zk_float32 depth) {
    // The key is set before the item is added, and the command is closed even when adding fails,
    // so no command is left open for the next request. A failed add joins the same count as
    // requests lost for lack of memory.
    zk_uint32 words[2];
    PackRequest(request, words);
    pass->SetCommandKeyByDepth(bucket, sortVector, depth);
    const bool added = pass->DrawItem(control, words);
    pass->CloseCommand();
    if (!added) ++pass->droppedRequests;
    return added;
}

// The draw data around the meshes: blend preset, colour, colour writes of both targets.
struct DrawDataScope {
    AppFlverModelDC& dc;
    IDrawContext* context;
    bool savedTarget0 = false;

    // The destructor undoes only the colour-write changes; the blend mode and the pixel colour
    // stay as set here. A blendOverride of 0 to 5 picks a preset (1 and 2 share preset 1, 4 gives
    // 3), and 255 means no override. The second target is written only if the draw data asks for
    // it and the blend is 0 to 2 or not overridden.
    DrawDataScope(AppFlverModelDC& data, IDrawContext* drawContext) : dc(data), context(drawContext) {
        static constexpr zk_int32 kPreset[6] = {0, 1, 1, 2, 3, 4};
        const zk_uint8 blend = dc.blendOverride;
        if (blend <= 5) context->SetBlendMode(kPreset[blend]);
        if (blend != 255) dc.blendOverridden = 1;
        const zk_float32 colour[4] = {dc.colour.x * dc.tint.x, dc.colour.y * dc.tint.y,
                                      dc.colour.z * dc.tint.z, dc.colour.w * dc.tint.w};
        context->SetPixelShaderConstantF(kPixelColour, 1, colour);
        context->PushRenderState(kRenderStateColourWrite1);
        const bool secondTarget = dc.secondTargetWrites != 0 && (blend <= 2 || blend == 255);
        if (!secondTarget) context->SetRenderState(kRenderStateColourWrite1, 0);
        // Target 0's state is pushed only in this case, so savedTarget0 tells the destructor
        // whether there is one to pop; a pop without its push would upset the state stack.
        if (dc.appFlags & 0x20u) {
            context->PushRenderState(kRenderStateColourWrite0);
            context->SetRenderState(kRenderStateColourWrite0, 0);
            savedTarget0 = true;
        }
    }
    ~DrawDataScope() {
        if (savedTarget0) context->PopRenderState(kRenderStateColourWrite0);
        context->PopRenderState(kRenderStateColourWrite1);
        dc.drawn = 0;
    }
    DrawDataScope(const DrawDataScope&) = delete;
    DrawDataScope& operator=(const DrawDataScope&) = delete;
};

// What the renderer runs of one drawn instance's extras, as the draw data's material patch: once
// per draw (per instance and mesh in a batch) the instance parameter's per-draw constants and the
// parameters' hook, and per material the parameter's texture overrides (keyed by material index).
// Lives on the stack of the draw that points the draw data at it.
class InstanceExtrasPatch final : public Flver::FlverModelMaterialPatch {
public:
    // Holds a reference and bare pointers and owns nothing: the draw data and the patch itself
    // must both last until the renderer has finished.
    InstanceExtrasPatch(AppFlverModelDC& dc, AppFlverModelInstanceParam* param, ModelDrawHook* hook,
                        Flver::FlverModelMaterialPatch* owner)
        : m_dc(dc), m_param(param), m_hook(hook), m_owner(owner) {}
    bool HasWork() const { return m_param != nullptr || m_hook != nullptr || m_owner != nullptr; }
    // The instance parameter goes first, then the hook, then the control's own patch, so a later
    // one can overwrite what an earlier one set.
    void Begin(FlverModelDC* parameters) override {
        if (m_param != nullptr) m_param->ApplyPerDraw(&m_dc);
        if (m_hook != nullptr) m_hook->Run(m_dc.context);
        if (m_owner != nullptr) m_owner->Begin(parameters);
    }
    void Apply(zk_int32 materialIndex, MdlMaterial* material) override {
        if (m_param != nullptr) m_param->ApplyPerMaterial(&m_dc, materialIndex);
        if (m_owner != nullptr) m_owner->Apply(materialIndex, material);
    }

private:
    AppFlverModelDC& m_dc;
    AppFlverModelInstanceParam* m_param;
    ModelDrawHook* m_hook;
    // The control's own material patch.
    Flver::FlverModelMaterialPatch* m_owner;
};

// Lets the renderer run the draw data's own instance parameter and hook.
void AttachExtras(AppFlverModelDC& dc, InstanceExtrasPatch& extras) {
    // The extras take the draw data's single materialPatch slot. The control's own patch still
    // runs, because InstanceExtrasPatch calls it as its owner.
    if (extras.HasWork()) dc.materialPatch = &extras;
}

// Fills the draw data from a request's fields (shared by single and instanced draws).
void FillDrawData(AppFlverModelDC& dc, const AppFlverModelCtrl& control, const ModelDrawTemplate& head,
                  const ModelDrawParams& params, zk_float32 distance, zk_uint8 modelIndex) {
    // Leaves instanceParam, level and the extras to the callers, because single draws and batches
    // choose them differently. The matrices are the control's at the time of the draw, not those
    // of the moment it was queued; a batch overrides them per instance.
    dc.world = ModelMatrixMath::FromRowMatrix(control.GetWorldMatrix());
    dc.previousWorld = ModelMatrixMath::FromRowMatrix(control.GetPreviousWorld());
    dc.drawType = head.drawType;
    dc.distance = distance;
    if (params.drawDataFlagSwitch != 0) dc.drawFlags |= 0x100u;
    dc.vertexStreamPatch = control.vertexStreamPatches[modelIndex & 1];
    dc.perDrawHook = params.perDrawHook;
    dc.materialMask = GroupMask(params);
    for (int i = 0; i < 4; ++i) dc.typeWords[i] = static_cast<zk_int32>(params.drawDataWords[i]);
    dc.channelMask = head.channelMask;
    dc.control = &control;
    if (params.textureOffsetSwitch != 0) {
        for (int channel = 0; channel < 3; ++channel) {
            dc.textureOffsets[channel][0] = params.textureOffset[0];
            dc.textureOffsets[channel][1] = params.textureOffset[1];
        }
        dc.textureTransformMask |= 7u;
    }
}

// ModelInstanceKey::Seal hashes raw bytes, and a struct assignment may carry padding bytes along,
// which would give equal parameters different keys. Copying each field leaves the padding as Clear
// zeroed it. A field added to ModelDrawParams must be added here too, or models that differ only
// in that field would share a batch and be drawn with zero for it.
void CopyParams(ModelDrawParams& d, const ModelDrawParams& s) {
    d.colourMultiplier = s.colourMultiplier;
    d.vertexConstant104 = s.vertexConstant104;
    d.vertexConstant132 = s.vertexConstant132;
    std::memcpy(d.materialGroupMask, s.materialGroupMask, sizeof d.materialGroupMask);
    d.constant44Colour = s.constant44Colour;
    d.glowBaseBits = s.glowBaseBits;
    std::memcpy(d.drawDataWords, s.drawDataWords, sizeof d.drawDataWords);
    std::memcpy(d.textureOffset, s.textureOffset, sizeof d.textureOffset);
    d.glowOffset = s.glowOffset;
    d.glowFactor = s.glowFactor;
    std::memcpy(d.wetLook, s.wetLook, sizeof d.wetLook);
    std::memcpy(d.phantomBlend, s.phantomBlend, sizeof d.phantomBlend);
    d.constant62Value = s.constant62Value;
    std::memcpy(d.lightSelection, s.lightSelection, sizeof d.lightSelection);
    d.blendModeOverride = s.blendModeOverride;
    std::memcpy(d.emissiveMultipliers, s.emissiveMultipliers, sizeof d.emissiveMultipliers);
    std::memcpy(d.constant64And65Colours, s.constant64And65Colours, sizeof d.constant64And65Colours);
    d.perDrawHook = s.perDrawHook;
    d.currentEnvironment = s.currentEnvironment;
    d.previousEnvironment = s.previousEnvironment;
    d.previousEnvironmentWeight = s.previousEnvironmentWeight;
    d.drawDataFlagSwitch = s.drawDataFlagSwitch;
    d.stencilReferenceSwitch = s.stencilReferenceSwitch;
    d.textureOffsetSwitch = s.textureOffsetSwitch;
    d.secondTargetWrites = s.secondTargetWrites;
}

}  // namespace AppFlverModelDrawDetail

using namespace AppFlverModelDrawDetail;

// ---- tables ----

zk_uint32 ModelDrawBucket::FromDrawType(zk_uint8 drawType) {
    // Takes the drawType of the model's settings, which is separate from the kModelDraw types
    // given to Queue. Values without a case, such as 0 and 7, count as opaque. DrawModel moves a
    // model to the translucent bucket for its alpha or blend only if the result here is opaque.
    switch (drawType) {
        case 1:
            return 1;
        case 2:
            return 29;
        case 3:
            return 30;
        case 4:
            return 34;
        case 5:
            return 28;
        case 6:
            return 33;
        default:
            return kOpaque;
    }
}

// This table and the two below share the draw type as index, so a new type needs an entry in all
// three. Type 3 gives shader kind 4, flags 0x300 and features 0xDF. A type outside the tables
// gives kind 0, flags 0 and all nine feature bits, the same as type 0.
zk_int32 ModelDrawTypeTable::ShaderKind(zk_uint8 drawType) {
    static constexpr zk_int32 kKinds[8] = {0, 2, 2, 4, 5, 1, 0, 6};
    return drawType < 8 ? kKinds[drawType] : 0;
}

zk_uint32 ModelDrawTypeTable::DrawFlags(zk_uint8 drawType) {
    static constexpr zk_uint32 kFlags[8] = {0, 0x800, 0x1000, 0x300, 0x500, 0, 0, 0};
    return drawType < 8 ? kFlags[drawType] : 0;
}

zk_uint32 ModelDrawTypeTable::FeatureMask(zk_uint8 drawType) {
    static constexpr zk_uint32 kMasks[8] = {0x1FF, 0xC3, 0xC3, 0xDF, 0x1FF, 0xC3, 0x3, 0x1AF};
    return drawType < 8 ? kMasks[drawType] : 0x1FF;
}

zk_float32 AppFlverModelDraw::DistanceSqToOrientedBox(const Vector4& point, const Vector4& halfExtents,
                                                      const Matrix44& axesAndCentre) {
    // The result is squared, so callers take the root before they compare it with a limit. The
    // axes are expected at unit length with the scale already in halfExtents, as MakePlacement
    // leaves them.
    const Obb box{halfExtents, axesAndCentre.row[0], axesAndCentre.row[1], axesAndCentre.row[2], axesAndCentre.row[3]};
    return ClosestPointOnObb(&point, &box, nullptr);
}

ModelDrawQuality& AppFlverModelDraw::Quality() {
    static ModelDrawQuality quality;
    return quality;
}

// ---- instance key ----

void ModelInstanceKey::Clear() {
    // Zeroes the padding too, which matters because Seal hashes the whole object. It has to run
    // before any field is set. SetHead and SetParams then copy member by member so that the
    // padding stays zero.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void ModelInstanceKey::SetHead(const ModelDrawTemplate& source) {
    head.levelOfDetail = source.levelOfDetail;
    head.callerByte0 = source.callerByte0;
    head.colour = source.colour;
    head.drawType = source.drawType;
    head.passMask = source.passMask;
    head.channelMask = source.channelMask;
    head.callerBytes[0] = source.callerBytes[0];
    head.callerBytes[1] = source.callerBytes[1];
}

void ModelInstanceKey::SetParams(const ModelDrawParams& source) {
    CopyParams(params, source);
}

void ModelInstanceKey::Seal() {
    // The old key is part of the hashed bytes, so it is zeroed first; otherwise sealing twice
    // would give two results. Only as many digest bytes as fit into key are kept. Pointers such as
    // model and pass are hashed by address, so instances match only for the same model object in
    // the same pass. A field changed after Seal is not reflected in key.
    key = 0;
    ZKCR::ZKMD5 md5;
    md5.Update(this, static_cast<zk_int32>(sizeof *this));
    zk_uint8 digest[ZKCR::kMD5DigestSize];
    md5.GetDigest(digest);
    std::memcpy(&key, digest, sizeof key);
}

// ---- queueing ----

zk_uint32 AppFlverModelCtrl::SelectLod(zk_uint32 modelIndex, zk_float32 distance,
                                       const ModelDrawSettings& settings) const {
    const AppFlverModelData* data = GetModelData();
    const Flver::FlverModelData* flver =
        data != nullptr ? data->GetFlver(static_cast<zk_int32>(modelIndex)) : nullptr;
    if (flver == nullptr || flver->GetLevelCount() == 0) return 0;
    // levels is the highest usable index, not the count. The loop runs from far to near and takes
    // the first level whose distance is passed. With three levels, distances 20 and 50 and no
    // bias, 60 gives level 2, 30 gives level 1, and exactly 20 still gives 0 because the test is
    // strict. Levels above 4 are never picked, so lodDistances is read at indexes 0 to 3 only.
    const zk_uint32 levels = flver->GetLevelCount() - 1;
    const zk_float32 bias = static_cast<zk_float32>(AppFlverModelDraw::Quality().drawDistanceBias);
    for (zk_uint32 level = 4; level >= 1; --level) {
        if (level > levels) continue;
        if (distance > static_cast<zk_float32>(settings.lodDistances[level - 1]) + bias) return level;
    }
    return 0;
}

bool AppFlverModelCtrl::Queue(RaveloDrawPassContext* pass, const ModelDrawTemplate& request, zk_uint32 bucket,
                              const Vector4& sortVector, zk_float32 distance, zk_uint8 drawType,
                              bool useMainModel, zk_uint8 passMask, zk_uint8 channelMask,
                              zk_float32 depthOffset, bool countFlag) {
    AppFlverModelData* data = GetModelData();
    if (pass == nullptr || data == nullptr) return false;
    // Model 1 is used only when three things agree: the caller allows it, the draw type is shadow
    // depth and the control has it turned on. Anything else uses model 0.
    const zk_uint8 modelIndex =
        (!useMainModel && drawType == kModelDrawShadowDepth && drawsShadowFromShadowModel) ? 1 : 0;
    const Flver::FlverModelData* flver = data->GetFlver(modelIndex);
    if (flver == nullptr) return false;
    // DrawModel picks materials by type mask, so a model without a matching material ends here,
    // before it takes memory or gets a frame stamp. Mask 4 against a model whose materials give 9
    // has no common bit, for example.
    if ((flver->GetMaterialTypeMask() & passMask) == 0 || channelMask == 0) return false;

    const zk_uint32 frame = GetCurrentFrame();
    if (drawType == kModelDrawForward || drawType == kModelDrawLightPrepass1 || drawType == kModelDrawCheap) {
        SetPassFrameStamp(kStampAny, frame);
        if (countFlag) SetPassFrameStamp(kStampCounted, frame);
    }
    if (pass->IsShadowPass()) SetPassFrameStamp(kStampShadow, frame);

    const ModelDrawSettings& settings = data->GetDrawSettings();
    const ModelDrawParams& params = GetDrawParams();
    const bool batchedBucket = bucket == 29 || bucket == 31 || bucket == 33 ||
                               bucket == ModelDrawBucket::kTranslucent ||
                               bucket == ModelDrawBucket::kForcedTranslucent;
    // Instancing needs at least two users of the model data, since one alone has nothing to share
    // a draw with. A per-draw hook keeps a model out because a batch passes no hook on. The
    // buckets listed above always get single requests, each with its own sort vector and depth.
    if (settings.instancing != 0 && settings.planeDistance == 0 && !batchedBucket &&
        params.perDrawHook == nullptr && params.wetLook[0] == 0 && params.wetLook[1] == 0 &&
        data->GetUseCount() >= 2) {
        // The matrices are copied into pass memory so that the batch draws with the placement of
        // this moment, even if the control moves before the replay. The bone pointers in the
        // record below are stored as pointers, without a copy made here.
        void* block =
            pass->CopyToData(nullptr, sizeof(ModelInstanceMatrices), alignof(ModelInstanceMatrices));
        if (block == nullptr) {
            ++pass->droppedRequests;
            return false;
        }
        ModelInstanceMatrices* matrices =
            new (block) ModelInstanceMatrices{GetWorldMatrix(), GetPreviousWorld()};
        ModelInstanceKey key;
        // The order matters: clear, fill every field, seal last. What must be equal for all
        // instances of a batch belongs in the key; what may differ goes into the record.
        key.Clear();
        key.model = data;
        key.SetHead(request);
        key.head.drawType = drawType;
        key.head.passMask = passMask;
        key.head.channelMask = channelMask;
        key.SetParams(params);
        key.flver = flver;
        key.colourMask = colourMask;
        key.pass = pass;
        key.sortDepthBias = settings.sortDepthBias;
        key.passNumber = bucket;
        key.passKind = pass->passKind;
        key.passSubKind = pass->passSubKind;
        key.drawType = drawType;
        key.passMask = passMask;
        key.channelMask = channelMask;
        // The level is settled now rather than at the draw, because a batch has a single level:
        // copies at distances that give levels 0 and 2 end up in separate batches. Bit 0x80 asks
        // for the choice by distance; without it the request's value is taken as it is.
        key.level =
            static_cast<zk_uint8>((request.levelOfDetail & 0x80u) ? SelectLod(modelIndex, distance, settings)
                                                                  : request.levelOfDetail);
        key.modelIndex = modelIndex;
        key.Seal();
        ModelInstanceRecord record{};
        record.control = this;
        record.matrices = matrices;
        record.sortValue = pass->SortKey(GetWorldMatrix().row[3], settings.sortDepthBias);
        record.currentBones = GetCurrentMatrices();
        record.previousBones = drawType == kModelDrawVelocity ? GetPreviousBones() : nullptr;
        record.instanceParam = m_instanceParams[modelIndex];
        record.vertexStreamPatch = vertexStreamPatches[modelIndex];
        record.distance = distance;
        pass->AddInstance(key, record);
        return true;
    }

    ModelDrawRequest* queued =
        NewRequest(pass, request, drawType, passMask, channelMask, params, settings, distance, modelIndex);
    if (queued == nullptr) return false;
    return Submit(pass, this, queued, bucket, sortVector, settings.sortDepthBias + depthOffset);
}

// Runs through a row of early exits, then picks a bucket, then queues the requests for the pass
// kind. The later steps build on one another: the near fade lowers the alpha, the alpha can move
// an opaque model to the translucent bucket, and the bucket decides which requests are made and
// whether velocity is drawn. Reordering them changes the result.
void AppFlverModelCtrl::DrawModel(GXDrawCommandList* list, const ModelDrawTemplate& request) {
    RaveloDrawPassContext* pass = RaveloDrawPassContext::FromList(list);
    AppFlverModelData* data = GetModelData();
    if (pass == nullptr || data == nullptr || data->GetFlver(0) == nullptr) return;
    const ModelDrawSettings& settings = data->GetDrawSettings();
    const ModelDrawQuality& quality = AppFlverModelDraw::Quality();
    const zk_int32 kind = pass->passKind;
    const bool shadowPass = pass->IsShadowPass();
    if (shadowPass && settings.castsNoShadow != 0) return;
    if (!PartHasMeshes(0)) return;

    // 2. The oriented box (the FLVER's bounds when the bones give none).
    const Flver::FlverModelData* mainFlver = data->GetFlver(0);
    const AppModelBox& local = GetLocalBox();
    const Vector4 boxMin = local.IsEmpty() ? mainFlver->GetBoundsMin() : local.minimum;
    const Vector4 boxMax = local.IsEmpty() ? mainFlver->GetBoundsMax() : local.maximum;
    const Placement placement = MakePlacement(boxMin, boxMax, GetWorldMatrix());
    const Vector4& centre = placement.axesAndCentre.row[3];

    // 3. Distance limit.
    zk_float32 limit;
    if (shadowPass) {
        const zk_int32 shadow = settings.shadowDistance;
        // A shadow distance of 0 stays 0 instead of picking up the quality step. The scale applies
        // before the bias: distance 30 with step 10 and scale 1.5 gives 60, and a bias of 5 makes
        // the limit 65.
        limit = static_cast<zk_float32>(shadow == 0 ? 0 : shadow + quality.shadowDistanceStep);
    } else {
        limit = static_cast<zk_float32>(settings.drawDistance);
    }
    limit = limit * (useDistanceScale != 0 ? distanceScale : 1.0f) +
            static_cast<zk_float32>(quality.drawDistanceBias);

    // 4. Distance.
    zk_float32 distance;
    if (settings.planeDistance != 0 || cullPlaneOverride != 0) {
        const Vector4& plane = cullPlaneOverride != 0 ? cullPlane : pass->distancePlane;
        // This distance is signed, so a model behind the plane gets a negative value and passes a
        // positive limit. The control's own plane goes before the pass's.
        distance = Dot3(plane, centre) + plane.w;
    } else {
        distance = std::sqrt(AppFlverModelDraw::DistanceSqToOrientedBox(
            pass->GetCameraPosition(), placement.halfExtents, placement.axesAndCentre));
    }
    const zk_float32 scaled = distance * pass->GetLodScale();
    if (scaled > limit) return;

    // 5. Shadow-only models and visibility.
    if (settings.shadowOnly != 0 && !shadowPass) return;
    // Models whose settings ask for plane distance skip the visibility test. A cullPlane override
    // alone does not exempt a model; it changes only how the distance is measured.
    if (settings.planeDistance == 0 && pass->cullingDisabled == 0) {
        GXOrientedBox box{placement.halfExtents, placement.axesAndCentre};
        if (pass->TestOrientedBox(box) == 0) return;
    }

    // 6. Bucket and near fade.
    zk_uint32 bucket = ModelDrawBucket::FromDrawType(settings.drawType);
    ModelDrawTemplate head = request;
    bool faded = false;
    const zk_float32 fadeRange = static_cast<zk_float32>(settings.nearFadeRange);
    // The lower bound of 0 also guards the division: with fadeRange 0 the test is false even for a
    // negative plane distance. Range 10, distance 4 and a scale of 1 give 4 * 0.5 / 10 + 0.5 =
    // 0.7, so alpha becomes floor(178.5) = 178; at distance 0 it is 127.
    if (fadeRange > std::max(distance, 0.0f)) {
        // Never below half opacity; a level-of-detail scale above 1 must not carry past opaque.
        zk_float32 alpha = std::floor((scaled * 0.5f / fadeRange + 0.5f) * 255.0f);
        alpha = std::clamp(alpha, 0.0f, 255.0f);
        head.colour = (head.colour & 0x00FFFFFFu) | (static_cast<zk_uint32>(alpha) << 24);
        faded = true;
    }

    // 7. Translucency.
    const ModelDrawParams& params = GetDrawParams();
    // Read after the fade, so a faded opaque model turns translucent here, and so does one whose
    // caller passed an alpha below 255. Models in other buckets stay where they are.
    const zk_uint32 alpha = head.colour >> 24;
    if (bucket == ModelDrawBucket::kOpaque &&
        (alpha < 255 || params.blendModeOverride != 255 || params.colourMultiplier.w < 1.0f)) {
        bucket = ModelDrawBucket::kTranslucent;
    }

    // 8. Cheap shading beyond the cheap distance.
    zk_float32 cheap =
        settings.cheapDistance != 0 ? static_cast<zk_float32>(settings.cheapDistance) : kDefaultCheapDistance;
    // A value of exactly 1 is exempt from the quality bias. Otherwise 30 with a bias of 10 gives
    // 40, and a model at a scaled distance of 45 counts as far.
    if (cheap != 1.0f) cheap += static_cast<zk_float32>(quality.cheapDistanceBias);
    const bool far = scaled > cheap;

    // 9. Channels.
    zk_uint8 opaqueChannels, partialChannels;
    ChannelMasks(*this, opaqueChannels, partialChannels);
    const bool countFlag = pass->countDisabled == 0;
    const Vector4 sortVector{centre.x, centre.y, centre.z, 1.0f};
    const zk_uint8 passBits = mainFlver->GetMaterialTypeMask();

    // The direct request of the pass-0x12 (or 0xFF) materials.
    auto queueDirect = [&](zk_uint32 directBucket, zk_uint32 flags, zk_uint8 channels, bool shadowStampOnly) {
        // flags packs two values: the low byte is the draw type and the next byte the material
        // mask, so 0x1207 means type 7 with mask 0x12. Unlike Queue, this tests neither materials
        // nor channels and never makes instances, so its callers test first. It always draws model
        // 0.
        const zk_uint32 frame = GetCurrentFrame();
        if (!shadowStampOnly) {
            SetPassFrameStamp(kStampAny, frame);
            if (countFlag) SetPassFrameStamp(kStampCounted, frame);
        }
        if (shadowPass || shadowStampOnly) SetPassFrameStamp(kStampShadow, frame);
        ModelDrawRequest* direct =
            NewRequest(pass, head, static_cast<zk_uint8>(flags & 0xFFu), static_cast<zk_uint8>(flags >> 8),
                       channels, params, settings, scaled, 0);
        if (direct != nullptr) Submit(pass, this, direct, directBucket, sortVector, settings.sortDepthBias);
    };
    auto queuePass12 = [&](zk_uint32 flags, zk_uint8 channels, bool needChannels) {
        if ((passBits & 0x12u) == 0) return;
        if (needChannels && opaqueChannels == 0) return;
        queueDirect(ModelDrawBucket::kTranslucent, flags, channels, false);
    };
    auto queue = [&](zk_uint32 b, zk_uint8 type, zk_uint8 mask, zk_uint8 channels,
                     zk_float32 depthOffset = 0.0f, bool useMain = true) {
        // head is captured by reference, so a change to head.colour reaches the requests queued
        // after it; the partial-channel draw below depends on this.
        Queue(pass, head, b, sortVector, scaled, type, useMain, mask, channels, depthOffset, countFlag);
    };
    auto queueSpecialBucket = [&]() {
        if (passBits != 0 && GetSecondaryDrawFlags()[2] != 0) queueDirect(31, 0xFF06u, 255, true);
        queue(33, kModelDrawForward, 255, opaqueChannels);
    };

    // 10. By pass kind.
    if (shadowPass) {
        // Masks 3 and 24 split the work between the two models: material bits 0 and 1 come from
        // model 1, bits 3 and 4 from the main one. Together they make 27, the mask used when the
        // main model does it all. Bit 2 is in none of them, so such materials are not queued for
        // shadows.
        if (drawsShadowFromShadowModel != 0 && data->GetFlver(1) != nullptr) {
            queue(bucket, kModelDrawShadowDepth, 3, opaqueChannels, 0.0f, false);
            queue(bucket, kModelDrawShadowDepth, 24, opaqueChannels);
        } else {
            queue(bucket, kModelDrawShadowDepth, 27, opaqueChannels);
        }
        return;
    }
    if (kind == 31 || kind == 32) {
        if (bucket != ModelDrawBucket::kOpaque) {
            queue(bucket, kModelDrawCheap, 255, 255);
            return;
        }
        queue(2, kModelDrawCheap, 9, opaqueChannels);
        queue(28, kModelDrawCheap, 4, opaqueChannels);
        queuePass12(0x1207u, 255, false);
        return;
    }
    if (kind == 33) {
        if (bucket == ModelDrawBucket::kOpaque) queue(2, kModelDrawDepth, 9, opaqueChannels);
        return;
    }
    if (kind != RaveloDrawPassContext::kScenePass) return;

    if (pass->renderKind == 1) {
        if (bucket == ModelDrawBucket::kOpaque) {
            const LightingSystem* lighting = LightingSystem::GetCurrent();
            // Twice the largest half extent is the longest edge. With an edge of 4 and a factor of
            // 10 the proxy is drawn up to a scaled distance of 40, provided maximumDistance allows
            // it.
            const zk_float32 largest =
                2.0f * std::max({placement.halfExtents.x, placement.halfExtents.y, placement.halfExtents.z});
            const bool proxy = lighting != nullptr && lighting->ShadowProxy().enabled &&
                               scaled <= lighting->ShadowProxy().maximumDistance &&
                               scaled <= lighting->ShadowProxy().factor * largest;
            if (proxy) queue(5, kModelDrawDepth, 9, 255);
            // Beyond the cheap distance, one request with mask 13 (9 + 4) takes the place of the
            // four light-prepass requests used close up.
            if (far) {
                queue(25, kModelDrawCheap, 13, opaqueChannels);
                queuePass12(0x1207u, opaqueChannels, true);
            } else {
                queue(6, kModelDrawLightPrepass0, 9, opaqueChannels);
                queue(17, kModelDrawLightPrepass1, 9, opaqueChannels);
                queue(7, kModelDrawLightPrepass0, 4, opaqueChannels);
                queue(18, kModelDrawLightPrepass1, 4, opaqueChannels);
                queuePass12(0x1200u, opaqueChannels, true);
            }
            if (partialChannels != 0) {
                const zk_uint32 saved = head.colour;
                // Channels with partial coverage are drawn apart from the opaque ones, in the
                // translucent bucket and with alpha 254, just below opaque. The colour is put back
                // afterwards because the velocity request further down uses the same head.
                head.colour = (head.colour & 0x00FFFFFFu) | 0xFE000000u;
                queue(ModelDrawBucket::kTranslucent, far ? kModelDrawCheap : kModelDrawForward, 255,
                      partialChannels);
                head.colour = saved;
            }
        } else if (bucket == 28) {
            queue(7, kModelDrawLightPrepass0, 255, 255);
            queue(18, kModelDrawLightPrepass1, 255, 255);
        } else if (bucket == 33) {
            queueSpecialBucket();
        } else {
            if (bucket == ModelDrawBucket::kTranslucent && forceTranslucentBucket != 0) {
                bucket = ModelDrawBucket::kForcedTranslucent;
            }
            if (hasTranslucentTwin != 0) {
                // Both requests cover the same meshes; the offsets keep their sort depths 1 apart,
                // so the depth draw and the forward draw do not get equal keys.
                queue(bucket, kModelDrawDepth, 255, 255, 0.5f);
                queue(bucket, kModelDrawForward, 255, 255, -0.5f);
            } else {
                queue(bucket, kModelDrawForward, 255, 255);
            }
        }
    } else {
        if (bucket == ModelDrawBucket::kOpaque) {
            queue(2, kModelDrawForward, 9, opaqueChannels);
            queue(28, kModelDrawForward, 4, opaqueChannels);
            queuePass12(0x1200u, 255, false);
        } else if (bucket == 33) {
            queueSpecialBucket();
        } else {
            queue(bucket, kModelDrawForward, 255, 255);
        }
    }

    // 11. Velocity.
    if (GetPreviousBones() != nullptr && ArePreviousBonesRequested() && pass->motionOutput != 0 && !faded &&
        settings.planeDistance == 0 && settings.sky == 0 && bucket != 29 && bucket != 30 &&
        bucket != ModelDrawBucket::kTranslucent && bucket != ModelDrawBucket::kForcedTranslucent) {
        // Only the scene pass gets this far, as the other pass kinds have returned by now. A
        // velocityDistance of 40 with factor 0.5 lets models nearer than 20 through.
        const zk_float32 factor = quality.objBlurHalf ? 1.0f : 0.5f;
        if (static_cast<zk_float32>(settings.velocityDistance) * factor > scaled) {
            queue(ModelDrawBucket::kVelocity, kModelDrawVelocity, 27, opaqueChannels);
        }
    }
}

// ---- drawing ----

void AppFlverModelCtrl::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    if (context == nullptr || passRecord == nullptr) return;
    const ModelDrawRequest* request = UnpackRequest(passRecord);
    if (request == nullptr) return;
    DrawRequest(context->drawContext, RaveloDrawRunnerContext::FromExec(context), *request);
}

// Serves both the replay and DrawWithTemplate. Params and settings come from the request, but
// world matrices, bones and patches are read from the control as it is now. DrawWithTemplate
// passes no runner, so its draws report neither reflective surfaces nor scene copies.
void AppFlverModelCtrl::DrawRequest(IDrawContext* context, RaveloDrawRunnerContext* runner,
                                    const ModelDrawRequest& request) {
    AppFlverModelData* data = GetModelData();
    if (context == nullptr || data == nullptr) return;
    const Flver::FlverModelData* flver = data->GetFlver(request.modelIndex);
    if (flver == nullptr) return;

    AppFlverModelDC dc(context, &request.params);
    FillDrawData(dc, *this, request.head, request.params, request.distance, request.modelIndex);
    dc.instanceParam = m_instanceParams[request.modelIndex & 1];
    // Refers to dc, and dc in turn points to it once attached. Both are locals of this method, so
    // they last past the renderer call.
    InstanceExtrasPatch extras(dc, dc.instanceParam, dc.perDrawHook, materialPatch);
    AttachExtras(dc, extras);
    dc.level = static_cast<zk_int32>((request.head.levelOfDetail & 0x80u)
                                         ? SelectLod(request.modelIndex, request.distance, request.settings)
                                         : request.head.levelOfDetail);

    SetupModelDrawConstants(context, request.pass, request.passKind, request.passSubKind, flver, &dc, request,
                            request.settings);

    if (request.passKind == RaveloDrawPassContext::kScenePass && runner != nullptr) {
        const zk_uint8* flags = GetSecondaryDrawFlags();
        if (flags[0] != 0) {
            const Matrix44& world = GetWorldMatrix();
            const Vector4& up = world.row[1];
            const AppModelBox box = GetWorldBox();
            const Vector4 centre = box.IsEmpty() ? world.row[3]
                                                 : Vector4{(box.minimum.x + box.maximum.x) * 0.5f,
                                                           (box.minimum.y + box.maximum.y) * 0.5f,
                                                           (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
            // The plane has the model's up row as its normal and passes through the centre of the
            // world box, or through the model's position when the box is empty. Up (0, 1, 0) with
            // a centre at height 3 gives the plane (0, 1, 0, -3). The mask starts at 6 or 14 and
            // only gains bits: with both reflection flags 0 it is 14 + 16 = 30.
            const Vector4 plane{up.x, up.y, up.z, -Dot3(up, centre)};
            zk_uint32 mask = request.settings.reflectionFlags[0] != 0 ? 6u : 14u;
            if (request.settings.reflectionFlags[1] == 0) mask |= 0x10u;
            if (ModelDrawServices::Current().waterSurfaceQuality > 2) mask |= 0x18u;
            runner->ReportReflectiveSurface(request.distance, plane, mask);
        }
        if (flags[1] != 0) runner->sceneCopyRequest = 1;
    }

    const bool clipSaved = request.passKind == 31 && request.passSubKind == 29;
    if (clipSaved) {
        context->PushRenderState(kRenderStateClipPlanes);
        context->SetRenderState(kRenderStateClipPlanes, 0);
    }
    {
        DrawDataScope scope(dc, context);
        const Matrix34* previous = request.head.drawType == kModelDrawVelocity ? GetPreviousBones() : nullptr;
        if (request.modelIndex == 0) {
            DrawPart(&dc, 0, previous);
        } else {
            Flver::FlverModelRenderer renderer;
            renderer.DrawInstance(*flver, &dc, GetCurrentMatrices(), previous);
        }
    }
    // Runs after the block above has closed the draw scope, so that no shadow map stays bound to
    // this sampler for later draws.
    context->SetTexture(kSamplerShadowMap, nullptr);
    if (clipSaved) context->PopRenderState(kRenderStateClipPlanes);
}

void AppFlverModelCtrl::DrawInstanceBatch(GXDrawExecContext* context, const void* firstWord,
                                          const ModelInstanceKey& key, const ModelInstanceRecord* records,
                                          zk_uint32 count) {
    // firstWord is compared with key.model as a plain address; a mismatch means the batch does not
    // belong to this key, and nothing is drawn. The check further down also wants the first
    // control to be using that same model data still.
    if (context == nullptr || context->drawContext == nullptr || records == nullptr || count == 0 ||
        key.flver == nullptr || firstWord != key.model || records[0].control == nullptr) {
        return;
    }
    IDrawContext* drawContext = context->drawContext;
    AppFlverModelCtrl& first = *records[0].control;
    const AppFlverModelData* data = first.GetModelData();
    if (data == nullptr || data != key.model) return;

    // The request the per-draw constants read: the key's fields with the model's settings.
    ModelDrawRequest request{};
    request.head = key.head;
    request.params = key.params;
    request.settings = data->GetDrawSettings();
    // The whole batch shares the first record's distance for its constants, while the level comes
    // from the key, so no new choice by distance is made here.
    request.distance = records[0].distance;
    request.modelIndex = key.modelIndex;
    request.pass = key.pass;
    request.passKind = key.passKind;
    request.passSubKind = key.passSubKind;

    AppFlverModelDC dc(drawContext, &request.params);
    FillDrawData(dc, first, request.head, request.params, request.distance, request.modelIndex);
    dc.level = key.level;
    SetupModelDrawConstants(drawContext, key.pass, key.passKind, key.passSubKind, key.flver, &dc, request,
                            request.settings);

    // Each instance brings its own parameter; a per-draw hook never joins a batch.
    std::vector<InstanceExtrasPatch> extras;
    // Reserving is required, not just faster: instances keep pointers to elements of extras, and
    // growing the vector would move the elements and leave those pointers dangling. At most one
    // element is added per instance, so count is enough.
    extras.reserve(count);
    std::vector<Flver::FlverModelInstanceData> instances(count);
    for (zk_uint32 i = 0; i < count; ++i) {
        const ModelInstanceRecord& r = records[i];
        Flver::FlverModelInstanceData& out = instances[i];
        out.materialMask = dc.materialMask;
        out.drawThreshold = dc.drawThreshold;
        // The matrices saved when the model was queued are preferred; the control's present ones
        // are only a fallback.
        const Matrix44& world = r.matrices != nullptr ? r.matrices->world : r.control->GetWorldMatrix();
        const Matrix44& previous =
            r.matrices != nullptr ? r.matrices->previousWorld : r.control->GetPreviousWorld();
        out.world = ModelMatrixMath::FromRowMatrix(world);
        out.previousWorld = ModelMatrixMath::FromRowMatrix(previous);
        out.currentBones = r.currentBones;
        out.previousBones = r.previousBones;
        out.auxiliary1 = r.control->GetRigidInverses();
        out.auxiliary2 = r.control->GetRigidMatrices();
        out.materialPatch = dc.materialPatch;
        if (r.instanceParam != nullptr || r.control->materialPatch != nullptr)
            out.materialPatch = &extras.emplace_back(dc, r.instanceParam, nullptr, r.control->materialPatch);
        for (int w = 0; w < 4; ++w) out.typeWords[w] = dc.typeWords[w];
        out.vertexStreamPatch = r.vertexStreamPatch;
        out.instanceMask = dc.instanceMask;
        out.instanceWord = dc.instanceWord;
    }
    {
        DrawDataScope scope(dc, drawContext);
        Flver::FlverModelRenderer renderer;
        renderer.DrawInstances(*key.flver, &dc, static_cast<zk_int32>(count), instances.data());
    }
    drawContext->SetTexture(kSamplerShadowMap, nullptr);
}

// Draws at once, without the queue: there is no distance limit, visibility test or near fade, and
// the request lives on the stack for just this call. The distance is still measured, because the
// level of detail and the constants use it.
void AppFlverModelCtrl::DrawWithTemplate(RaveloDrawPassContext* pass, const ModelDrawTemplate& request,
                                         zk_uint8 flag) {
    AppFlverModelData* data = GetModelData();
    if (pass == nullptr || data == nullptr || data->GetFlver(0) == nullptr) return;
    ModelDrawRequest built{};
    built.head = request;
    built.params = GetDrawParams();
    built.settings = data->GetDrawSettings();
    // Changes only the request's copy, so the model's own settings stay as they are for other
    // draws.
    built.settings.noSecondTarget = flag == 0 ? 1 : 0;
    const Flver::FlverModelData* flver = data->GetFlver(0);
    const AppModelBox& local = GetLocalBox();
    const Placement placement =
        MakePlacement(local.IsEmpty() ? flver->GetBoundsMin() : local.minimum,
                      local.IsEmpty() ? flver->GetBoundsMax() : local.maximum, GetWorldMatrix());
    built.distance = std::sqrt(AppFlverModelDraw::DistanceSqToOrientedBox(
                         pass->GetCameraPosition(), placement.halfExtents, placement.axesAndCentre)) *
                     pass->GetLodScale();
    built.modelIndex = 0;
    built.pass = pass;
    built.passKind = pass->passKind;
    built.passSubKind = pass->passSubKind;
    DrawRequest(pass->GetDrawContext(), nullptr, built);
}

// Draws the main model without a pass, so SetupModelDrawConstants gets null for it and the pass
// kind and sub-kind are filled in by hand. passMask only decides whether the model is drawn at
// all; it does not pick out materials.
void AppFlverModelCtrl::DrawImmediate(IDrawContext* context, zk_uint8 passMask) {
    AppFlverModelData* data = GetModelData();
    if (context == nullptr || data == nullptr) return;
    const Flver::FlverModelData* flver = data->GetFlver(0);
    if (flver == nullptr || (flver->GetMaterialTypeMask() & passMask) == 0) return;
    ModelDrawRequest request{};
    request.params = GetDrawParams();
    request.settings = data->GetDrawSettings();
    request.passKind = RaveloDrawPassContext::kScenePass;
    request.passSubKind = 2;
    AppFlverModelDC dc(context, &request.params);
    FillDrawData(dc, *this, request.head, request.params, 0.0f, 0);
    dc.instanceParam = m_instanceParams[0];
    InstanceExtrasPatch extras(dc, dc.instanceParam, dc.perDrawHook, materialPatch);
    AttachExtras(dc, extras);
    dc.level = static_cast<zk_int32>(SelectLod(0, 0.0f, request.settings));
    SetupModelDrawConstants(context, nullptr, request.passKind, request.passSubKind, flver, &dc, request,
                            request.settings);
    // These values are set after SetupModelDrawConstants, so they have the last word over anything
    // it stores in dc. shaderPass copies shaderKind, so shaderKind must be set first.
    dc.drawFlags |= 2u;
    // "Menu"; materials pick their programs by the shader pass, so it follows the kind.
    dc.shaderKind = 3;
    dc.shaderPass = dc.shaderKind;
    {
        DrawDataScope scope(dc, context);
        DrawPart(&dc, 0, nullptr);
    }
    context->SetTexture(kSamplerShadowMap, nullptr);
}
