/*
 * Builds and frees an entity's model with the controls that hang on it as back-read levels change,
 * and keeps it at the entity's matrix. The level events pair ReleaseModel with BuildModel, and a
 * build that fails releases what it had made so far. Per frame, Update advances the fade and the
 * shake, while the proxy's UpdateModel handles draw registration, matrix, bounds and light map.
 * The bits of m_flags carry state from one of these calls to the next. Opacity, channel alphas and
 * first colours live in the component, because each model it builds needs them again.
 */
#include "Title/Source/Game/Map/Model/MapModelComponent.h"

#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelPointCloudReceiveCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelRumbleCtrl.h"
#include "Title/Source/Game/Map/Wind/MapModelWindReactor.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace MapModelComponentDetail {

// The prefix of the bone whose pose survives a variant rebuild, compared without regard to case.
constexpr zk_int32 kSyncPrefixLength = 5;
constexpr char kSyncPrefix[kSyncPrefixLength + 1] = "sync_";

bool IsSyncBoneName(const zk_wchar* name) {
    if (name == nullptr) return false;
    // The loop stops at the first character that differs, so a short name ends at its terminator
    // and is not read past it. "SYNC_a" matches; "sync" does not, since its terminator stands
    // where the underscore should be.
    for (zk_int32 i = 0; i < kSyncPrefixLength; ++i) {
        zk_wchar c = name[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<zk_wchar>(c - u'A' + u'a');
        if (c != static_cast<zk_wchar>(kSyncPrefix[i])) return false;
    }
    return true;
}

const Flver::MdlObj* BonesOf(const AppFlverModelData* modelData) {
    // Only the first flver of the model data is searched for bones.
    const Flver::FlverModelData* flver = modelData != nullptr ? modelData->GetFlver(0) : nullptr;
    return flver != nullptr ? &flver->GetBones() : nullptr;
}

// The box holds something: its minimum is nowhere above its maximum.
bool IsValidBox(const AppModelBox& box) {
    // A flat box, with minimum equal to maximum on an axis, still counts as holding something,
    // while a NaN in any coordinate makes the box invalid.
    return box.minimum.x <= box.maximum.x && box.minimum.y <= box.maximum.y && box.minimum.z <= box.maximum.z;
}

zk_float32 FrameTimeOf(const GameFrameRecord* frame) { return frame != nullptr ? frame->frameTime : 0.0f; }

// The collision key of the part below the model: the game's physics world is asked by a ray down
// from the centre of the model's world box; -1 without a world or a part.
zk_int16 CollisionKeyBelow(const MapFlverModelCtrl& model) {
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    if (world == nullptr) return -1;
    const AppModelBox box = model.GetWorldBox();
    PXWorldFloorRays rays(world);
    return QueryFloorAttribute(WindReactorBox{box.minimum, box.maximum}, &rays);
}

// The centre of a world box; the origin for an empty one.
Vector4 CentreOf(const AppModelBox& box) {
    if (!IsValidBox(box)) return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return Vector4{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                   (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
}

// One value shared by all model components. BuildModel reads it when it binds a point-cloud
// control, so SetPointCloudAreas has to run before the build it is meant for.
const PointCloudSampleAreas* pointCloudAreas = GetGamePointCloudAreas();

}  // namespace MapModelComponentDetail

void MapModelComponent::SetPointCloudAreas(const PointCloudSampleAreas* areas) {
    MapModelComponentDetail::pointCloudAreas = areas;
}

MapModelComponent::MapModelComponent(ZKKR::ZKAllocator* heap)
    : MapEntityComponent(-1), m_heap(heap), m_proxy(kModelTaskSlot, this, &MapModelComponent::UpdateModel) {}

MapModelComponent::~MapModelComponent() {
    // Passing true also frees the saved sync bone, which a release with false keeps for the next
    // model. After Finalize the pointers are null and the proxy flag is clear, so nothing is left
    // to do here.
    ReleaseModel(true);
    LeaveBackread();
    DetachProxy();
}

ZKRF::ZKRuntimeClass* MapModelComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapModelComponent>();
}

ZKKR::ZKAllocator* MapModelComponent::Heap() const { return m_heap != nullptr ? m_heap : ZKKR::GetDefaultHeap(); }

bool MapModelComponent::Initialize() {
    // Initialize may run again on a component that already listens; leaving first keeps it in the
    // chain only once.
    LeaveBackread();
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->AddListener(this);
    return true;
}

void MapModelComponent::Finalize() {
    ReleaseModel(true);
    LeaveBackread();
    // The proxy is embedded: it must leave the entity before the entity frees its components.
    if ((m_flags & kFlagProxyAttached) != 0) {
        SetUpdateGroup(-1);
        DetachProxy();
    }
}

void MapModelComponent::LeaveBackread() {
    if (backreadChain != nullptr) backreadChain->RemoveListener(this);
}

void MapModelComponent::OnDetach() {
    if ((m_flags & kFlagProxyAttached) == 0) return;
    SetUpdateGroup(-1);
    DetachProxy();
}

void MapModelComponent::AttachProxy() {
    GameEntity* owner = GetOwner();
    if (owner == nullptr || (m_flags & kFlagProxyAttached) != 0) return;
    owner->AddComponent(&m_proxy);
    m_flags = static_cast<zk_uint16>(m_flags | kFlagProxyAttached);
}

void MapModelComponent::DetachProxy() {
    if ((m_flags & kFlagProxyAttached) == 0) return;
    // The entity is asked of the proxy itself, and the flag is cleared even when the proxy has no
    // owner, so a second call returns at once.
    if (GameEntity* owner = m_proxy.GetOwner()) owner->RemoveComponent(&m_proxy, false);
    m_flags = static_cast<zk_uint16>(m_flags & ~kFlagProxyAttached);
}

void MapModelComponent::Update(const GameFrameRecord* frame) {
    const zk_float32 frameTime = MapModelComponentDetail::FrameTimeOf(frame);
    // Neither call here moves the model: the offset of a shake goes into the matrix later, when
    // UpdateModel calls Apply.
    if (m_model != nullptr) m_model->Update(frameTime);
    if (m_rumble != nullptr) m_rumble->Update(frameTime);
}

void MapModelComponent::StartRumble(zk_float32 duration, zk_float32 amplitude) {
    // The shake control exists only for a model built with m_shakesWhenHit set; for others the
    // request is dropped.
    if (m_rumble != nullptr) m_rumble->Start(duration, amplitude);
}

void MapModelComponent::StopRumble() {
    if (m_rumble != nullptr) m_rumble->Stop();
}

void MapModelComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    const void* resource = component != nullptr ? component->GetModelResource(level) : nullptr;
    if (resource != nullptr) {
        // With streaming 0 the swap is a change of variant: ReleaseModel stores the sync bone's
        // pose and BuildModel writes it into the new model. Any other value frees the stored pose,
        // and the build starts again from identity. A level without a model resource leaves the
        // present model in place.
        if (m_model != nullptr) ReleaseModel(streaming != 0);
        // A level's model resource is the model data its loader built.
        BuildModel(static_cast<AppFlverModelData*>(const_cast<void*>(resource)), streaming);
    }
    // The slot and the proxy are joined even if the level brought no model, because UpdateModel
    // copes with a null one. AttachProxy ignores a second call.
    if (streaming == 1) {
        SetUpdateGroup(kStreamedTaskSlot);
        AttachProxy();
    }
}

void MapModelComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    // The component leaves its update slot and takes the proxy out before the model they work on
    // is deleted.
    if (streaming == 1) {
        SetUpdateGroup(-1);
        DetachProxy();
    }
    if (m_model != nullptr) ReleaseModel(streaming != 0);
    if (component == nullptr) return;
    // When level 3 goes, levels 2, 1 and 0 are tried in that order and the first with a model
    // resource is built. When level 0 goes the loop does not run and the entity is left without a
    // model.
    for (zk_int32 lower = level - 1; lower >= 0; --lower) {
        const void* resource = component->GetModelResource(lower);
        if (resource == nullptr) continue;
        BuildModel(static_cast<AppFlverModelData*>(const_cast<void*>(resource)), streaming);
        return;
    }
}

zk_int32 MapModelComponent::CountSyncBones(const AppFlverModelData* modelData) {
    const Flver::MdlObj* bones = MapModelComponentDetail::BonesOf(modelData);
    if (bones == nullptr || bones->bones == nullptr) return 0;
    zk_int32 count = 0;
    for (zk_uint32 i = 0; i < bones->boneCount; ++i)
        if (MapModelComponentDetail::IsSyncBoneName(bones->bones[i].name)) ++count;
    return count;
}

zk_int32 MapModelComponent::FindSyncBone(const AppFlverModelData* modelData) {
    const Flver::MdlObj* bones = MapModelComponentDetail::BonesOf(modelData);
    if (bones == nullptr || bones->bones == nullptr) return -1;
    // The first match wins, also when several bones carry the prefix. The callers take -1 as the
    // sign to leave the pose alone.
    for (zk_uint32 i = 0; i < bones->boneCount; ++i)
        if (MapModelComponentDetail::IsSyncBoneName(bones->bones[i].name)) return static_cast<zk_int32>(i);
    return -1;
}

