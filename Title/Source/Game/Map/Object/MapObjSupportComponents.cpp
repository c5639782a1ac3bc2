/*
 * Implements the helper components of a map object: who holds it, which event tasks wait on it,
 * its extras tied to streaming, and its navigation location. The event trigger and the extra
 * component listen to the entity's MapBackreadComponent: Initialize registers them, the activate
 * and deactivate callbacks react to streaming, and Finalize unregisters. The extra component also
 * works each frame from Update and keeps its enable, cube and drift state in one flag word. The
 * navigation location follows the physics component's motion type between OnAttached and OnDetach.
 * Sibling components are looked up on the owner and may be absent, so the lookups are checked for
 * null.
 */
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Event/Script/EventTaskObjCtrl.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Navigation/MapPartsNaviGraphLocationComponent.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapSnapDataRecord.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

#include <cstring>

// ---- Ownership

ZKRF::ZKRuntimeClass* MapObjChrOwnershipComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjChrOwnershipComponent>();
}

// An owner whose handle no longer resolves to an active character counts as none, so the next
// caller takes over without a Release. The current owner may call again and succeeds; no count is
// kept, so a single Release still frees the object.
bool MapObjChrOwnershipComponent::TryAcquire(const CharacterCtrlBase* character) {
    if (character == nullptr) return false;
    const CharacterCtrlBase* current = m_owner.GetActiveCharacter();
    if (current != nullptr && current != character) return false;
    m_owner.Assign(character);
    return true;
}

// A call from anyone but the current holder is ignored, so a late release by a former owner cannot
// free an object that another character has since acquired.
void MapObjChrOwnershipComponent::Release(const CharacterCtrlBase* character) {
    if (character != nullptr && m_owner.GetActiveCharacter() == character) m_owner = ChrHandle();
}

// ---- Event trigger

MapObjEventTriggerComponent::~MapObjEventTriggerComponent() = default;

ZKRF::ZKRuntimeClass* MapObjEventTriggerComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjEventTriggerComponent>();
}

bool MapObjEventTriggerComponent::Initialize() {
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    // The HasListener test keeps a repeated Initialize from registering twice. Without a back-read
    // component the trigger still initializes, but gets no streaming callbacks.
    if (backread != nullptr && !backread->HasListener(this)) backread->AddListener(this);
    return true;
}

void MapObjEventTriggerComponent::Finalize() {
    EventTaskObjCtrl* control = m_taskObjs;
    // The head is cleared before any callback, so code running inside OnTargetGone finds this
    // chain empty. Each control is also unlinked before its own call, which is why the next
    // pointer has to be read first.
    m_taskObjs = nullptr;
    while (control != nullptr) {
        EventTaskObjCtrl* next = control->nextTaskObjCtrl;
        control->nextTaskObjCtrl = nullptr;
        control->trigger = nullptr;
        control->OnTargetGone();
        control = next;
    }
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    if (backread != nullptr) backread->RemoveListener(this);
}

void MapObjEventTriggerComponent::OnBackreadActivate(MapBackreadComponent*, zk_int32, zk_uint8) {
    for (EventTaskObjCtrl* control = m_taskObjs; control != nullptr;) {
        // Reading the successor before the callback lets a control remove itself during the call
        // without cutting the walk short.
        EventTaskObjCtrl* next = control->nextTaskObjCtrl;
        control->OnTargetAppeared();
        control = next;
    }
}

// Unlike Finalize, this leaves the controls linked, so a later activation reaches the same tasks
// again.
void MapObjEventTriggerComponent::OnBackreadDeactivate(MapBackreadComponent*, zk_int32, zk_uint8) {
    for (EventTaskObjCtrl* control = m_taskObjs; control != nullptr;) {
        EventTaskObjCtrl* next = control->nextTaskObjCtrl;
        control->OnTargetGone();
        control = next;
    }
}

void MapObjEventTriggerComponent::AddTaskObjCtrl(EventTaskObjCtrl* control) {
    if (control == nullptr) return;
    // Linking a control twice would make the chain a loop.
    for (EventTaskObjCtrl* c = m_taskObjs; c != nullptr; c = c->nextTaskObjCtrl)
        if (c == control) return;
    // A task waits on one object: another's chain lets it go first.
    if (control->trigger != nullptr) control->trigger->RemoveTaskObjCtrl(control);
    // New controls go to the head, so callbacks run newest first: after adding A and then B, B is
    // told before A.
    control->nextTaskObjCtrl = m_taskObjs;
    control->trigger = this;
    m_taskObjs = control;
}

