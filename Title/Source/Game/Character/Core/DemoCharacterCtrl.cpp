/*
 * Builds, steps and tears down a character made of separately allocated components around one
 * model. Initialize creates them in dependency order from the resource entry, and Finalize
 * releases them with the model last. Each frame passes through three steps: UpdateAfterMotion
 * writes the animation into the model's pose and moves m_worldMatrix by the root motion,
 * UpdateEffects lets the bone drivers rework that pose and starts the cloth, and UpdateTransform
 * finishes the cloth and prepares drawing. The pose and m_worldMatrix are the state these steps
 * share, so their order matters. Queries tolerate missing components, since a character can be
 * partly built.
 */
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"
#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"
#include "Title/Source/Game/Map/Environment/MapStandingGroup.h"
#include "Title/Source/Game/Character/Physics/DemoChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

namespace DemoCharacterCtrlDetail {

// The character row's equip-weapon id and the weapon row's display selector.
constexpr zk_uint32 kEquipWeaponIdOffset = 0x4C;
constexpr zk_uint32 kWeaponDisplayOffset = 0x1E;

// Make and Destroy both choose their heap here, so a block taken from the fallback heap for a null
// allocator also goes back to it.
ZKKR::ZKAllocator* HeapOf(ZKKR::ZKAllocator* allocator) {
    return allocator ? allocator : ZKKR::GetFallbackHeap();
}

// Returns null when the allocation fails, so callers test the result before using it. Alignment is
// raised to at least 16: a type aligned to 8 gets 16, one aligned to 32 keeps 32.
template <class T, class... A>
T* Make(ZKKR::ZKAllocator* allocator, A&&... args) {
    void* block = HeapOf(allocator)->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return block ? new (block) T(static_cast<A&&>(args)...) : nullptr;
}

// Null while there is no game world, so each caller has to be ready to go without the manager.
CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetCharacterManager() : nullptr;
}

}  // namespace DemoCharacterCtrlDetail

// Only stores the entry; the components stay null until Initialize. The entry is borrowed:
// Finalize never frees it.
DemoCharacterCtrl::DemoCharacterCtrl(ZKKR::ZKAllocator* allocator, CharacterResourceEntry* resourceEntry,
                                     zk_uint32 slot, zk_uint32 serial)
    : CharacterCtrlBase(allocator, slot, serial), m_resourceEntry(resourceEntry) {}

// Virtual calls no longer reach a further derived class from a destructor, and the qualified name
// makes that plain. After an earlier Finalize the component pointers are already null, so their
// teardown is skipped here.
DemoCharacterCtrl::~DemoCharacterCtrl() {
    DemoCharacterCtrl::Finalize();
}

// The pointer is cleared before the destructor runs, so code that reaches back through a getter
// finds null and not a half-destroyed object. It also makes a second call do nothing. The
// component must have come from the character's own heap, as Make's results do.
template <class T>
void DemoCharacterCtrl::Destroy(T*& component) {
    if (!component) return;
    T* gone = component;
    component = nullptr;
    gone->~T();
    DemoCharacterCtrlDetail::HeapOf(GetAllocator())->Free(gone);
}