bool MapModelComponent::BuildModel(AppFlverModelData* modelData, zk_uint8 streaming) {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    ZKKR::ZKAllocator* heap = Heap();
    // Kept beside the model because ReleaseModel has to find the sync bone in the data this model
    // was built from, not in the data of its successor.
    m_modelData = modelData;
    // A non-null m_syncBone is what turns on the saving and restoring of the pose. It is made only
    // in a streamed build of an object whose model has such a bone; if the allocation fails,
    // variants simply start in their own pose.
    if (streaming != 0 && entity != nullptr && entity->GetKind() == MapEntity::kKindObject && m_syncBone == nullptr &&
        CountSyncBones(modelData) > 0)
        m_syncBone = new (heap) BoneTransform(BoneTransform::Identity());

    m_model = new (heap) MapFlverModelCtrl(heap, entity != nullptr ? entity->GetArea() : nullptr);
    // ReleaseModel tests each pointer before it frees anything, so it can be called from here and
    // from the later failure exits, however far the build has come.
    if (m_model == nullptr || !m_model->SetModelData(modelData)) {
        ReleaseModel(streaming != 0);
        return false;
    }
    if (entity != nullptr) {
        m_model->SetDrawGroups(entity->GetDrawMask());
        m_model->SetWorldMatrix(entity->GetMatrix());
        entity->SetModel(m_model);
    }
    // A model without a cube-environment light map has nothing to settle; one with it is settled
    // once it has taken the light map under it (the model update asks again until then).
    m_flags = static_cast<zk_uint16>(m_flags & ~(kFlagCubeEnvLightMap | kFlagLightMapSettled));
    // Without a cube-environment light map the settled bit is set at once and SettleLightMap has
    // nothing to look up. With one, the bit stays clear unless TakeLightMap finds an environment
    // right now.
    if (!UsesCubeEnvLightMap(entity)) m_flags = static_cast<zk_uint16>(m_flags | kFlagLightMapSettled);
    else {
        m_flags = static_cast<zk_uint16>(m_flags | kFlagCubeEnvLightMap);
        TakeLightMap(entity);
    }
    // The first model update pushes the matrix and takes the bounds the draw registration needs.
    m_flags = static_cast<zk_uint16>(m_flags | kFlagPushMatrix);

    // A failed allocation is tolerated here, since each use of m_rumble tests for null. The
    // point-cloud, resolution and wind controls below are stricter: if one cannot be made or
    // bound, the whole model is released.
    if (m_shakesWhenHit && m_rumble == nullptr) m_rumble = new (heap) MapModelRumbleCtrl();
    // Block slot 2 and index 5 give the seed 0x00020005. The index is cut to 16 bits so that it
    // cannot run into the slot's half, and without an entity the seed is 0.
    if (m_pointCloud == nullptr) {
        // Seeded from the entity's block slot and index, its handle's words.
        const zk_uint32 seed = entity != nullptr ? static_cast<zk_uint32>(entity->GetBlockSlot()) << 16 |
                                                       static_cast<zk_uint16>(entity->GetIndex())
                                                 : 0u;
        m_pointCloud = new (heap) MapModelPointCloudReceiveCtrl();
        if (m_pointCloud == nullptr ||
            !m_pointCloud->Bind(this, MapModelComponentDetail::CentreOf(m_model->GetWorldBox()), seed,
                                MapModelComponentDetail::pointCloudAreas)) {
            ReleaseModel(streaming != 0);
            return false;
        }
    }
    // A new model control starts with its own defaults, such as opacity 1 and alphas of 255, so
    // the values kept in the component are written into it at each build.
    m_model->colourBytes[0] = m_initialColours[0];
    m_model->colourBytes[1] = m_initialColours[1];
    m_model->SetOwnerOpacity(m_opacity);
    m_model->SetChannelAlphas(m_channelAlphas);

    // A model with map textures switches them by distance, once the map has a resolution manager.
    const Flver::FlverModelData* flver = modelData != nullptr ? modelData->GetFlver(0) : nullptr;
    // The manager is looked for only during a build, so a model built before the manager exists
    // gets no distance switching until it is built again.
    if (flver != nullptr && flver->GetMapTextureCount() > 0 && GetMapTextureResolutionManager() != nullptr) {
        // The adapter has to name the model before Attach receives it.
        m_resolutionModel.SetModel(m_model);
        m_resolutionCtrl = new (heap) MapTextureResolutionCtrl();
        if (m_resolutionCtrl == nullptr ||
            !m_resolutionCtrl->Attach(flver->GetMapTextures(), flver->GetMapTextureCount(), &m_resolutionModel,
                                      kDefaultResolutionDistance)) {
            ReleaseModel(streaming != 0);
            return false;
        }
    }

    if (HasWindReactiveEntry(modelData)) {
        m_windReactor = new (heap) MapModelWindReactor();
        if (m_windReactor == nullptr || !m_windReactor->Attach(this)) {
            ReleaseModel(streaming != 0);
            return false;
        }
        // Without a part below, the key -1 becomes 0xFFFF in the cast, and without an entity the
        // block slot is 0.
        m_windReactor->SetCollision(entity != nullptr ? entity->GetBlockSlot() : 0,
                                    static_cast<zk_uint16>(MapModelComponentDetail::CollisionKeyBelow(*m_model)));
    }

    if (streaming == 0 && m_syncBone != nullptr) {
        // The bone is searched again by name in the new data, because variants may number their
        // bones differently. The range test covers a pose with fewer bones than the data lists.
        const zk_int32 bone = FindSyncBone(modelData);
        ModelBonePose& pose = m_model->GetPose();
        if (bone >= 0 && static_cast<zk_uint32>(bone) < pose.GetBoneCount()) pose.SetModel(bone, *m_syncBone, true);
    }
    // The physics and animation listeners follow this one on the same level event, so they find
    // the new skeleton and pose in place when they build their bodies and player.
    HandOverModelSource();
    return true;
}