void MapObjEventTriggerComponent::RemoveTaskObjCtrl(EventTaskObjCtrl* control) {
    if (control == nullptr) return;
    // Walks the links rather than the controls, so the head needs no special case: in A, B, C,
    // removing B rewrites A's next pointer, and removing A rewrites m_taskObjs. A control that is
    // not in this chain keeps its links and trigger, since it may belong to another object.
    for (EventTaskObjCtrl** link = &m_taskObjs; *link != nullptr; link = &(*link)->nextTaskObjCtrl) {
        if (*link != control) continue;
        *link = control->nextTaskObjCtrl;
        control->nextTaskObjCtrl = nullptr;
        control->trigger = nullptr;
        return;
    }
}

// ---- Extra

MapObjExtraComponent::MapObjExtraComponent(const MapParamRow& instanceRow)
    : MapEntityComponent(5), m_driftLimit(instanceRow.F32(kDriftLimitAt, -1.0f)) {}

// Covers destruction without a prior Finalize; after Finalize the pointer is already null and
// nothing is freed again.
MapObjExtraComponent::~MapObjExtraComponent() { FreeSnapRecord(); }

ZKRF::ZKRuntimeClass* MapObjExtraComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjExtraComponent>();
}

bool MapObjExtraComponent::Initialize() {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (entity == nullptr) return true;
    MapBackreadComponent* backread = entity->FindComponent<MapBackreadComponent>();
    if (backread != nullptr && !backread->HasListener(this)) backread->AddListener(this);
    MapMdlAnimationComponent* animation = entity->FindComponent<MapMdlAnimationComponent>();
    if (animation != nullptr) animation->AddTimeActHandler(&m_timeAct);
    // The reaction component must already hold both records at this point, because the drift check
    // is decided once here and not looked at again when records arrive later.
    const MapObjReactionComponent* reaction = entity->FindComponent<MapObjReactionComponent>();
    if (reaction != nullptr && reaction->HasBothReactionRecords()) m_flags |= kDriftCheck;
    // Only an animated object plays the TimeAct that drives the record.
    if (animation != nullptr && m_snapRecord == nullptr) {
        m_snapRecord = new (ZKKR::GetDefaultHeap()) MapSnapDataRecord();
        if (m_snapRecord != nullptr) m_snapRecord->Clear();
    }
    return true;
}

void MapObjExtraComponent::FreeSnapRecord() {
    if (m_snapRecord == nullptr) return;
    ZKKR::DeleteObject(m_snapRecord, ZKKR::GetDefaultHeap());
    m_snapRecord = nullptr;
}

void MapObjExtraComponent::UpdateSnapRecordEntry(zk_int32 index, zk_float32 fadeInTime, zk_float32 fadeOutTime) {
    if (m_snapRecord == nullptr) return;
    // SetUp runs only for an idle entry, so an event that calls this at every step does not
    // restart the fade-in; Refresh runs at every step.
    if (!m_snapRecord->IsActive(index)) m_snapRecord->SetUp(index, fadeInTime, fadeOutTime);
    m_snapRecord->Refresh(index, fadeOutTime);
}

void MapObjExtraComponent::AdvanceSnapRecord(const GameFrameRecord* frame) {
    if (m_snapRecord == nullptr) return;
    const GameEntity* entity = GetOwner();
    const MapModelComponent* model = entity != nullptr ? entity->FindComponent<MapModelComponent>() : nullptr;
    MapFlverModelCtrl* instance = model != nullptr ? model->GetModel() : nullptr;
    // A missing frame advances the record by zero time. Without a model control the record is
    // still advanced, with a null colour destination.
    m_snapRecord->Advance(frame != nullptr ? frame->frameTime : 0.0f,
                          instance != nullptr ? instance->colourBytes : nullptr);
}