bool DemoCharacterCtrl::Initialize(const Matrix44& placement, ChrAsmCtrl* assembly) {
    using namespace DemoCharacterCtrlDetail;
    m_worldMatrix = placement;
    // Taken before any step that can fail, so even after a false return the assembly belongs to
    // this character and the caller must not free it.
    m_assembly = assembly;
    const zk_int32 id = m_resourceEntry ? m_resourceEntry->id : -1;
    SetParamId(id);
    if (CharacterManager* characters = Characters())
        SetParamRows(characters->GetChrParam(id), characters->GetChrCommonParam(id),
                     characters->GetChrMoveParam(id));
    SetChrType(kChrType);

    AppFlverModelData* modelData = m_resourceEntry ? m_resourceEntry->modelData : nullptr;
    // The model controller comes first because the cloth, the animation player's mirrored skeleton
    // and the weapon display bytes below are all reached through it.
    m_modelCtrl = Make<CharacterModelCtrl>(GetAllocator(), this);
    if (!m_modelCtrl || !m_modelCtrl->Initialize(modelData, placement)) return false;

    // Cloth only for a model with both cloth resources.
    if (m_resourceEntry->clothData && m_resourceEntry->clothSetupData) {
        m_cloth = Make<ChrClothCtrl>(GetAllocator(), this);
        if (!m_cloth || !m_cloth->Initialise(&m_modelCtrl->GetModel(), m_resourceEntry->clothData,
                                             m_resourceEntry->clothSetupData, -1))
            return false;
    }

    Flver::FlverModelData* flver = modelData->GetFlver(0);
    MdlSkeleton* skeleton = flver ? flver->GetSkeleton() : nullptr;
    m_animationPlayer = Make<MdlAnimationPlayer>(GetAllocator(), HeapOf(GetAllocator()));
    if (!m_animationPlayer ||
        !m_animationPlayer->Setup(modelData->GetAnimations(), skeleton,
                                  m_modelCtrl->GetModel().GetMirroredSkeleton(), nullptr, nullptr))
        return false;

    // The drivers get the same skeleton as the animation player, because both work on the one pose
    // of this model.
    m_boneDrivers = Make<BoneDriverSet>(GetAllocator(), HeapOf(GetAllocator()));
    if (!m_boneDrivers || !m_boneDrivers->SetSkeleton(skeleton)) return false;
    // LoadRules takes the skeleton by reference, so a model without one must skip it even when
    // bone data exists.
    if (m_resourceEntry->boneData && skeleton) {
        ModelBoneData bones;
        bones.bytes = m_resourceEntry->boneData;
        bones.size = m_resourceEntry->boneDataSize;
        // Malformed bone data leaves the character without bone rules, as a model without them.
        LoadRules(*m_boneDrivers, *skeleton, bones);
    }

    // This control and the culling and weapon controls after it are given the character itself,
    // through whose getters they can reach the model, skeleton and pose built above.
    m_fullBodySfx = Make<ChrFullBodySfxCtrl>(GetAllocator());
    if (!m_fullBodySfx || !m_fullBodySfx->Init(this)) return false;
    m_cullingGroup = Make<ChrCullingGroupCtrl>(GetAllocator());
    if (!m_cullingGroup || !m_cullingGroup->Bind(this)) return false;

    m_weapons = Make<ChrEquipWeaponCtrl>(GetAllocator());
    if (!m_weapons || !m_weapons->Initialize(this)) return false;

    // The navigation component is optional: without one the character simply has no graph part.
    m_navigation = Make<DemoChrNaviGraphLocationComponent>(GetAllocator());
    if (m_navigation) {
        // GetNaviLocationId and UpdateAfterMotion look the component up with FindComponent and not
        // through m_navigation, so it has to be added here to be found.
        AddComponent(m_navigation);
        m_navigation->Activate(-1);
        m_navigation->SetSearchFlags(kNavigationFlags);
    }

    // The weapon display bytes follow the character's weapon row; other values leave them.
    const auto* row = static_cast<const zk_uint8*>(GetMainRow());
    CharacterManager* characters = Characters();
    if (row && characters) {
        // Zero and negative ids count as no weapon, and the lookup is skipped for them.
        const zk_int32 weaponId = ChrMotionReads::RowI32(row, kEquipWeaponIdOffset);
        // Starts at 0 so that a size left unset fails the length test below. The selector is the
        // byte at offset 30, so a row needs at least 31 bytes.
        zk_size_t weaponBytes = 0;
        const auto* weapon =
            weaponId > 0
                ? static_cast<const zk_uint8*>(characters->GetChrEquipWeaponParam(weaponId, &weaponBytes))
                : nullptr;
        // Weapon rows come from the server's regulation and are read at a fixed offset.
        if (weapon && weaponBytes > kWeaponDisplayOffset) {
            static const zk_uint8 kDisplay[4][2] = {{255, 255}, {255, 0}, {0, 255}, {0, 0}};
            const zk_uint8 selector = weapon[kWeaponDisplayOffset];
            // Keeps the index inside the four table rows. Selector 1 writes 255 and then 0; a
            // selector of 4 or more leaves both display bytes as the model controller had them.
            if (selector < 4) {
                m_modelCtrl->weaponDisplay[0] = kDisplay[selector][0];
                m_modelCtrl->weaponDisplay[1] = kDisplay[selector][1];
            }
        }
    }
    return true;
}

// The key is stored only after a successful build and must be in place before the first
// UpdateEffects, which is where the ground group gets resolved. Passing kNoGroundKey selects the
// ray, just as plain Initialize does.
bool DemoCharacterCtrl::InitializeWithGroundKey(const Matrix44& placement, ChrAsmCtrl* assembly,
                                                zk_uint8 key) {
    if (!Initialize(placement, assembly)) return false;
    m_groundGroupKey = key;
    return true;
}

