// A map entity's drawn model. It follows the entity's back-read levels: when a level's model data
// becomes usable it builds a map model control from it, and when that level goes away it falls
// back to the best lower level that still has model data (or to none). A second update in task
// slot 11 (the proxy, attached while the entity is streamed in) pushes the entity's matrix into
// the control, keeps it registered for drawing while it is visible and has a valid box, and runs
// its frame update. The pose of the model's first "sync_" bone is carried across rebuilds caused
// by a variant refresh. A build or release is O(bones); the updates are O(1) plus the control's.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Stream/MapBackreadProxy.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelData;
class MapEntity;
class MapFlverModelCtrl;
class MapModelPointCloudReceiveCtrl;
class MapModelRumbleCtrl;
class MapModelWindReactor;
class PointCloudSampleAreas;
class ModelDummyPolyCollector;
struct DummyPolyMatrixQuery;

class MapModelComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    // The model update runs in task slot 11; the component's own update in slot 0 while streamed.
    static constexpr zk_int32 kModelTaskSlot = 11;
    static constexpr zk_int32 kStreamedTaskSlot = 0;
    // The two draw lists of map models: ordinary instances and special ones.
    static constexpr zk_int32 kNotRegistered = -1;
    enum Flag : zk_uint16 {
        kFlagPushMatrix = 1 << 0,
        kFlagVisible = 1 << 1,
        kFlagProxyAttached = 1 << 2,
        kFlagLightMapSettled = 1 << 3,
        kFlagCubeEnvLightMap = 1 << 4,
        kFlagHitsSettled = 1 << 5,
    };

    // heap: where the control and the sync record are made (null: the default heap).
    explicit MapModelComponent(ZKKR::ZKAllocator* heap = nullptr);
    // Releases the model and the sync record, leaves the back-read chain and the entity.
    ~MapModelComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Joins the listeners of the entity's back-read component. True.
    bool Initialize() override;
    // Releases the model (sync record included), leaves the listeners and takes the proxy out.
    void Finalize() override;
    // Takes the proxy out of the entity.
    void OnDetach() override;
    // The control's own update with the frame time, then the rumble's.
    void Update(const GameFrameRecord* frame) override;

    // A level became usable: its model data (when it has some) replaces the model; streaming 1
    // also attaches the proxy and moves the component into task slot 0.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    // A level went away: streaming 1 first takes the proxy out; then the model is rebuilt from the
    // highest lower level with model data, or none is left.
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Builds the model from the model data; false (no model) when it cannot be bound.
    bool BuildModel(AppFlverModelData* modelData, zk_uint8 streaming);
    // Destroys the model; without all the first "sync_" bone's pose is saved first, with all the
    // sync record goes too.
    void ReleaseModel(bool all);
    // The model update of task slot 11; it ends with the light-map settling: while the model has
    // not settled, it takes the light map under it once the area's collision is all in (or the
    // frame it has all settled), and settles without one once its own area's collision is all in.
    void UpdateModel(const GameFrameRecord* frame);

    void SetVisible(bool visible);
    bool IsVisible() const { return (m_flags & kFlagVisible) != 0; }
    void SetWorldMatrixDirty() { m_flags = static_cast<zk_uint16>(m_flags | kFlagPushMatrix); }
    // The entity's draw groups, which the control tests against the area's floor groups.
    virtual void SetDrawMask(const MapGroupMask& mask);
    // The first dummy polygon of the id placed at the world matrix; the query stays empty
    // without a model.
    virtual void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out, const Matrix44& world);
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector);
    void FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id);

    void SetDrawVector(const Vector4& vector);
    void SetDrawVectorW(zk_float32 value);
    const Vector4& GetDrawVector() const { return m_drawVector; }
    // All -1 without a model.
    void GetDrawParams(zk_uint32 (&out)[4]) const;
    // Stored; the switch turns on when any value's top byte is not 0xFF.
    void SetDrawParams(const zk_uint32 (&values)[4]);
    bool GetDrawParamSwitch() const { return m_drawParamSwitch != 0; }
    // Back to the model's reference pose; the matrix is pushed at the next model update.
    void ResetModelPose();

    // Whether the object shakes when hit (its instance-type row names a rumble): the rumble
    // control is then made with each model. Set by the entity factory before the first build.
    void SetShakesWhenHit(bool shakes) { m_shakesWhenHit = shakes; }
    bool ShakesWhenHit() const { return m_shakesWhenHit; }
    // The colour bytes each new model instance of an object starts with (its GD row's bytes 11
    // and 12). Set by the entity factory.
    void SetInitialColourBytes(zk_uint8 first, zk_uint8 second) {
        m_initialColours[0] = first;
        m_initialColours[1] = second;
    }
    zk_uint8 GetInitialColourByte(zk_int32 index) const {
        return index == 0 || index == 1 ? m_initialColours[index] : 0;
    }
    // The owner's opacity (0..1) and the four colour channels' alphas of the model; kept across
    // rebuilds, so every new model instance starts with them.
    void SetOpacity(zk_float32 opacity);
    zk_float32 GetOpacity() const { return m_opacity; }
    void SetChannelAlphas(const zk_uint8 (&alphas)[4]);
    zk_uint8 GetChannelAlpha(zk_int32 channel) const {
        return channel >= 0 && channel < 4 ? m_channelAlphas[channel] : 255;
    }
    // Forward to the rumble control; nothing without one.
    void StartRumble(zk_float32 duration, zk_float32 amplitude);
    void StopRumble();
    // The rumble control, made with the model of an object that shakes (null otherwise).
    MapModelRumbleCtrl* GetRumble() const { return m_rumble; }
    // The wind reactor, made with a model that has wind-reactive materials (null otherwise).
    MapModelWindReactor* GetWindReactor() const { return m_windReactor; }
    // The control that switches the model's map textures by distance (null while the model has
    // none, or no resolution manager is installed).
    MapTextureResolutionCtrl* GetResolutionCtrl() const { return m_resolutionCtrl; }
    // The switching distance in metres a model takes when nothing gives it one.
    static constexpr zk_int32 kDefaultResolutionDistance = 20;
    // The model's point-cloud lighting, made with each model (null without one).
    MapModelPointCloudReceiveCtrl* GetPointCloudReceiver() const { return m_pointCloud; }
    // Where the models' receivers sample; the game's map areas by default (null: no lighting).
    static void SetPointCloudAreas(const PointCloudSampleAreas* areas);

    MapFlverModelCtrl* GetModel() const { return m_model; }
    AppFlverModelData* GetModelData() const { return m_modelData; }
    zk_uint16 GetFlags() const { return m_flags; }
    bool HasSyncBoneRecord() const { return m_syncBone != nullptr; }
    // The draw list the model is registered in (0 or 1), or kNotRegistered.
    zk_int32 GetDrawList() const { return m_drawList; }
    const MapProxyComponent<MapModelComponent>& GetProxy() const { return m_proxy; }