void MapObjExtraComponent::Finalize() {
    FreeSnapRecord();
    GameEntity* owner = GetOwner();
    MapBackreadComponent* backread = owner != nullptr ? owner->FindComponent<MapBackreadComponent>() : nullptr;
    // The listener is removed before the follower is detached, so no later activation can attach a
    // new one to an object that is being finalized.
    if (backread != nullptr) backread->RemoveListener(this);
    if (MapMdlAnimationComponent* animation = owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr)
        animation->RemoveTimeActHandler(&m_timeAct);
    if ((m_flags & kCubeEnvAttached) != 0) DetachCubeEnv();
}

// A second activation without a deactivation in between must not add a second follower, because
// DetachCubeEnv removes just the one it finds. Detaching first also means the new follower is
// built on the model control present now.
void MapObjExtraComponent::OnBackreadActivate(MapBackreadComponent*, zk_int32, zk_uint8) {
    if ((m_flags & kCubeEnvAttached) != 0) DetachCubeEnv();
    AttachCubeEnv();
}

void MapObjExtraComponent::OnBackreadDeactivate(MapBackreadComponent*, zk_int32, zk_uint8) {
    if ((m_flags & kCubeEnvAttached) != 0) DetachCubeEnv();
}

void MapObjExtraComponent::AttachCubeEnv() {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (entity == nullptr) return;
    const MapModelComponent* model = entity->FindComponent<MapModelComponent>();
    if (model != nullptr && model->GetModel() != nullptr) {
        GameWorld* game = GetGameWorld();
        MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
        auto* follower = new (ZKKR::GetDefaultHeap())
            MapCubeEnvUpdateComponent(model->GetModel(), map != nullptr ? map->GetRegionManager() : nullptr);
        if (follower != nullptr) {
            entity->AddComponent(follower);
            entity->RebuildComponentCache();
        }
    }
    // The bit records that an attach was done, not that a follower exists: it is set even when
    // there was no model control or the allocation failed. DetachCubeEnv therefore looks the
    // follower up instead of relying on the bit.
    m_flags |= kCubeEnvAttached;
}

void MapObjExtraComponent::DetachCubeEnv() {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (entity != nullptr) {
        if (MapCubeEnvUpdateComponent* follower = entity->FindComponent<MapCubeEnvUpdateComponent>()) {
            entity->RemoveComponent(follower, true);
            entity->RebuildComponentCache();
        }
    }
    // Both cube bits are cleared together, even if no follower was found, so bit 4 set by the
    // TimeAct does not outlast the attachment.
    m_flags = static_cast<zk_uint16>(m_flags & ~(kCubeEnvAttached | kCubeEnvExtra));
}

void MapObjExtraComponent::SetEnable(zk_int32 reason, bool on) {
    // The three reason bits are 2, 4 and 8, and all start set (14). Turning reason 1 off leaves
    // 10, which no longer equals the full mask, so the object is disabled until that reason is
    // turned on again. Any other reason number changes no bit and just applies the current state
    // to the model and body again.
    const zk_uint16 bit = reason == 0 ? kEnableReason0 : reason == 1 ? kEnableReason1 : reason == 2 ? kEnableReason2 : 0;
    if (bit != 0) {
        if (((m_flags & bit) != 0) == on) return;
        m_flags = static_cast<zk_uint16>(on ? (m_flags | bit) : (m_flags & ~bit));
    }
    GameEntity* entity = GetOwner();
    if (entity == nullptr) return;
    MapModelComponent* model = entity->FindComponent<MapModelComponent>();
    MapObjPhysicsComponent* physics = entity->FindComponent<MapObjPhysicsComponent>();
    if (model == nullptr || physics == nullptr) return;
    // The combined state is applied, not the argument: turning one reason on keeps the object
    // hidden while another is still off.
    const bool enabled = IsEnabled();
    model->SetVisible(enabled);
    physics->SetEnabled(enabled);
}

void MapObjExtraComponent::Update(const GameFrameRecord* frame) {
    CheckDrift();
    AdvanceSnapRecord(frame);
}