void MapModelComponent::HandOverModelSource() {
    GameEntity* owner = GetOwner();
    if (owner == nullptr) return;
    MdlSkeleton* skeleton = m_model != nullptr ? m_model->GetPose().GetSkeleton() : nullptr;
    // The pose is handed over only together with a skeleton, so the listeners get both or neither.
    // ReleaseModel calls this again once m_model is null, which takes both back.
    ModelBonePose* pose = skeleton != nullptr ? &m_model->GetPose() : nullptr;
    if (MapObjPhysicsComponent* physics = owner->FindComponent<MapObjPhysicsComponent>())
        physics->SetModelSource(skeleton, pose);
    if (MapMdlAnimationComponent* animation = owner->FindComponent<MapMdlAnimationComponent>())
        animation->SetModelSource(skeleton, pose);
}

// Frees the attached controls first and the model after them, as they were bound to it. Each
// pointer is tested and then set to null, so a second call, or one on a half-built model, frees
// nothing twice. The all flag only decides about the sync bone: true frees it, false stores the
// current pose in it and keeps it.
void MapModelComponent::ReleaseModel(bool all) {
    ZKKR::ZKAllocator* heap = Heap();
    if (m_rumble != nullptr) {
        ZKKR::DeleteObject(m_rumble, heap);
        m_rumble = nullptr;
    }
    if (m_windReactor != nullptr) {
        ZKKR::DeleteObject(m_windReactor, heap);
        m_windReactor = nullptr;
    }
    if (m_resolutionCtrl != nullptr) {
        ZKKR::DeleteObject(m_resolutionCtrl, heap);
        m_resolutionCtrl = nullptr;
    }
    // Cleared only after the resolution control is gone, since that control was given this
    // adapter.
    m_resolutionModel.SetModel(nullptr);
    if (m_pointCloud != nullptr) {
        ZKKR::DeleteObject(m_pointCloud, heap);
        m_pointCloud = nullptr;
    }
    if (m_model != nullptr) {
        if (!all && m_syncBone != nullptr) {
            // This has to happen while both the pose and m_modelData are still there; the model is
            // deleted a few lines below and the data pointer is cleared at the end.
            const zk_int32 bone = FindSyncBone(m_modelData);
            ModelBonePose& pose = m_model->GetPose();
            if (bone >= 0 && static_cast<zk_uint32>(bone) < pose.GetBoneCount()) *m_syncBone = pose.GetWorldMatrix(bone);
        }
        UnregisterFromDrawing();
        // The entity may hold a different model by now, so its pointer is cleared only if it still
        // names this one.
        if (MapEntity* entity = MapEntity::CastFrom(GetOwner()))
            if (entity->GetModel() == m_model) entity->SetModel(nullptr);
        ZKKR::DeleteObject(m_model, heap);
        m_model = nullptr;
        // The pose went with the model: nobody may keep writing into it.
        HandOverModelSource();
    }
    if (all && m_syncBone != nullptr) {
        ZKKR::DeleteObject(m_syncBone, heap);
        m_syncBone = nullptr;
    }
    m_modelData = nullptr;
}