// Lets go of the drawing side only; the components stay allocated until Finalize. The manager
// calls this before it takes the character off its lists, then may hold the object for several
// more frames while its delete delay counts down.
void DemoCharacterCtrl::PreDestroy() {
    if (m_assembly) m_assembly->ReleaseDrawing();
    if (m_modelCtrl) m_modelCtrl->ReleaseRenderItem();
    CharacterCtrlBase::PreDestroy();
}

void DemoCharacterCtrl::Finalize() {
    // Needs the animation player, so it comes before the player is destroyed.
    StopAnimation();
    // Taken out of the base's component list first, or the list would go on naming a freed object.
    if (m_navigation) RemoveComponent(m_navigation, false);
    Destroy(m_navigation);
    Destroy(m_assembly);
    Destroy(m_weapons);
    Destroy(m_cullingGroup);
    Destroy(m_fullBodySfx);
    if (m_boneDrivers) m_boneDrivers->Clear();
    Destroy(m_boneDrivers);
    if (m_animationPlayer) m_animationPlayer->Destroy();
    Destroy(m_animationPlayer);
    if (m_cloth) m_cloth->Finalise();
    Destroy(m_cloth);
    // The model goes last of the components because the cloth, animation player and bone drivers
    // were set up with it or its skeletons.
    if (m_modelCtrl) m_modelCtrl->Release();
    Destroy(m_modelCtrl);
    CharacterCtrlBase::Finalize();
}

ZKRF::ZKRuntimeClass* DemoCharacterCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<DemoCharacterCtrl>();
}

// Leaves the query untouched when there is no model, unlike FindDummyPoly, which empties it first.
void DemoCharacterCtrl::GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) {
    if (m_modelCtrl && out) m_modelCtrl->GetModel().FindDummyPoly(*out, id, m_worldMatrix);
}

void DemoCharacterCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) {
    if (m_modelCtrl && collector) m_modelCtrl->GetModel().CollectDummyPolys(id, collector, m_worldMatrix);
}

zk_int32 DemoCharacterCtrl::GetNaviLocationId() const {
    const auto* navigation = FindComponent<DemoChrNaviGraphLocationComponent>();
    return navigation != nullptr ? navigation->GetPartIndex() : -1;
}

// The manager calls this after the frame's motion tasks and before UpdateEffects.
zk_int32 DemoCharacterCtrl::UpdateAfterMotion(const GameFrameRecord& frame) {
    if (m_modelCtrl) {
        m_modelCtrl->UpdateModelControl(&frame.frameTime);
        if (m_animationPlayer) {
            m_animationPlayer->Update(frame.frameTime);
            // The pose is a reference into the model, so ApplyToBonePose writes straight into what
            // the bone drivers and the drawing use later in the frame.
            ModelBonePose& pose = m_modelCtrl->GetModel().GetPose();
            m_modelCtrl->GetModel().MarkDirty();
            m_animationPlayer->ApplyToBonePose(pose);
        }
    }
    if (m_cullingGroup) m_cullingGroup->Update();
    if (m_weapons) m_weapons->Update(frame.frameTime);
    // The delta is accumulated into the matrix, so it must be applied once for each player update;
    // a second application would move the character twice. Culling and weapons above still see the
    // matrix from before the move, the assembly below sees the new one.
    if (m_animationPlayer) m_worldMatrix = ApplyRootDelta(m_worldMatrix, m_animationPlayer->GetRootMotion());
    if (m_assembly) m_assembly->Update(frame.frameTime);
    // Tried on each step until the component is found, then never again, so later movement does
    // not repeat the refresh from here.
    if (!m_navigationStarted) {
        if (auto* navigation = FindComponent<DemoChrNaviGraphLocationComponent>()) {
            m_navigationStarted = 1;
            navigation->RefreshCachedPart();
        }
    }
    return 0;
}

void DemoCharacterCtrl::UpdateEffects(const GameFrameRecord& frame) {
    // Runs after UpdateAfterMotion has written the animation into the pose. The other way round,
    // the animation would write over what the drivers had set.
    if (m_modelCtrl && m_boneDrivers) {
        m_modelCtrl->GetModel().MarkDirty();
        m_boneDrivers->Apply(m_modelCtrl->GetModel().GetPose());
    }
    if (m_fullBodySfx) m_fullBodySfx->Update(frame.frameTime);
    // Repeated every frame until an entry is found, at the cost of a ray cast each time when no
    // key is set. Once found, the entry is kept even if the character moves to other ground.
    if (m_groundGroupEntry == nullptr) ResolveGroundGroup();
    if (m_assembly) m_assembly->UpdatePose(frame.frameTime);
    // Simulate is paired with the Finish call in UpdateTransform, which has to follow in the same
    // frame.
    if (m_cloth) m_cloth->Simulate(frame.frameTime);
}

