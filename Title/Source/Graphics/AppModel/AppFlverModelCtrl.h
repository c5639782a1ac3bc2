#pragma once
// The application's live instance of a model: binds one AppFlverModelData, keeps the per-instance
// state the renderer needs beyond the model data (previous-frame world and bone matrices, boxes,
// draw parameters, the environment cross-fade, instance parameters) and takes part in drawing
// twice: as the owner of a scene-graph render item that queues draw requests per pass, and as the
// draw item the replay calls back for each request. Main thread only, except the model data's use
// counter, which other controls of the same data change too. Update is O(bones).
#include <cfloat>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Graphics/AppModel/ModelDrawParams.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Flver {
class FlverModelMaterialPatch;
class FlverModelVertexStreamPatch;
}
class AppFlverModelData;
class AppFlverModelInstanceParam;
class AppFlverModelResourceObject;
class GXDrawCommandList;
class IDrawContext;
class RaveloDrawPassContext;
class RaveloDrawRunnerContext;
struct ModelDrawRequest;
struct ModelDrawSettings;
struct ModelInstanceKey;
struct ModelInstanceRecord;
class SGLayer;
struct IblCubeRecord;
struct InstanceTransform;
template <class Owner>
class TSGRenderItem;

// The first fields of a draw request, as a caller hands them to DrawModel.
struct ModelDrawTemplate {
    zk_uint8 levelOfDetail = 255;  // bit 7: choose by distance
    zk_uint8 callerByte0 = 0;
    zk_uint32 colour = 0xFFFFFFFFu;  // ARGB
    zk_uint8 drawType = 0;
    zk_uint8 passMask = 255;
    zk_uint8 channelMask = 255;
    zk_uint8 callerBytes[2] = {0, 0};  // read as shadow switches by the per-draw constants
};

// A model-space box whose fourth components are 1.
struct AppModelBox {
    Vector4 minimum{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f};
    Vector4 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};
    // Component-wise min and max, w kept at 1.
    void Merge(const AppModelBox& other);
    bool IsEmpty() const { return minimum.x > maximum.x; }
};

class AppFlverModelCtrl : public ModelCtrl, public GXDrawItem {
public:
    static constexpr zk_uint32 kInstanceParamCount = 4;
    // Frames a model may go undrawn before its environment cross-fade stops at the next step.
    static constexpr zk_uint32 kFadeFrameWindow = 4;

    explicit AppFlverModelCtrl(ZKKR::ZKAllocator* allocator);
    ~AppFlverModelCtrl() override;

    // Frame step: previous-frame copies, then the cross-fade step when enabled.
    void Update(zk_float32 frameTime) override;
    // Queues the model for a pass (defined with the draw path).
    virtual void DrawModel(GXDrawCommandList* pass, const ModelDrawTemplate& request);
    // DrawModel with the default template.
    virtual void DrawDefault(GXDrawCommandList* pass);
    // The render item's callback for a pass: DrawDefault.
    void Draw(GXDrawCommandList* pass) { DrawDefault(pass); }
    // The replay's callback for one queued request (defined with the draw path).
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // The draw path (AppFlverModelDraw.cpp). Queues one request in the bucket, or adds the model
    // to the pass's instance batch; false when nothing was queued (pass bits or channel mask miss,
    // or the pass's memory ran out: the request is then dropped and counted on the pass).
    bool Queue(RaveloDrawPassContext* pass, const ModelDrawTemplate& request, zk_uint32 bucket,
               const Vector4& sortVector, zk_float32 distance, zk_uint8 drawType, bool useMainModel,
               zk_uint8 passMask, zk_uint8 channelMask, zk_float32 depthOffset, bool countFlag);
    // The level of detail for a distance: never above the model's last level.
    zk_uint32 SelectLod(zk_uint32 modelIndex, zk_float32 distance, const ModelDrawSettings& settings) const;
    // Builds a request from the template and draws it at once on the pass's draw context; flag 0
    // lets the draw write the second target.
    void DrawWithTemplate(RaveloDrawPassContext* pass, const ModelDrawTemplate& request, zk_uint8 flag);
    // Draws the main model with the default template outside any pass when its pass bits meet the mask.
    void DrawImmediate(IDrawContext* context, zk_uint8 passMask);
    // The replay of one request on a draw context (the runner context may be null).
    void DrawRequest(IDrawContext* context, RaveloDrawRunnerContext* runner, const ModelDrawRequest& request);
    // Draws one instance batch: the key's parameters, then every instance's matrices and bones
    // through one instanced renderer call.
    static void DrawInstanceBatch(GXDrawExecContext* context, const void* firstWord,
                                  const ModelInstanceKey& key, const ModelInstanceRecord* records,
                                  zk_uint32 count);