void MapModelComponent::RegisterForDrawing() {
    // A model with an empty world box stays unregistered. UpdateModel then still sees a difference
    // between registered and visible, and tries again at the next update.
    if (m_model == nullptr || !MapModelComponentDetail::IsValidBox(m_model->GetWorldBox())) return;
    m_drawList = m_model->IsModelDataSpecial() ? 1 : 0;
}

void MapModelComponent::UnregisterFromDrawing() { m_drawList = kNotRegistered; }

void MapModelComponent::TakeLightMap(const MapEntity* entity) {
    const IblCubeRecord* environment = m_model != nullptr ? GetStandingGroupEnvironment(entity) : nullptr;
    // With no environment found the settled bit stays clear, and SettleLightMap can ask again.
    if (environment == nullptr) return;
    m_model->CrossFadeTo(environment);
    m_flags = static_cast<zk_uint16>(m_flags | kFlagLightMapSettled);
}

void MapModelComponent::SettleLightMap(const MapEntity* entity) {
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || entity == nullptr) return;
    if (m_model != nullptr && (m_flags & kFlagLightMapSettled) == 0) {
        const zk_int32 slot = entity->GetBlockSlot();
        // The ground comes with the area's collision: ask again once it is all in, or the frame it
        // has all settled.
        if (maps->AreAreaHitsLoaded(slot) || (maps->AreAreaHitsSettled(slot) && (m_flags & kFlagHitsSettled) == 0)) {
            if ((m_flags & kFlagCubeEnvLightMap) != 0) TakeLightMap(entity);
            zk_int32 mapId = -1;
            entity->GetMapId(&mapId);
            // With its own area's collision all in and still nothing under it, no light map is coming.
            if ((m_flags & kFlagLightMapSettled) == 0 && maps->AreAreaHitsLoaded(maps->FindAreaIndex(mapId)))
                m_flags = static_cast<zk_uint16>(m_flags | kFlagLightMapSettled);
        }
    }
    // Remembers this update's state for the next one. If the hits stop being settled the bit is
    // cleared again, so the next time they settle allows one more search.
    if ((m_flags & kFlagLightMapSettled) == 0) {
        const bool settled = maps->AreAreaHitsSettled(entity->GetBlockSlot());
        m_flags = static_cast<zk_uint16>(settled ? (m_flags | kFlagHitsSettled) : (m_flags & ~kFlagHitsSettled));
    }
}

void MapModelComponent::UpdateModel(const GameFrameRecord* frame) {
    if (m_model == nullptr) {
        // With no model there is nothing to light, and this call can only bring kFlagHitsSettled
        // up to date.
        SettleLightMap(MapEntity::CastFrom(GetOwner()));
        return;
    }
    const bool registered = m_drawList != kNotRegistered;
    // SetVisible only changes a flag; the registration follows here. The bounds are refreshed
    // further down, so a new model whose box is still empty is registered one update later.
    if (registered != IsVisible()) {
        if (registered)
            UnregisterFromDrawing();
        else
            RegisterForDrawing();
    }
    bool pushed = false;
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if ((m_flags & kFlagPushMatrix) != 0) {
        if (entity != nullptr) m_model->SetWorldMatrix(entity->GetMatrix());
        m_flags = static_cast<zk_uint16>(m_flags & ~kFlagPushMatrix);
        pushed = true;
    }
    // While it shakes the model is drawn at the entity's matrix with a fresh offset each frame;
    // the plain matrix goes back the frame after, so a shake that ends leaves no offset behind.
    if (m_rumble != nullptr && m_rumble->IsActive() && entity != nullptr) {
        // The offset goes into a copy, so the entity's own matrix stays as it is and the offsets
        // of successive frames do not add up.
        Matrix44 shaken = entity->GetMatrix();
        m_rumble->Apply(&shaken);
        m_model->SetWorldMatrix(shaken);
        m_flags = static_cast<zk_uint16>(m_flags | kFlagPushMatrix);
        pushed = true;
    }
    // Done once after both possible pushes, so the bounds belong to the matrix the model ends up
    // with. The point cloud's centre is taken from the same box and therefore has to follow.
    if (pushed) m_model->UpdateBounds();
    if (m_pointCloud != nullptr) {
        if (pushed) m_pointCloud->position = MapModelComponentDetail::CentreOf(m_model->GetWorldBox());
        m_pointCloud->Update(MapModelComponentDetail::FrameTimeOf(frame));
    }
    m_model->UpdateMatrices(MapModelComponentDetail::FrameTimeOf(frame));
    SettleLightMap(entity);
}