// Leaves m_groundGroupEntry null when any link is missing, such as the world, the player or a hit,
// and UpdateEffects then tries again on the next frame.
void DemoCharacterCtrl::ResolveGroundGroup() {
    GameWorld* game = GetGameWorld();
    if (m_groundGroupKey != kNoGroundKey) {
        CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
        CharacterCtrlBase* player = characters ? characters->GetPlayer(0) : nullptr;
        const MapEntity* map = player ? MapEntity::CastFrom(player->GetProxyMapEntity()) : nullptr;
        if (map)
            m_groundGroupEntry = FindCubeEnvLightMap(map->GetBlockSlot(), m_groundGroupKey);
        // A character with a key never falls back to the ray, even when the player or the light
        // map was not found.
        return;
    }
    PXWorld* world = game ? game->GetPhysicsWorld() : nullptr;
    if (!world) return;
    DummyPolyMatrixQuery query;
    FindDummyPoly(&query, kCentreDummyPoly);
    // Without the dummy polygon the ray starts at the plain position, with no raise.
    Vector4 origin = m_worldMatrix.row[3];
    if (!query.IsEmpty()) {
        const Vector4 p = query.GetPosition();
        // With the dummy polygon at height 10, the ray starts at 11.5 and, being 3 long, ends at
        // 8.5.
        origin = Vector4{p.x, p.y + kCentreRaise, p.z, 1.0f};
    }
    PXRayCastInput input;
    input.Init(origin, Vector4{0.0f, -kGroundRayLength, 0.0f, 0.0f}, kGroundRayFilter);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit || !output.entity) return;
    GameEntity* entity = PXUserData::ToGameEntity(output.entity);
    const GameEntityHandle handle = GameEntityHandle::FromEntity(entity);
    // A handle with nothing above its low ten bits names no placed entity.
    if ((handle.GetWord() & ~0x3FFu) == 0) return;
    // Only these two kinds of map object can supply a standing group; a hit on anything else
    // leaves the search open for the next frame.
    if (handle.GetKind() != kGameEntityHandleMapEntity && handle.GetKind() != kGameEntityHandleMapHit) return;
    m_groundGroupEntry = GetStandingGroupEntry(entity);
}

// The cloth is finished before the model controller updates, and the assembly prepares its drawing
// last, so it follows both.
void DemoCharacterCtrl::UpdateTransform(const GameFrameRecord& frame) {
    if (m_cloth) m_cloth->Finish(frame.frameTime);
    if (m_modelCtrl) m_modelCtrl->Update(&frame.frameTime);
    if (m_assembly) m_assembly->PrepareDraw(frame.frameTime);
}

zk_uint64 DemoCharacterCtrl::GetDrawGroups() const {
    return m_modelCtrl ? m_modelCtrl->drawGroups : 0;
}

// The high word is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
// undefined. Low 1 and high 2 give 0x200000001.
void DemoCharacterCtrl::SetDrawGroups(zk_uint32 low, zk_uint32 high) {
    if (m_weapons)
        m_weapons->SetDrawGroups(low, high);
    else if (m_modelCtrl)
        m_modelCtrl->drawGroups = static_cast<zk_uint64>(high) << 32 | low;
}

void DemoCharacterCtrl::SetShown(bool shown) {
    if (m_modelCtrl) m_modelCtrl->drawOff = shown ? 0 : 1;
    // The assembled body follows: a hidden model draws nothing and holds equipment refreshes
    // until it is shown again.
    if (ChrAsmModel* model = m_assembly ? m_assembly->GetModel() : nullptr) model->SetHidden(!shown);
}

// Empties the query first, so a caller can reuse one and IsEmpty tells whether this search found
// anything.
DummyPolyMatrixQuery* DemoCharacterCtrl::FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id) {
    if (!out) return out;
    *out = DummyPolyMatrixQuery{};
    if (m_modelCtrl) m_modelCtrl->GetModel().FindDummyPoly(*out, id, m_worldMatrix);
    return out;
}

// Points into the model controller, so the result must not be kept past Finalize. The same holds
// for GetBonePose.
ModelCtrl* DemoCharacterCtrl::GetModel() const {
    return m_modelCtrl ? &m_modelCtrl->GetModel() : nullptr;
}