// Compares squared distances and leaves height out, so an object that falls straight down never
// triggers it. With the default limit of 30 the threshold is 900: an offset of 20 and 20 gives 800
// and passes, while 25 and 20 gives 1025 and sends a request. The flag is not cleared afterwards,
// so the request repeats on each update while the object stays dynamic and out of range.
void MapObjExtraComponent::CheckDrift() {
    if ((m_flags & kDriftCheck) == 0) return;
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (entity == nullptr) return;
    const MapObjPhysicsComponent* physics = entity->FindComponent<MapObjPhysicsComponent>();
    if (physics == nullptr || physics->GetMotionType() != MapObjPhysicsComponent::kDynamic) return;
    Matrix44 layout;
    entity->GetLayoutMatrix(&layout);
    Matrix44 world;
    GetWorldMatrix(&world);
    const zk_float32 dx = world.row[3].x - layout.row[3].x;
    const zk_float32 dz = world.row[3].z - layout.row[3].z;
    const zk_float32 limit = m_driftLimit < 0.0f ? kDefaultDriftLimit : m_driftLimit;
    if (dx * dx + dz * dz <= limit * limit) return;
    MapObjReactionComponent* reaction = entity->FindComponent<MapObjReactionComponent>();
    if (reaction == nullptr) return;
    MapObjReactionRequest request;
    request.id = -1;
    request.position = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    reaction->Request(request);
}

// ---- Navigation location

zk_int32 MapObjNaviGraphLocationComponent::s_skipInterval = 10;

ZKRF::ZKRuntimeClass* MapObjNaviGraphLocationComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjNaviGraphLocationComponent>();
}

void MapObjNaviGraphLocationComponent::OnAttached() {
    // Leaving the previous body's list first keeps a repeated attach from registering twice or
    // staying registered with an old component.
    if (m_physics != nullptr) m_physics->RemoveChangeBehaviorListener(this);
    GameEntity* entity = GetOwner();
    m_physics = entity != nullptr ? entity->FindComponent<MapObjPhysicsComponent>() : nullptr;
    if (m_physics == nullptr) return;
    m_physics->AddChangeBehaviorListener(this);
    // The listener reports only later changes, so the starting state has to be read from the body
    // here.
    const zk_int32 type = m_physics->GetMotionType();
    m_static = type == MapObjPhysicsComponent::kFixed || type == MapObjPhysicsComponent::kDebris;
}

void MapObjNaviGraphLocationComponent::OnDetach() {
    if (m_physics != nullptr) m_physics->RemoveChangeBehaviorListener(this);
    m_physics = nullptr;
}

void MapObjNaviGraphLocationComponent::GetLocationPosition(Vector4* out) const {
    Matrix44 world;
    GetEntityWorldMatrix(&world, GetOwner());
    *out = world.row[3];
}

zk_int32 MapObjNaviGraphLocationComponent::GetLocationKey() const {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    return entity != nullptr ? MapNaviGraphKeyOfSlot(entity->GetAreaSlot()) : -1;
}

bool MapObjNaviGraphLocationComponent::SkipUpdate() const {
    // With an interval of 10, the first call takes the countdown from 0 to -1, resets it to 10 and
    // returns true; the next nine return false and the tenth returns true again. An interval of 1
    // or less returns true every time. A changed interval takes effect at the component's next
    // restart.
    if (--m_skipCountdown > 0) return false;
    m_skipCountdown = s_skipInterval;
    return true;
}

void MapObjNaviGraphLocationComponent::OnChangeBehavior(MapObjPhysicsComponent*, zk_int32, zk_int32 newType) {
    if (newType == MapObjPhysicsComponent::kFixed || newType == MapObjPhysicsComponent::kDebris) {
        m_static = true;
        return;
    }
    // The static mark is cleared before tracking restarts. The old type is not consulted, so a
    // change between two moving types activates the location again as well.
    m_static = false;
    Activate(GetLocationValue());
}

// Each class is named before it is linked, and only its component base is linked; the listener
// interfaces are not registered here.
void RegisterMapObjSupportComponents() {
    ZKRF::NameClass<MapObjChrOwnershipComponent>(ZKRF_NAMES("MapObjChrOwnershipComponent"));
    ZKRF::LinkBaseClass<MapObjChrOwnershipComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjEventTriggerComponent>(ZKRF_NAMES("MapObjEventTriggerComponent"));
    ZKRF::LinkBaseClass<MapObjEventTriggerComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjExtraComponent>(ZKRF_NAMES("MapObjExtraComponent"));
    ZKRF::LinkBaseClass<MapObjExtraComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjNaviGraphLocationComponent>(ZKRF_NAMES("MapObjNaviGraphLocationComponent"));
    ZKRF::LinkBaseClass<MapObjNaviGraphLocationComponent, NaviGraphLocationComponent>();
}