void MapModelComponent::SetVisible(bool visible) {
    // Returning on an unchanged state keeps the item drop and the treasure box from being told the
    // same thing twice.
    if (visible == IsVisible()) return;
    m_flags = static_cast<zk_uint16>(visible ? (m_flags | kFlagVisible) : (m_flags & ~kFlagVisible));
    // The item pack inside a treasure box or at an item drop is shown and hidden with the model.
    GameEntity* owner = GetOwner();
    if (owner == nullptr) return;
    if (MapObjItemDropComponent* drop = owner->FindComponent<MapObjItemDropComponent>()) drop->OnModelVisibility(visible);
    if (MapObjTreasureBoxComponent* box = owner->FindComponent<MapObjTreasureBoxComponent>())
        box->OnModelVisibility(visible);
}

void MapModelComponent::SetDrawMask(const MapGroupMask& mask) {
    // The mask is not stored in the component: with no model the call has no effect, and
    // BuildModel takes the draw mask from the entity.
    if (m_model != nullptr) m_model->SetDrawGroups(mask);
}

void MapModelComponent::GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out, const Matrix44& world) {
    if (out == nullptr) return;
    if (m_model == nullptr) {
        // The result is cleared so that the caller does not go on with what an earlier query left
        // in it.
        out->Clear();
        return;
    }
    m_model->FindDummyPoly(*out, id, world);
}

void MapModelComponent::FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id) {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    // Without a map entity the identity matrix is used, which leaves the result in the model's own
    // space.
    GetDummyPolyInfo(id, out, entity != nullptr ? entity->GetMatrix() : Matrix44::Identity());
}

void MapModelComponent::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    if (m_model == nullptr || collector == nullptr) return;
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    m_model->CollectDummyPolys(id, collector, entity != nullptr ? entity->GetMatrix() : Matrix44::Identity());
}

void MapModelComponent::SetDrawVector(const Vector4& vector) { m_drawVector = vector; }

void MapModelComponent::SetDrawVectorW(zk_float32 value) { m_drawVector.w = value; }

void MapModelComponent::GetDrawParams(zk_uint32 (&out)[4]) const {
    // Without a model all four values read 0xFFFFFFFF, whatever SetDrawParams stored; the stored
    // values show again once there is a model.
    for (zk_int32 i = 0; i < 4; ++i) out[i] = m_model != nullptr ? m_drawParams[i] : 0xFFFFFFFFu;
}

void MapModelComponent::SetDrawParams(const zk_uint32 (&values)[4]) {
    m_drawParamSwitch = 0;
    for (zk_int32 i = 0; i < 4; ++i) {
        m_drawParams[i] = values[i];
        // One value whose top byte is not 0xFF is enough to set the switch: 0xFF123456 leaves it
        // at 0, while 0x80FFFFFF sets it to 1. It is reset before the loop, so it describes only
        // the latest four values.
        if ((values[i] >> 24) != 0xFFu) m_drawParamSwitch = 1;
    }
}

void MapModelComponent::SetOpacity(zk_float32 opacity) {
    // 1.5 becomes 1 and -0.2 becomes 0; a NaN fails the first comparison and becomes 0 too. The
    // result is kept even without a model, for BuildModel to apply.
    m_opacity = opacity > 0.0f ? (opacity < 1.0f ? opacity : 1.0f) : 0.0f;
    if (m_model != nullptr) m_model->SetOwnerOpacity(m_opacity);
}

void MapModelComponent::SetChannelAlphas(const zk_uint8 (&alphas)[4]) {
    // Stored first, so alphas set while there is no model reach the next one that is built.
    for (zk_int32 i = 0; i < 4; ++i) m_channelAlphas[i] = alphas[i];
    if (m_model != nullptr) m_model->SetChannelAlphas(m_channelAlphas);
}

void MapModelComponent::ResetModelPose() {
    if (m_model != nullptr) m_model->GetPose().SetToReferencePose();
    SetWorldMatrixDirty();
}