private:
    // The first bone of the model data whose name begins with "sync_" (any case), or -1.
    static zk_int32 FindSyncBone(const AppFlverModelData* modelData);
    static zk_int32 CountSyncBones(const AppFlverModelData* modelData);
    // The skeleton and pose of the model (null, null without one) go to the entity's physics and
    // animation components, which build their bodies and player on them.
    void HandOverModelSource();
    void AttachProxy();
    void DetachProxy();
    void LeaveBackread();
    void RegisterForDrawing();
    void UnregisterFromDrawing();
    // The model takes the light map under the entity, which settles it; nothing when there is none.
    void TakeLightMap(const MapEntity* entity);
    void SettleLightMap(const MapEntity* entity);
    ZKKR::ZKAllocator* Heap() const;

    ZKKR::ZKAllocator* m_heap;
    MapFlverModelCtrl* m_model = nullptr;
    AppFlverModelData* m_modelData = nullptr;
    MapProxyComponent<MapModelComponent> m_proxy;
    BoneTransform* m_syncBone = nullptr;
    MapModelRumbleCtrl* m_rumble = nullptr;
    MapModelWindReactor* m_windReactor = nullptr;
    MapTextureResolutionCtrl* m_resolutionCtrl = nullptr;
    MapTextureResolutionModelCtrl m_resolutionModel;
    MapModelPointCloudReceiveCtrl* m_pointCloud = nullptr;
    bool m_shakesWhenHit = false;
    zk_uint8 m_initialColours[2] = {0, 0};
    zk_float32 m_opacity = 1.0f;
    zk_uint8 m_channelAlphas[4] = {255, 255, 255, 255};
    Vector4 m_drawVector{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 m_drawParams[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    zk_uint8 m_drawParamSwitch = 0;
    zk_int32 m_drawList = kNotRegistered;
    zk_uint16 m_flags = kFlagVisible;
};