    // False, with the control released, for a null or unloaded model data or when the model
    // adapters cannot be made.
    bool SetModelData(AppFlverModelData* modelData);
    // Binds the resource's model data; on success the control holds one use of the resource.
    bool SetModelResource(AppFlverModelResourceObject* resource);
    void ReleaseModelData();
    AppFlverModelData* GetModelData() const { return m_modelData; }
    AppFlverModelResourceObject* GetModelResource() const { return m_resourceObject; }

    // Marks the world changed and refreshes the scale information that depends on it.
    void SetWorldMatrix(const Matrix44& world);
    // Folds the parts' model-space box and the pending box into the local box.
    void UpdateBounds();
    // Grows the pending box (cloth and other outside contributors during the frame).
    void GrowPendingBox(const AppModelBox& box);
    const AppModelBox& GetLocalBox() const { return m_localBox; }
    const AppModelBox& GetPendingBox() const { return m_pendingBox; }
    // The local box transformed by the world matrix, as the enclosing axis-aligned box.
    AppModelBox GetWorldBox() const;

    // Keeps previous-frame bone matrices from now on (a failed allocation leaves none).
    void AllocateBoneMatrices();
    zk_uint32 GetPreviousBoneCount() const { return m_previousBoneCount; }
    const Matrix34* GetPreviousBones() const { return m_previousBones; }
    const Matrix44& GetPreviousWorld() const { return m_previousWorld; }
    bool ArePreviousBonesRequested() const { return m_previousBonesRequested != 0; }

    // The environment cross-fade.
    void CrossFadeTo(const IblCubeRecord* environment);
    void SetCubeEnvFadeEnabled(bool on);
    // Lets go of the environment wherever the model holds it (shown or faded from), for an owner
    // about to free it: shown, the model has none; faded from, the fade ends.
    void DropCubeEnv(const IblCubeRecord* environment);
    bool IsCubeEnvFadeEnabled() const { return m_cubeEnvFadeEnabled != 0; }
    const IblCubeRecord* GetCubeEnv() const { return m_cubeEnvCurrent; }
    const IblCubeRecord* GetPreviousCubeEnv() const { return m_cubeEnvPrevious; }
    zk_float32 GetCubeEnvFade() const { return m_cubeEnvFade; }
    // Seconds⁻¹ taken off the fade; a full fade takes 0.5 s at the initial 2.0.
    static zk_float32& FadeSpeed();
    // The frame number the fade step compares the pass stamps with.
    static zk_uint32 GetCurrentFrame();
    static void SetCurrentFrame(zk_uint32 frame);

    // Frame in which the model was last queued in any pass, in a counted pass, in a shadow pass.
    enum PassStamp : zk_uint32 { kStampAny, kStampCounted, kStampShadow, kStampCount };
    zk_uint32 GetLastDrawnFrame() const { return m_passFrameStamps[kStampAny]; }
    zk_uint32 GetPassFrameStamp(PassStamp which) const { return m_passFrameStamps[which]; }
    void SetPassFrameStamp(PassStamp which, zk_uint32 frame) { m_passFrameStamps[which] = frame; }

    // The draw settings' special flag, or draw type 2.
    bool IsModelDataSpecial() const;
    // Slot 0..3, made on demand; null when out of range or the allocation fails.
    AppFlverModelInstanceParam* GetInstanceParam(zk_uint32 slot);
    // Slot 0 takes the transform (made on demand).
    void SetInstanceTransform(InstanceTransform* transform);

    // Scene graph.
    void AddToScene(SGLayer* layer);
    void RemoveFromScene();
    void RefreshSceneBox();
    TSGRenderItem<AppFlverModelCtrl>* GetRenderItem() const { return m_renderItem; }
    void SetSceneLayer(zk_uint32 layer) { m_sceneLayer = layer; }
    zk_uint32 GetSceneLayer() const { return m_sceneLayer; }