MdlSkeleton* DemoCharacterCtrl::GetAnimatedSkeleton() const {
    ModelDataBase* part = m_modelCtrl ? m_modelCtrl->GetModel().GetPart(0) : nullptr;
    return part ? part->GetSkeleton() : nullptr;
}

ModelBonePose* DemoCharacterCtrl::GetBonePose() const {
    return m_modelCtrl ? &m_modelCtrl->GetModel().GetPose() : nullptr;
}

Matrix44* DemoCharacterCtrl::GetWorldMatrix(Matrix44* out) const {
    if (out) *out = m_worldMatrix;
    return out;
}

// Matrices here keep the translation in row 3. The out pointer is handed back, null included, so
// calls can be chained.
Vector4* DemoCharacterCtrl::GetPosition(Vector4* out) const {
    if (out) *out = m_worldMatrix.row[3];
    return out;
}

// The source is ignored. The null animation makes the player look the id up among the character's
// own animations.
bool DemoCharacterCtrl::PlayAnimation(zk_int32 source, zk_int32 animation, zk_float32 startTime) {
    (void)source;
    return PlayGivenAnimation(nullptr, animation, startTime);
}

bool DemoCharacterCtrl::PlayGivenAnimation(MdlSkeletalAnimation* animation, zk_int32 animationId,
                                           zk_float32 startTime) {
    if (!m_animationPlayer) return false;
    // One explicit play at a time: the previous one is removed before m_playingId is overwritten,
    // or its id would be lost and it could not be stopped.
    StopAnimation();
    MdlAnimationPlayRequest request;
    request.animationId = animationId;
    request.animation = animation;
    request.replaceLayer = -1;
    request.flags = kMdlPlayTimeAct;
    request.speed = 1.0f;
    request.fadeInTime = 0.0f;
    request.startTime = 0.0f;
    request.weight = 1.0f;
    m_playingId = m_animationPlayer->Play(request);
    // The request starts at 0 and the wanted time is set afterwards, which needs a valid play id.
    if (m_playingId != kNoPlay) m_animationPlayer->SetTime(m_playingId, startTime);
    return m_playingId != kNoPlay;
}

void DemoCharacterCtrl::StopAnimation() {
    if (m_playingId == kNoPlay) return;
    if (m_animationPlayer) m_animationPlayer->Remove(m_playingId);
    // Reset even when the player is already gone, so a second call returns at the top.
    m_playingId = kNoPlay;
}

// Null becomes empty text, since a string cannot be assigned from a null pointer. Changing the
// name can invalidate a pointer that GetName returned earlier.
void DemoCharacterCtrl::SetName(const zk_wchar* text) {
    m_name = text ? text : u"";
}

// Found at height 2, the dummy polygon gives 3.5. Without a model or that polygon the result is
// the character's position, not raised.
Vector4* DemoCharacterCtrl::GetRaisedDummyPosition(Vector4* out) const {
    if (!out) return out;
    DummyPolyMatrixQuery query;
    if (m_modelCtrl) m_modelCtrl->GetModel().FindDummyPoly(query, kCentreDummyPoly, m_worldMatrix);
    if (query.IsEmpty()) return GetPosition(out);
    const Vector4 p = query.GetPosition();
    *out = Vector4{p.x, p.y + kCentreRaise, p.z, p.w};
    return out;
}

// Builds a matrix from the delta by turning each unit axis, scaling it by that axis's own factor
// and putting the translation in row 3. An identity delta gives the identity matrix and leaves the
// world matrix as it was.
Matrix44 DemoCharacterCtrl::ApplyRootDelta(const Matrix44& world, const BoneTransform& delta) {
    Matrix44 d;
    const Vector4 axes[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const zk_float32 scale[3] = {delta.scale.x, delta.scale.y, delta.scale.z};
    for (zk_int32 i = 0; i < 3; ++i) {
        const Vector4 r = BoneTransformMath::Rotate(delta.rotation, axes[i]);
        d.row[i] = Vector4{r.x * scale[i], r.y * scale[i], r.z * scale[i], 0.0f};
    }
    d.row[3] = Vector4{delta.translation.x, delta.translation.y, delta.translation.z, 1.0f};
    // The delta stands on the left, so it acts before the world matrix: 0.1 along z moves an
    // unscaled character 0.1 along its own z axis, whichever way it faces. Swapping the two would
    // apply the delta along the world's axes.
    return d.Multiply(&world);
}