    ModelDrawParams& GetDrawParams() { return m_drawParams; }
    const ModelDrawParams& GetDrawParams() const { return m_drawParams; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Flags copied from the main FLVER data at bind: reflective, depth texture, special pass (the
    // mapping of ModelDrawConstants::IsReflective and its neighbours).
    const zk_uint8* GetSecondaryDrawFlags() const { return m_secondaryDrawFlags; }
    zk_uint8 GetCopiedValue() const { return m_copiedValue; }

    // Owner-set switches the draw path reads.
    zk_uint8 hasTranslucentTwin = 0;
    zk_uint8 channelMaskEnabled = 0;
    zk_uint8 forceTranslucentBucket = 0;
    zk_uint8 useDistanceScale = 0;
    zk_uint8 cullPlaneOverride = 0;
    Vector4 cullPlane{0, 0, 0, 0};
    zk_float32 distanceScale = 1.0f;
    // Shadows are drawn from the separate shadow model ("%s_s.flv").
    zk_uint8 drawsShadowFromShadowModel = 0;
    // Set to 1 by the cloth control after its post-step.
    zk_uint8 updateMark = 0;
    // Per-model vertex-stream patches (cloth, face generation), two renderer objects and a
    // colour-mask record, handed to the renderer untouched.
    Flver::FlverModelVertexStreamPatch* vertexStreamPatches[2] = {nullptr, nullptr};
    // The owner's material patch (a face part's texture switch), run after the draw's own extras.
    Flver::FlverModelMaterialPatch* materialPatch = nullptr;
    void* rendererObjects[2] = {nullptr, nullptr};
    void* colourMask = nullptr;
    // What the owner sets on the model's look: the colour (w is the opacity), four packed colours
    // of a colour set, a parameter value, whether the model is drawn at all, and the owner's flags
    // with the mask they are handed on with.
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    // The fade switch a cut-scene's model fade sets, and the motion-blur switch (the blur draws
    // from the previous-frame bone matrices AllocateBoneMatrices keeps).
    zk_uint8 fadeSwitch = 0;
    zk_uint8 motionBlur = 0;
    zk_uint32 colourSet[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    zk_float32 parameterValue = 0.0f;
    zk_uint8 drawEnabled = 1;
    zk_uint32 ownerDrawFlags = 15;
    zk_uint32 ownerDrawMask = 0;
    void SetOwnerDrawFlags(zk_uint32 flags, zk_uint32 mask) {
        ownerDrawFlags = flags;
        ownerDrawMask = mask;
    }

private:
    void StepCrossFade(zk_float32 frameTime);
    void WriteEnvironment(const IblCubeRecord* current, const IblCubeRecord* previous, zk_uint8 weight);
    void FreePreviousBones();
    void DropRenderItem();
    void DestroyInstanceParams();

    ZKKR::ZKAllocator* m_allocator;
    AppFlverModelData* m_modelData = nullptr;
    ResourceObjectRef m_resource;
    AppFlverModelResourceObject* m_resourceObject = nullptr;
    AppModelBox m_localBox;
    AppModelBox m_pendingBox;
    ZKKR::ZKAllocator* m_matrixAllocator;
    zk_uint32 m_previousBoneCount = 0;
    Matrix34* m_previousBones = nullptr;
    Matrix44 m_previousWorld;
    zk_uint8 m_previousBonesRequested = 0;
    ModelDrawParams m_drawParams;
    zk_uint32 m_passFrameStamps[kStampCount] = {0, 0, 0};
    const IblCubeRecord* m_cubeEnvCurrent = nullptr;
    const IblCubeRecord* m_cubeEnvPrevious = nullptr;
    zk_float32 m_cubeEnvFade = 0.0f;
    zk_uint8 m_cubeEnvFirst = 1;
    AppFlverModelInstanceParam* m_instanceParams[kInstanceParamCount] = {};
    zk_uint8 m_secondaryDrawFlags[3] = {0, 0, 0};
    zk_uint8 m_cubeEnvFadeEnabled = 0;
    zk_uint8 m_copiedValue = 0;
    TSGRenderItem<AppFlverModelCtrl>* m_renderItem = nullptr;
    zk_uint32 m_sceneLayer = 0;
};
