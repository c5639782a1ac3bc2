/*
 * Drives a map object through the states its prefab project defines. A state controller, found or
 * made through the manager, calls back here to build the graph and the actions, to judge the next
 * state and to act on the animation, effects, sound, push and key guides. Initialize must succeed
 * before a controller is in place; Finalize lets go of what was created, and the destructor also
 * takes the object out of its block. Components are looked up on the owner at each call, so an
 * absent one turns the operation into nothing or a failure value. The speed and the flag word are
 * shared by playback, speed control and status queries.
 */
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/Point/KeyGuideOptions.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Stream/MapAreaPrefabSet.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactoryComponents.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActEffect.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTorchComponent.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Location/MapStateActLocation.h"
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Game/Prefab/PfEvaluationFlow.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/StateAct/IStateActCtrl.h"
#include "Title/Source/Game/StateAct/PrefabStateActActionMaker.h"
#include "Title/Source/Game/StateAct/StateActCtrl.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"
#include "Title/Source/Game/StateAct/StateActJudge.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"

namespace MapObjStateActComponentDetail {

// While this is set, GetManager answers with it for all components of the class and does not fall
// back to the game world, even when the query returns null.
MapObjStateActComponent::ManagerQuery g_managerQuery = nullptr;

// NaN compares false both ways and comes out as 0.
zk_float32 Clamp01(zk_float32 value) {
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Pauses the animation where it stands; held, so no later speed change sets it going again.
void Hold(MapMdlAnimationComponent& player, zk_uint32 handle) {
    MdlAnimationPlayer* layers = player.GetPlayer();
    // A player without layers, or one that refuses the hold, gets speed 0 instead. That is the
    // weaker form: a later SetAnimationSpeed replaces the 0.
    if (layers == nullptr || !layers->SetHold(handle, true)) player.SetAnimationSpeed(handle, 0.0f);
}

// The state definition of a record's attribute 102: its data when it holds all 16 bytes.
PrefabLib::PfPrefabData StateDefinition(const PrefabLib::PfPrefabRecord& record) {
    const PrefabLib::PfPrefabAttribute attribute =
        record.FindAttribute(MapObjStateActComponent::kStateAttribute);
    if (attribute.IsNull() || !attribute.IsValid()) return PrefabLib::PfPrefabData();
    const PrefabLib::PfPrefabData data = attribute.GetData();
    // A shorter block counts as no definition at all, so callers may read bytes 0 to 3 and the
    // words at 4, 8 and 12 without testing the size again.
    return data.size >= MapObjStateActComponent::kStateDefinitionSize ? data : PrefabLib::PfPrefabData();
}

// The judge's answer: the first 5001 item names the record whose state comes next.
class JudgeHandler : public PrefabActionHandler {
public:
    static constexpr zk_int32 kJudgeOperation = 2;
    explicit JudgeHandler(const PrefabLib::PfPrefabProject& project) : m_project(project) {}
    zk_int32 Action(zk_int32 operation, zk_int32, const void* item, zk_uint32, const void*) override {
        // Category 5001 reaches operation 2; one answer per judge.
        if (operation != kJudgeOperation || decided) return 0;
        // Set before the item is read, so a first answer that is too short or names no state
        // record still uses up the one answer: decided is true and next stays 255.
        decided = true;
        const PrefabLib::PfPrefabData data =
            item != nullptr ? static_cast<const PrefabLib::PfPrefabAttribute*>(item)->GetData()
                            : PrefabLib::PfPrefabData();
        if (data.size < 4) return 0;
        // The answer carries a record id, not a state number; the state number is byte 0 of that
        // record's definition.
        const PrefabLib::PfPrefabRecord record = m_project.FindRecord(data.ReadU32(0));
        const PrefabLib::PfPrefabData definition =
            record.IsNull() ? PrefabLib::PfPrefabData() : StateDefinition(record);
        if (!definition.IsNull()) next = definition.ReadU8(0);
        return 0;
    }
    bool decided = false;
    zk_uint8 next = 255;

private:
    PrefabLib::PfPrefabProject m_project;
};

// The name of a record, at most 15 characters (the group rule reads up to position 9).
zk_uint32 RecordName(const PrefabLib::PfPrefabRecord& record, char16_t (&out)[16]) {
    const zk_uint32 length = record.GetName(out, 16);
    // A reported length of 20 becomes 15, which keeps the positions GetGroupOfName reads inside
    // the 16-element buffer.
    return length < 16 ? length : 15;
}

}  // namespace MapObjStateActComponentDetail

MapObjStateActComponent::MapObjStateActComponent(const MapObjStateActRows& rows)
    : MapEntityComponent(kUpdateGroup), m_rows(rows) {}

MapObjStateActComponent::~MapObjStateActComponent() {
    // Finalize clears the controller pointer but leaves m_registered and m_mapId, which the
    // unregistering below needs. The map id stored at registration is used there, so the owner
    // does not have to be asked for it.
    Finalize();
    // The block's controller would otherwise call an object that is gone.
    StateActManager* manager = GetManager();
    if (m_registered && manager != nullptr) manager->UnregisterEntity(m_mapId, this);
}

ZKRF::ZKRuntimeClass* MapObjStateActComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjStateActComponent>();
}

ZKRF::ZKRuntimeClass* MapObjPrefabStateActComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjPrefabStateActComponent>();
}

void RegisterMapObjStateActComponents() {
    ZKRF::NameClass<MapObjStateActComponent>(ZKRF_NAMES("MapObjStateActComponent"));
    ZKRF::LinkBaseClass<MapObjStateActComponent, MapEntityComponent>();
    ZKRF::NameClass<MapObjPrefabStateActComponent>(ZKRF_NAMES("MapObjPrefabStateActComponent"));
    ZKRF::LinkBaseClass<MapObjPrefabStateActComponent, MapObjStateActComponent>();
}

void MapObjStateActComponent::SetManagerQuery(ManagerQuery query) {
    MapObjStateActComponentDetail::g_managerQuery = query;
}

StateActManager* MapObjStateActComponent::GetManager() {
    if (MapObjStateActComponentDetail::g_managerQuery != nullptr)
        return MapObjStateActComponentDetail::g_managerQuery();
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetStateActManager() : nullptr;
}

// ---- Registration and upkeep

MapBackreadComponent* MapObjStateActComponent::FindBackread() const {
    GameEntity* owner = GetOwner();
    if (owner == nullptr) return nullptr;
    const MapEntity* entity = MapEntity::CastFrom(owner);
    if (entity != nullptr && entity->GetKind() == MapEntity::kKindObject) {
        // The list is walked by hand because the match has two conditions: the first component
        // that is a MapObjBackreadComponent and not a MapPrefabPartsBackreadComponent. An object
        // with only the second kind gets null, while an owner that is not of the object kind is
        // searched for exactly that one.
        for (GameEntityComponent* c = owner->GetFirstComponent(); c != nullptr; c = c->GetNext())
            if (c->IsKindOf(ZKRF::GetRuntimeClassOf<MapObjBackreadComponent>()) &&
                !c->IsKindOf(ZKRF::GetRuntimeClassOf<MapPrefabPartsBackreadComponent>()))
                return static_cast<MapBackreadComponent*>(c);
        return nullptr;
    }
    return owner->FindComponent<MapPrefabPartsBackreadComponent>();
}

bool MapObjStateActComponent::Initialize() {
    StateActManager* manager = GetManager();
    if (manager == nullptr) return false;
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    MapBackreadComponent* backread = FindBackread();
    // Checked before registering: a refused component is deleted, and the block would keep a
    // controller of an object that is gone.
    if (entity == nullptr || backread == nullptr) {
        // When a repeated set-up is refused, this also undoes the listener and whatever the
        // earlier run had created. m_registered is left alone, so the destructor still
        // unregisters.
        Finalize();
        return false;
    }
    // Until a controller is set, m_ctrl points at the manager's null controller, so it is neither
    // null nor left over from an earlier set-up.
    m_ctrl = manager->GetNullCtrl();
    zk_int32 mapId = -1;
    entity->GetMapId(&mapId);
    // A set-up run again (after a sibling refused its own) keeps the controller it made.
    StateActCtrlManager* block = manager->FindBlock(mapId);
    // The block is asked by this component's address. Registering without asking would request a
    // second controller for an object that already has one.
    StateActCtrl* kept = block != nullptr ? block->FindCtrl(this) : nullptr;
    if (kept != nullptr)
        SetCtrl(kept);
    else
        manager->RegisterEntity(mapId, this);
    m_registered = true;
    m_mapId = mapId;
    // A repeated set-up skips this, so the component is not added to the listeners twice. Finalize
    // resets m_listening after removing it, which lets a later set-up add it again.
    if (!m_listening) backread->AddListener(this);
    m_listening = true;
    return true;
}

// May run more than once, as Initialize calls it on a refusal and the destructor calls it again:
// each release clears what it released, and m_listening guards the removal. m_ctrl is null
// afterwards, and the methods that use it treat that as no controller.
void MapObjStateActComponent::Finalize() {
    StopSound();
    if (m_listening && backreadChain != nullptr) backreadChain->RemoveListener(this);
    m_listening = false;
    ReleaseLocation();
    ReleaseKeyGuides();
    m_ctrl = nullptr;
}

zk_int32 MapObjStateActComponent::CurrentAnimation() const {
    // The controller owns the notion of the current animation; this component keeps no handle of
    // its own. The speed, progress and running queries below therefore all speak of the animation
    // the controller reports at that moment.
    return m_ctrl != nullptr ? m_ctrl->GetCurrentAnimation() : kNoAnimation;
}

void MapObjStateActComponent::ApplySpeed(zk_float32 speed) {
    // Stored even when there is no player or no current animation to apply it to. GetSpeedOrOne
    // answers 1 in the second case, so the stored value does not show until an animation is
    // current.
    m_speed = speed;
    GameEntity* owner = GetOwner();
    MapMdlAnimationComponent* animation =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    const zk_int32 handle = CurrentAnimation();
    if (animation != nullptr && handle != kNoAnimation)
        animation->SetAnimationSpeed(static_cast<zk_uint32>(handle), speed);
}

void MapObjStateActComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    const zk_int32 handle = CurrentAnimation();
    // An update that finds no current animation drops the fixed speed, so an animation started
    // after it runs under the two limits again.
    if (handle == kNoAnimation) m_flags &= ~kFixedSpeed;
    GameEntity* owner = GetOwner();
    MapMdlAnimationComponent* animation =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    // The row must hold three floats: the upper limit at 0, the lower limit at 4 and the fixed
    // speed at 8. With a shorter row the speed is left as it was last set.
    if (handle != kNoAnimation && animation != nullptr && m_rows.objectRow.Holds(0, 12)) {
        const zk_float32 upper = m_rows.objectRow.F32(0);
        const zk_float32 lower = m_rows.objectRow.F32(4);
        // With limits 0.5 and 1.5 a stored speed of 2 becomes 1.5, one of 0.2 becomes 0.5, and 1
        // stays. The fixed speed is taken as it stands, without the limits.
        zk_float32 speed = m_speed;
        if ((m_flags & kFixedSpeed) != 0)
            speed = m_rows.objectRow.F32(8);
        else
            speed = speed < lower ? lower : speed > upper ? upper : speed;
        // This writes the result back to m_speed, so a limited or fixed speed replaces the one
        // that was asked for. When the fixed flag goes, the limits work on the fixed value, not on
        // the earlier speed.
        ApplySpeed(speed);
    }
    // The location's leave check runs once, on the first update after it was placed.
    if (m_location != nullptr) m_location->Update();
}

void MapObjStateActComponent::OnBackreadActivate(MapBackreadComponent*, zk_int32, zk_uint8 streaming) {
    // A hit group status of 0 becomes 1 once the backread activates; a status that is already
    // there is kept. SetHitGroup relies on this to learn that its request was followed by an
    // activation.
    if ((m_flags & kHitGroupMask) == 0) m_flags |= 1;
    // The action is touched only when streaming is the cause: the deactivation aborts it and the
    // activation resumes it. Other level changes leave it running.
    if (streaming != 0 && m_ctrl != nullptr) m_ctrl->ResumeAction();
}

void MapObjStateActComponent::OnBackreadDeactivate(MapBackreadComponent*, zk_int32, zk_uint8 streaming) {
    if (streaming != 0 && m_ctrl != nullptr) m_ctrl->AbortAction();
}

// ---- The project and its records

const zk_wchar* MapObjStateActComponent::GetProjectName(zk_uint8 kind) {
    // Kinds 1, 28 and 36 share one project. A kind that is not listed, such as 8 or 255, gets the
    // default name and not null, so the result can be passed on without a test.
    switch (kind) {
        case 1:
        case 28:
        case 36:
            return u"o85_0200";
        case 2:
            return u"o85_0300";
        case 3:
            return u"o85_0400";
        case 4:
            return u"o85_0900";
        case 5:
            return u"o85_0800";
        case 6:
            return u"o85_0500";
        case 7:
            return u"o85_1100";
        case 10:
            return u"o85_1900";
        case 11:
            return u"o85_9000";
        case 18:
            return u"o85_0920";
        case 19:
            return u"o85_0640";
        case 20:
            return u"o85_0660";
        case 21:
            return u"o85_0680";
        case 22:
            return u"o85_0600";
        case 23:
            return u"o85_0620";
        case 24:
            return u"o85_1000";
        case 25:
            return u"o85_1010";
        case 26:
            return u"o85_0910";
        case 29:
            return u"o85_0204";
        case 30:
            return u"o85_1800";
        case 31:
            return u"o85_1810";
        case 32:
            return u"o85_0720";
        case 34:
            return u"o85_0120";
        case 39:
            return u"o85_1920";
        default:
            return u"o10_2030";
    }
}

// Each link of the chain may be absent: the map entity, its area, a prefab set of the expected
// type, or the named prefab. All of these end in a null project, which callers test before use.
PrefabLib::PfPrefabProject MapObjStateActComponent::FindBlockProject(const zk_wchar* name) {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    MapAreaCtrl* area = entity != nullptr ? entity->GetArea() : nullptr;
    const MapAreaPrefabSet* prefabs =
        area != nullptr ? dynamic_cast<const MapAreaPrefabSet*>(area->prefabSet) : nullptr;
    const PrefabBinaryData* data = prefabs != nullptr ? prefabs->Find(name) : nullptr;
    return data != nullptr ? data->GetProject() : PrefabLib::PfPrefabProject();
}

PrefabLib::PfPrefabProject MapObjStateActComponent::GetPrefabProject() {
    if (!m_rows.instanceRow.Exists()) return PrefabLib::PfPrefabProject();
    const zk_uint8 kind = m_rows.instanceRow.U8(kKindAt);
    // Kind 34 takes the block's project even when the object is a prefab part. Other kinds prefer
    // the part's own prefab and turn to the block only without a parts component; a part whose
    // prefab is null gets no second try.
    if (kind != 34) {
        GameEntity* owner = GetOwner();
        const PrefabPartsComponent* parts =
            owner != nullptr ? owner->FindComponent<PrefabPartsComponent>() : nullptr;
        if (parts != nullptr) return parts->GetPrefab();
    }
    return FindBlockProject(GetProjectName(kind));
}

// Goes through the records in project order and returns the first whose definition has the state
// number, so of two records with the same number the later one is not reached. A null project
// needs to report 0 records for the null result to come out.
PrefabLib::PfPrefabRecord MapObjStateActComponent::FindStateRecord(const PrefabLib::PfPrefabProject& project,
                                                                   zk_uint8 state) const {
    const zk_uint32 count = project.GetRecordCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        const PrefabLib::PfPrefabRecord record = project.GetRecord(i);
        const PrefabLib::PfPrefabData definition = MapObjStateActComponentDetail::StateDefinition(record);
        if (!definition.IsNull() && definition.ReadU8(0) == state) return record;
    }
    return PrefabLib::PfPrefabRecord();
}

zk_int32 MapObjStateActComponent::GetGroupOfName(const char16_t* name, zk_uint32 length) {
    // A position past the name holds no underscore and no digit: the group is then 0.
    const auto has = [&](zk_uint32 i) { return name != nullptr && i < length; };
    const auto digit = [&](zk_uint32 i) { return has(i) ? static_cast<zk_int32>(name[i]) - u'0' : 0; };
    // The underscore at position 3 is tested first and decides alone. "abc_defg_2" has underscores
    // at 3 and 8 and gives 2; "abc_de" ends before position 8 and gives 0; "abcde_3" has its
    // underscore at 5 and gives 3.
    if (has(3) && name[3] == u'_') return has(8) && name[8] == u'_' ? digit(9) : 0;
    return has(5) && name[5] == u'_' ? digit(6) : 0;
}

zk_int32 MapObjStateActComponent::GetTouchStateOfMode(zk_uint8 mode) {
    // The mode is not the state number: modes 3, 4 and 5 give 4, 5 and 6, and mode 6 gives 3. Mode
    // 7 and above give -1, which PrepareState takes as leave unchanged.
    static const zk_int32 kTouchStates[7] = {0, 1, 2, 4, 5, 6, 3};
    return mode <= 6 ? kTouchStates[mode] : -1;
}

bool MapObjStateActComponent::Evaluate(const PrefabLib::PfPrefabChunk& program, zk_uint32 eventId,
                                       PrefabActionHandler* handler, const zk_float32* position,
                                       zk_float32 parameter, const void* arguments, zk_size_t size) {
    StateActManager* manager = GetManager();
    const PrefabLib::PfEvaluationRegistry* registry =
        manager != nullptr ? manager->GetJudgeRunner().GetRegistry() : nullptr;
    // False covers both a program that cannot be started and one whose run fails; callers that
    // need to know what the program did ask their handler.
    if (registry == nullptr || program.IsNull()) return false;
    // The flow lives for this call only: it goes back with the temporary heap's rewind.
    ZKKR::ZKTemporaryHeap scope;
    PrefabLib::PfEvaluationFlow* flow =
        PrefabLib::CreateEvaluationFlow(program, ZKKR::GetTemporaryAllocator(), registry);
    if (flow == nullptr) return false;
    PrefabEvaluationContext context;
    context.handler = handler;
    context.hasPosition = position != nullptr;
    // The copy takes the full size of the context's field, so the caller's array must be at least
    // that long. Without a position hasPosition is false and the field keeps its default.
    if (position != nullptr) std::memcpy(context.position, position, sizeof context.position);
    context.parameter = parameter;
    // Events without arguments still get a zeroed block: the flow refuses to run without one.
    alignas(4) zk_uint8 empty[32] = {};
    const bool ran = arguments != nullptr
                         ? flow->Evaluate(context, eventId, arguments, static_cast<zk_uint32>(size))
                         : flow->Evaluate(context, eventId, empty, sizeof empty);
    // The flow lies in the temporary heap, so it has to be destroyed before scope ends and the
    // memory is taken back.
    PrefabLib::DestroyEvaluationFlow(flow);
    return ran;
}

// ---- IStateActEntity: graph, actions, judging

zk_int32 MapObjStateActComponent::GetGraphId() {
    const zk_int32 kind = m_rows.instanceRow.U8(kKindAt);
    // Kind 11 with model id 4 gives 411. Without the flag, objects of one kind get the same id
    // whatever their model. The sum stays unambiguous as long as kinds are below 100.
    if ((m_rows.gdRow.U8(kGdGraphFlagsAt) & kGdGraphPerModel) != 0) return kind + 100 * m_rows.modelId;
    return kind;
}

zk_uint8 MapObjStateActComponent::GetInitialState() {
    // Torches take theirs from the torch component; every other object starts in 10.
    GameEntity* owner = GetOwner();
    const MapObjTorchComponent* torch = owner != nullptr ? owner->FindComponent<MapObjTorchComponent>() : nullptr;
    return torch != nullptr ? torch->GetInitialState() : 10;
}

zk_uint8 MapObjPrefabStateActComponent::GetInitialState() {
    GameEntity* owner = GetOwner();
    const PrefabPartsComponent* parts =
        owner != nullptr ? owner->FindComponent<PrefabPartsComponent>() : nullptr;
    // The part carries its own start state. Without the component the answer is 255, the same
    // value GetState gives without a controller.
    return parts != nullptr ? parts->GetStateActState() : 255;
}

bool MapObjStateActComponent::BuildGraph(StateActGraphMaker& maker) {
    using namespace MapObjStateActComponentDetail;
    const PrefabLib::PfPrefabProject project = GetPrefabProject();
    if (project.IsNull() || !project.IsValid()) return false;
    const zk_uint32 count = project.GetRecordCount();
    // The count is an upper bound: records without a definition and those of group -1 add no
    // state.
    if (!maker.Begin(count)) return false;
    // A first record with an unknown sync kind takes the local kind 0.
    zk_uint8 syncKind = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const PrefabLib::PfPrefabRecord record = project.GetRecord(i);
        const PrefabLib::PfPrefabData definition = StateDefinition(record);
        if (definition.IsNull()) continue;
        // A sync kind above 2 means the record takes over the last valid one. Records with 1, 7, 2
        // and 9 get 1, 1, 2 and 2, so record order matters. This stands before the group test, so
        // a record that is then left out still passes its kind on.
        if (definition.ReadU8(3) <= 2) syncKind = definition.ReadU8(3);
        char16_t name[16] = {};
        const zk_uint32 length = RecordName(record, name);
        const zk_int32 group = GetGroupOfName(name, length);
        // The character just before '0' in the code table yields -1. It is the one group value
        // that keeps a record out of the graph; a name without a group gives 0 and stays in.
        if (group == -1) continue;
        // Byte 2 of the definition is passed before byte 1. Both are plain bools, so a swap would
        // compile and silently exchange the two meanings.
        if (!maker.AddState(definition.ReadU8(0), static_cast<zk_uint8>(group), syncKind,
                            definition.ReadU32(4), definition.ReadU32(8), definition.ReadU32(12),
                            definition.ReadU8(2) != 0, definition.ReadU8(1) != 0))
            return false;
    }
    // A graph without states gets the default state when it is finished.
    return true;
}

bool MapObjStateActComponent::BuildAction(zk_uint8 state, StateActActionMaker& maker) {
    const PrefabLib::PfPrefabProject project = GetPrefabProject();
    const PrefabLib::PfPrefabRecord record = FindStateRecord(project, state);
    if (record.IsNull()) return false;
    PrefabStateActObjectRows rows;
    rows.gdRow = m_rows.gdRow.data;
    rows.gdRowSize = m_rows.gdRow.size;
    rows.instanceRow = m_rows.instanceRow.data;
    rows.instanceRowSize = m_rows.instanceRow.size;
    // The program drives the maker through this handler: running the action event makes the
    // handler receive the record's actions and build from them. The rows give it bare pointers
    // into this component's data, which must stay in place meanwhile.
    PrefabStateActActionMaker handler(&maker, rows);
    Evaluate(record.FindAttribute(kStateAttribute).GetProgramChunk(), kActionEvent, &handler, nullptr, 1.0f,
             nullptr, 0);
    // The result of Evaluate is not asked. What counts is whether the handler started an action,
    // so a program that runs through without starting one gives false, like a missing record.
    return handler.IsStarted();
}

bool MapObjStateActComponent::Judge(zk_uint8 state, const StateActJudgeStatus& status, zk_uint8* next) {
    const PrefabLib::PfPrefabProject project = GetPrefabProject();
    const PrefabLib::PfPrefabRecord record = FindStateRecord(project, state);
    StateActManager* manager = GetManager();
    if (record.IsNull() || manager == nullptr) return false;
    MapObjStateActComponentDetail::JudgeHandler handler(project);
    manager->GetJudgeRunner().RunJudge(record.FindAttribute(kStateAttribute).GetProgramChunk(), status,
                                       &handler);
    // False means the program gave no answer, and next is left as it was. True with 255 means it
    // did answer, but with a record that holds no state definition.
    if (!handler.decided) return false;
    if (next != nullptr) *next = handler.next;
    return true;
}

void MapObjStateActComponent::PrepareState(zk_uint8 state) {
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(GetOwner());
    if (reaction == nullptr) return;
    const PrefabLib::PfPrefabRecord record = FindStateRecord(GetPrefabProject(), state);
    const PrefabLib::PfPrefabAttribute touch =
        record.IsNull() ? PrefabLib::PfPrefabAttribute() : record.FindAttribute(kTouchAttribute);
    const PrefabLib::PfPrefabData data = touch.IsNull() ? PrefabLib::PfPrefabData() : touch.GetData();
    // Two bytes are needed: the touch mode, then the movable byte. A state without the attribute
    // leaves both the touch state and the movability as the previous state set them.
    if (data.size < 2) return;
    // Touch modes above 6 name no touch state: the state keeps the one it had.
    const zk_int32 touchState = GetTouchStateOfMode(data.ReadU8(0));
    if (touchState >= 0) reaction->SetTouchState(touchState);
    // Only the value 1 acts. Other values do not make the object immovable again, so movability
    // gained in one state lasts into the next.
    if (data.ReadU8(1) == 1) reaction->SetMovable();
}

// Answers whether the graph or the program of the state being left can lead to the other state; it
// changes nothing. Both states must have a record, even for the marked case below, which needs no
// program.
bool MapObjStateActComponent::CanTransit(zk_uint8 from, zk_uint8 to) {
    const PrefabLib::PfPrefabProject project = GetPrefabProject();
    const PrefabLib::PfPrefabRecord fromRecord = FindStateRecord(project, from);
    const PrefabLib::PfPrefabRecord toRecord = FindStateRecord(project, to);
    if (fromRecord.IsNull() || toRecord.IsNull()) return false;
    const StateActGraph* graph = m_ctrl != nullptr ? m_ctrl->GetGraph() : nullptr;
    const StateActState* fromState = graph != nullptr ? graph->FindState(from) : nullptr;
    const StateActState* toState = graph != nullptr ? graph->FindState(to) : nullptr;
    // A step from an unmarked state to a marked one is allowed without looking at the program. The
    // mark is the one IsInBrokenState asks for, so an object can go from whole to broken from any
    // unmarked state.
    if (fromState != nullptr && toState != nullptr && !fromState->IsMarked() && toState->IsMarked())
        return true;
    StateActManager* manager = GetManager();
    const PrefabLib::PfEvaluationRegistry* registry =
        manager != nullptr ? manager->GetJudgeRunner().GetRegistry() : nullptr;
    const PrefabLib::PfPrefabChunk program = fromRecord.FindAttribute(kStateAttribute).GetProgramChunk();
    if (registry == nullptr || program.IsNull()) return false;
    ZKKR::ZKTemporaryHeap scope;
    PrefabLib::PfEvaluationFlow* flow =
        PrefabLib::CreateEvaluationFlow(program, ZKKR::GetTemporaryAllocator(), registry);
    if (flow == nullptr) return false;
    bool found = false;
    {
        // The judge program is searched, not run: its actions for the judge event are collected
        // and compared with the target. The inner block ends the list's life before the flow is
        // destroyed and the temporary heap takes its memory back.
        PrefabLib::PfActionItemList items(ZKKR::GetTemporaryAllocator());
        flow->CollectActions(kJudgeEvent, items);
        for (zk_size_t i = 0; i < items.size() && !found; ++i) {
            const PrefabLib::PfPrefabData data = items[i].GetData();
            // The item names its target by record id, as in JudgeHandler, so it is compared with
            // the record's id and not with the state number. The size test comes before the read.
            found =
                items[i].GetId() == kJudgeCategory && data.size >= 4 && data.ReadU32(0) == toRecord.GetId();
        }
    }
    PrefabLib::DestroyEvaluationFlow(flow);
    return found;
}

bool MapObjStateActComponent::IsReady() {
    const MapEntity* entity = MapEntity::CastFrom(GetOwner());
    return entity != nullptr && entity->IsLevelAvailable(-1);
}

bool MapObjStateActComponent::SetHitGroup(zk_uint8 group) {
    MapBackreadComponent* backread = FindBackread();
    if (backread == nullptr) {
        // Without a backread no activation will follow, so the status is set to 1 at once; leaving
        // it at 0 would make the change look pending for good.
        m_flags = (m_flags & ~kHitGroupMask) | 1;
        return false;
    }
    // The status goes to 0 before the variant is asked for, and OnBackreadActivate turns it to 1.
    // In the other order, an activation during the call would have its status wiped.
    m_flags &= ~kHitGroupMask;
    backread->SetWantedVariant(group);
    return true;
}

void MapObjStateActComponent::GetHitGroupStatus(zk_uint32* out) {
    if (out != nullptr) *out = m_flags & kHitGroupMask;
}

// ---- IStateActEntity: what actions do to the object

bool MapObjStateActComponent::GetAnimationLength(zk_int32 animation, zk_float32* seconds) {
    GameEntity* owner = GetOwner();
    const MapMdlAnimationComponent* player =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    const zk_float32 length = player != nullptr ? player->GetAnimationLength(animation) : 0.0f;
    // A length of 0 stands for a missing player as well as for an animation without length. The
    // caller's variable is not written in either case.
    if (length == 0.0f) return false;
    if (seconds != nullptr) *seconds = length;
    return true;
}

zk_int32 MapObjStateActComponent::PlayAnimation(zk_int32 animation, bool loop, zk_float32 startRatio,
                                                zk_float32 playValue, zk_int32 animationSlot) {
    (void)animationSlot;
    GameEntity* owner = GetOwner();
    MapMdlAnimationComponent* player =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    const MapObjPhysicsComponent* physics =
        owner != nullptr ? owner->FindComponent<MapObjPhysicsComponent>() : nullptr;
    if (player == nullptr) return kNoAnimation;
    // While the body is dynamic or debris the simulation places the object, so the animation is
    // refused. The caller gets kNoAnimation, the same answer as without a player.
    if (physics != nullptr && (physics->GetMotionType() == MapObjPhysicsComponent::kDynamic ||
                               physics->GetMotionType() == MapObjPhysicsComponent::kDebris))
        return kNoAnimation;
    const zk_uint32 handle = player->PlayAnimation(animation, loop, startRatio, playValue);
    // Cleared only once a new animation has started; a refused start above leaves the mark of the
    // last StopAnimation in place.
    m_flags &= ~kAnimationMarked;
    // A start ratio of exactly 1 shows a non-looping animation as a still pose, held where it
    // starts. Any other ratio, even 0.999, lets it run at the row's upper speed, which also
    // replaces the speed left over from the previous animation.
    if (startRatio != 1.0f) {
        if (m_rows.objectRow.Holds(0, 4)) {
            m_speed = m_rows.objectRow.F32(0);
            player->SetAnimationSpeed(handle, m_speed);
        }
    } else if (!loop) {
        MapObjStateActComponentDetail::Hold(*player, handle);
    }
    return static_cast<zk_int32>(handle);
}

void MapObjStateActComponent::StopAnimation(zk_int32 handle) {
    GameEntity* owner = GetOwner();
    MapMdlAnimationComponent* player =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    if (player != nullptr) player->StopAnimation(static_cast<zk_uint32>(handle));
    // Marked even when there is no player, so a stop that was asked for shows in
    // GetAnimationStatus all the same.
    m_flags |= kAnimationMarked;
}

void MapObjStateActComponent::GetAnimationStatus(StateActAnimationStatus* out, zk_int32 handle) {
    if (out == nullptr) return;
    *out = StateActAnimationStatus();
    GameEntity* owner = GetOwner();
    const MapMdlAnimationComponent* player =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    out->stopped = (m_flags & kAnimationMarked) != 0;
    // stopped is filled in before this return, so it is valid for a finished or missing animation
    // too. Only an animation still running clears finished and gets its length, time and rate.
    if (player == nullptr || player->IsAnimationFinished(static_cast<zk_uint32>(handle))) return;
    out->finished = false;
    player->GetAnimationTimes(static_cast<zk_uint32>(handle), &out->length, &out->time, &out->rate);
}

void MapObjStateActComponent::ResetPose(zk_int32 mode, zk_int32 value) {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    if (entity == nullptr) return;
    // Mode 0 moves the object back to its layout placement and then resets the model's pose. Mode
    // 1 leaves the object where it stands and freezes the given animation at its start. Other
    // modes do nothing.
    if (mode == 0) {
        Matrix44 placement;
        entity->GetLayoutMatrix(&placement);
        entity->SetMatrix(placement);
        if (MapModelComponent* model = entity->FindComponent<MapModelComponent>()) model->ResetModelPose();
    } else if (mode == 1) {
        if (MapMdlAnimationComponent* player = entity->FindComponent<MapMdlAnimationComponent>()) {
            // The player is called directly, so the motion type is not tested and m_speed and the
            // animation mark stay as they are. The handle is not kept, and this animation does not
            // become the controller's current one here.
            MapObjStateActComponentDetail::Hold(*player, player->PlayAnimation(value, false, 0.0f, 0.0f));
        }
    }
}

void MapObjStateActComponent::StartEffect(zk_int16 id, zk_int32 firstDummyPolygon,
                                          zk_int32 secondDummyPolygon, zk_int32 targetKind, bool bit1,
                                          zk_int32 thirdValue, zk_int32 startVariant, zk_float32 startValue,
                                          zk_int32) {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    MapSfxSlotComponent* sfx = entity != nullptr ? entity->FindComponent<MapSfxSlotComponent>() : nullptr;
    if (sfx == nullptr) return;
    MapObjEffectOwner owner;
    owner.modelId = m_rows.modelId;
    entity->GetMapId(&owner.mapId);
    owner.instanceFlags = m_rows.instanceRow.U8(kEffectFlagsAt);
    // The dummy polygons, target kind and variants are resolved together with the owner's model
    // id, map id and flag byte. The slot id, the follow bit and the start value skip this step and
    // go straight to the start call.
    const MapObjEffectStart start = ResolveMapObjEffectStart(owner, firstDummyPolygon, secondDummyPolygon,
                                                             targetKind, thirdValue, startVariant);
    // The record's bit 1 lets the effect follow the object; without it the effect stays where it
    // was made.
    StartMapObjEffect(sfx->GetSlots(), id, start, bit1, startValue);
}

void MapObjStateActComponent::StopEffect(zk_int16 id, zk_int32 stopMode, zk_float32 stopValue) {
    GameEntity* owner = GetOwner();
    MapSfxSlotComponent* sfx = owner != nullptr ? owner->FindComponent<MapSfxSlotComponent>() : nullptr;
    // The effect is found by id among this object's own slots, so id must be the one StartEffect
    // was given.
    if (sfx != nullptr) StopMapObjEffect(sfx->GetSlots(), id, stopMode, stopValue);
}

void MapObjStateActComponent::SetColourChannels(zk_float32 c0, zk_float32 c1, zk_float32 c2, zk_float32 c3) {
    GameEntity* owner = GetOwner();
    MapModelComponent* model = owner != nullptr ? owner->FindComponent<MapModelComponent>() : nullptr;
    if (model == nullptr) return;
    const zk_float32 values[4] = {c0, c1, c2, c3};
    zk_uint8 alphas[4] = {};
    // The clamp keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 gives 128, and
    // 1 gives 255.5, which is cut to 255.
    for (zk_int32 i = 0; i < 4; ++i)
        alphas[i] = static_cast<zk_uint8>(MapObjStateActComponentDetail::Clamp01(values[i]) * 255.0f + 0.5f);
    model->SetChannelAlphas(alphas);
}

void MapObjStateActComponent::SetOpacity(zk_float32 value) {
    GameEntity* owner = GetOwner();
    MapModelComponent* model = owner != nullptr ? owner->FindComponent<MapModelComponent>() : nullptr;
    if (model == nullptr) return;
    const zk_float32 opacity = MapObjStateActComponentDetail::Clamp01(value);
    model->SetOpacity(opacity);
    // An opacity of 0 also switches the model off; any value above 0 switches it on again.
    // Negative values and NaN have become 0 by now, so they hide the model too.
    model->SetVisible(opacity > 0.0f);
}

void MapObjStateActComponent::SetProtected(bool on) {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(GetOwner()))
        reaction->SetBreakProtected(on);
}

void MapObjStateActComponent::ApplyPush(zk_float32 strength, zk_float32 x, zk_float32 y, zk_float32 z,
                                        zk_int32 pointMode) {
    MapEntity* entity = MapEntity::CastFrom(GetOwner());
    MapObjReactionComponent* reaction = GetMapObjReactionComponent(GetOwner());
    MapObjPhysicsComponent* physics =
        entity != nullptr ? entity->FindComponent<MapObjPhysicsComponent>() : nullptr;
    if (reaction == nullptr || physics == nullptr || physics->GetBody() == nullptr) return;
    const Matrix44& world = entity->GetMatrix();
    // Row 3 is the object's position. It remains the push point, with the strength unchanged, when
    // a push at the hit is asked of an object without a break control.
    Vector4 point = world.row[3];
    if (pointMode == kPushAtHit) {
        // A breakable object is pushed where it was last hit, by the hit's scale; a hit without a
        // position gives no point to push from.
        if (const AbstractMapObjBreakCtrl* breakCtrl = reaction->GetBreakCtrl()) {
            if (!breakCtrl->GetLastHitPosition(&point)) return;
            // A strength of 2 with an event scale of 1.5 pushes with 3. The offset x, y, z plays
            // no part in this mode.
            strength *= breakCtrl->eventScale;
        }
    } else if (pointMode == kPushAtOffset) {
        // The offset is given along the object's own axes, which are rows 0 to 2, and row 3 adds
        // the position. For an unrotated, unscaled object at (10, 0, 5) the offset (1, 2, 0) gives
        // the point (11, 2, 5).
        const Vector4* r = world.row;
        point = Vector4{x * r[0].x + y * r[1].x + z * r[2].x + r[3].x,
                        x * r[0].y + y * r[1].y + z * r[2].y + r[3].y,
                        x * r[0].z + y * r[1].z + z * r[2].z + r[3].z, 1.0f};
    } else {
        return;
    }
    physics->GetBody()->ApplyRadialImpulse(point, strength);
}

void MapObjStateActComponent::FireBullet(zk_int32 first, zk_int32 second) {
    GameEntity* owner = GetOwner();
    if (MapBulletSlotComponent* slot =
            owner != nullptr ? owner->FindComponent<MapBulletSlotComponent>() : nullptr)
        slot->Fire(first, second, 0);
}

void MapObjStateActComponent::StopBullet() {
    GameEntity* owner = GetOwner();
    if (MapBulletSlotComponent* slot =
            owner != nullptr ? owner->FindComponent<MapBulletSlotComponent>() : nullptr)
        slot->ClearAll();
}

void MapObjStateActComponent::PlaySound(bool keep, zk_int32 positionKind, zk_int32 soundId,
                                        zk_int32 dummyPolygon) {
    GameEntity* owner = GetOwner();
    MapSoundComponent* sound = owner != nullptr ? owner->FindComponent<MapSoundComponent>() : nullptr;
    if (sound == nullptr) return;
    // The object's origin and its model's box centre are the slots' two pseudo dummy polygons.
    zk_int32 at = 0;
    // An unknown position kind returns before the kept sound is stopped, so such a call leaves the
    // old sound playing.
    if (positionKind == kSoundAtOrigin)
        at = MapSfxSlotCtrl::kObjectMatrix;
    else if (positionKind == kSoundAtModelCentre)
        at = MapSfxSlotCtrl::kModelCentre;
    else if (positionKind == kSoundAtDummyPolygon)
        at = dummyPolygon;
    else
        return;
    // One sound is kept: a new kept sound stops the last, whose handle would otherwise be lost.
    if (keep) StopSound();
    const zk_uint32 played = GetMapTimeActServices()->PlaySound(sound, kObjectSoundKind, soundId, at, 0, -1);
    // The handle of a sound that is not kept is dropped, so StopSound cannot end it; it has to end
    // by itself.
    if (keep) m_keptSound = played;
}

void MapObjStateActComponent::StopSound() {
    // Handle 0 stands for no kept sound, which makes repeated calls harmless, as when Finalize
    // runs twice.
    if (m_keptSound == 0) return;
    GameEntity* owner = GetOwner();
    // The service is called even when the owner or its sound component is missing, and the handle
    // is cleared either way.
    GetMapTimeActServices()->StopSound(owner != nullptr ? owner->FindComponent<MapSoundComponent>() : nullptr,
                                       m_keptSound);
    m_keptSound = 0;
}

void MapObjStateActComponent::TouchObject() {
    if (MapObjReactionComponent* reaction = GetMapObjReactionComponent(GetOwner())) reaction->Touch();
}

void MapObjStateActComponent::CreateLocation(const Vector4& position, zk_float32 angle, zk_int32 triggerMode,
                                             zk_uint8 state, zk_int32 shape, const zk_float32 (&sizes)[3]) {
    // The old location goes first, before it is known whether a new one can be made, so an object
    // has at most one. Afterwards m_location may be null, which Update tests.
    ReleaseLocation();
    MapStateActLocationRequest request;
    request.position = position;
    request.angle = angle;
    request.triggerMode = triggerMode;
    request.state = state;
    request.shape = shape;
    for (zk_int32 i = 0; i < 3; ++i) request.sizes[i] = sizes[i];
    StateActManager* manager = GetManager();
    ZKKR::ZKAllocator* allocator = manager != nullptr ? manager->GetAllocator() : nullptr;
    if (allocator == nullptr) return;
    m_location = CreateMapStateActLocation(allocator, MapEntity::CastFrom(GetOwner()), request);
}

void MapObjStateActComponent::ReleaseLocation() {
    if (m_location == nullptr) return;
    StateActManager* manager = GetManager();
    // The location came from the manager's allocator in CreateLocation and has to go back to the
    // same one.
    DestroyMapStateActLocation(m_location, manager != nullptr ? manager->GetAllocator() : nullptr);
    m_location = nullptr;
}

void MapObjStateActComponent::CreateKeyGuide(zk_int32 id, zk_int32 value) {
    // There are two slots and the first free one is taken. A third request while both are in use
    // is dropped; it does not replace an older guide.
    const zk_int32 slot = m_keyGuides[0] == nullptr ? 0 : m_keyGuides[1] == nullptr ? 1 : -1;
    StateActManager* manager = GetManager();
    ZKKR::ZKAllocator* allocator = manager != nullptr ? manager->GetAllocator() : nullptr;
    if (slot < 0 || allocator == nullptr) return;
    const EventKeyGuideRequest request = MakeKeyGuideRequest(id, value);
    EventKeyGuideCtrl* guide = new (allocator) EventKeyGuideCtrl(allocator);
    if (guide == nullptr) return;
    // The guide is not in a slot yet, so ReleaseKeyGuide would not find it; a failed set-up or
    // placement has to delete it here. Place runs only after Setup succeeded.
    if (!guide->Setup(request) || !guide->Place(GetOwner())) {
        ZKKR::DeleteObject(guide, allocator);
        return;
    }
    m_keyGuides[slot] = guide;
    m_ownsKeyGuide[slot] = true;
    // Kept so that ReleaseKeyGuide can delete the guide without asking the manager again.
    m_keyGuideAllocator = allocator;
    // SetUserFlag reaches only the guides that exist when it is called, so one made while the flag
    // is on has to start hidden.
    if (m_ctrl != nullptr && m_ctrl->GetUserFlag()) guide->SetHidden(true);
}

EventKeyGuideRequest MapObjStateActComponent::MakeKeyGuideRequest(zk_int32 id, zk_int32 value) const {
    EventKeyGuideRequest request;
    request.rowId = id;
    request.actionId = value;
    // The display bytes are parameter bytes, not the options' own layout: bit 0 (the host's
    // character online) is always set and each byte's bits follow it.
    request.options = KeyGuideOptions::FromParamBytes(m_rows.instanceRow.U8(kKeyGuideBytesAt),
                                                      m_rows.instanceRow.U8(kKeyGuideBytesAt + 1),
                                                      m_rows.instanceRow.U8(kKeyGuideBytesAt + 2));
    return request;
}

void MapObjStateActComponent::ReleaseKeyGuide(zk_int32 index) {
    // index must be 0 or 1. A guide that is not owned is only forgotten, not deleted; the slot is
    // free afterwards in both cases.
    if (m_keyGuides[index] != nullptr && m_ownsKeyGuide[index])
        ZKKR::DeleteObject(m_keyGuides[index], m_keyGuideAllocator);
    m_keyGuides[index] = nullptr;
    m_ownsKeyGuide[index] = false;
}

void MapObjStateActComponent::ReleaseKeyGuides() {
    ReleaseKeyGuide(0);
    ReleaseKeyGuide(1);
}

bool MapObjStateActComponent::IsOperatorValid(const ChrHandle& character) {
    // The character type table decides: an active character of a player-like type.
    return character.GetActiveCharacter() != nullptr;
}

bool MapObjStateActComponent::IsSynchronised() {
    const zk_uint8 kind = m_rows.instanceRow.U8(kKindAt);
    // These are the three kinds that share a project in GetProjectName, plus kind 29, which has
    // its own.
    return kind == 1 || kind == 28 || kind == 29 || kind == 36;
}

// ---- What other parts of the game call

zk_uint8 MapObjStateActComponent::GetState() const {
    return m_ctrl != nullptr ? m_ctrl->GetState() : 255;
}
zk_uint8 MapObjStateActComponent::GetSignal() const {
    return m_ctrl != nullptr ? m_ctrl->GetSignal() : 255;
}

void MapObjStateActComponent::Resync() {
    // Between Finalize and the next set-up there is no controller, and this call, like the setters
    // below, is then lost rather than kept for later.
    if (m_ctrl != nullptr) m_ctrl->Resync();
}

void MapObjStateActComponent::SetRemoteLocked(bool locked) {
    if (m_ctrl != nullptr) m_ctrl->SetRemoteLocked(locked);
}

void MapObjStateActComponent::SetUserFlag(bool on) {
    if (m_ctrl != nullptr) m_ctrl->SetUserFlag(on);
    // The existing guides follow the flag even when there is no controller to store it in.
    for (EventKeyGuideCtrl* guide : m_keyGuides)
        if (guide != nullptr) guide->SetHidden(on);
}

void MapObjStateActComponent::RunPrefabEvent(zk_int32 eventId, const void* arguments, zk_size_t size) {
    const PrefabLib::PfPrefabProject project = GetPrefabProject();
    // Events go to node 0 alone, so a project without nodes has nothing to run even when it has
    // state records.
    if (project.IsNull() || project.GetNodeCount() == 0) return;
    const PrefabLib::PfPrefabNode node = project.GetNode(0);
    const zk_uint32 count = node.GetAttributeCount();
    // Each attribute of the node that has a program gets the event, in attribute order and with a
    // handler of its own. The results are not looked at, so one program that fails does not keep
    // the later ones from running.
    for (zk_uint32 i = 0; i < count; ++i) {
        const PrefabLib::PfPrefabAttribute attribute = node.GetAttribute(i);
        if (!attribute.HasChunk(PrefabLib::PfPrefabChunk::kProgram)) continue;
        EntityPrefabActionHandler handler(GetOwner());
        Evaluate(attribute.GetProgramChunk(), static_cast<zk_uint32>(eventId), &handler, nullptr, 1.0f,
                 arguments, size);
    }
}

void MapObjStateActComponent::RunPrefabEventAt(const Vector4& position, zk_float32 parameter,
                                               const void* arguments, zk_size_t size) {
    const PrefabLib::PfPrefabProject project = GetPrefabProject();
    if (project.IsNull() || project.GetNodeCount() == 0) return;
    const PrefabLib::PfPrefabNode node = project.GetNode(0);
    const zk_float32 at[3] = {position.x, position.y, position.z};
    const zk_uint32 count = node.GetAttributeCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        const PrefabLib::PfPrefabAttribute attribute = node.GetAttribute(i);
        if (!attribute.HasChunk(PrefabLib::PfPrefabChunk::kProgram)) continue;
        EntityPrefabActionHandler handler(GetOwner());
        // The event is fixed here, and the caller supplies the position and the parameter instead;
        // RunPrefabEvent passes no position and a parameter of 1.
        Evaluate(attribute.GetProgramChunk(), kPositionEvent, &handler, at, parameter, arguments, size);
    }
}

void MapObjStateActComponent::RequestStateOfRecord(zk_uint32 recordId) {
    const PrefabLib::PfPrefabProject project = GetPrefabProject();
    const zk_uint32 count = project.GetRecordCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        const PrefabLib::PfPrefabRecord record = project.GetRecord(i);
        if (record.GetId() != recordId) continue;
        const PrefabLib::PfPrefabData definition = MapObjStateActComponentDetail::StateDefinition(record);
        // The search goes on past a record that has the id but no state definition; a return here
        // would hide a later record with the same id that has one.
        if (definition.IsNull()) continue;
        // The definition's state number is what the controller understands, so the record id ends
        // here. Without a controller the request is dropped.
        if (m_ctrl != nullptr) m_ctrl->RequestState(definition.ReadU8(0));
        return;
    }
}

zk_int32 MapObjStateActComponent::GetCurrentAnimationMarked() {
    const zk_int32 handle = CurrentAnimation();
    // Asking changes the object: the current animation is marked as if it had been stopped, and
    // GetAnimationStatus reports it so until the next PlayAnimation clears the mark.
    if (handle != kNoAnimation) m_flags |= kAnimationMarked;
    return handle;
}

zk_float32 MapObjStateActComponent::GetSpeedOrOne() const {
    return CurrentAnimation() == kNoAnimation ? 1.0f : m_speed;
}

bool MapObjStateActComponent::IsAnimationUnmarkedOrNone() const {
    return CurrentAnimation() == kNoAnimation || IsAnimationUnmarked();
}

bool MapObjStateActComponent::IsAnimationRunning() const {
    const zk_int32 handle = CurrentAnimation();
    GameEntity* owner = GetOwner();
    const MapMdlAnimationComponent* player =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    return handle != kNoAnimation && player != nullptr &&
           !player->IsAnimationFinished(static_cast<zk_uint32>(handle));
}

zk_float32 MapObjStateActComponent::GetAnimationProgress() const {
    const zk_int32 handle = CurrentAnimation();
    GameEntity* owner = GetOwner();
    const MapMdlAnimationComponent* player =
        owner != nullptr ? owner->FindComponent<MapMdlAnimationComponent>() : nullptr;
    // No animation counts as one that has run to its end, so a caller waiting for 1 does not wait
    // for good.
    if (handle == kNoAnimation || player == nullptr) return 1.0f;
    zk_float32 length = 0.0f;
    zk_float32 time = 0.0f;
    zk_float32 speed = 0.0f;
    player->GetAnimationTimes(static_cast<zk_uint32>(handle), &length, &time, &speed);
    // A time of 1.5 in a length of 6 gives 0.25. A length of 0 gives 1 and avoids the division.
    return length > 0.0f ? time / length : 1.0f;
}

void MapObjStateActComponent::SetSpeedFromTime(bool reverse, zk_float32 fromTime, zk_float32 toTime) {
    if (!IsAnimationRunning() || !m_rows.objectRow.Holds(0, 8)) return;
    const zk_float32 s0 = m_rows.objectRow.F32(0);
    const zk_float32 s1 = m_rows.objectRow.F32(4);
    GameEntity* owner = GetOwner();
    // Neither the owner nor the player is tested: IsAnimationRunning above was true, which needs
    // both.
    const MapMdlAnimationComponent* player = owner->FindComponent<MapMdlAnimationComponent>();
    const zk_float32 time = player->GetAnimationTime(static_cast<zk_uint32>(CurrentAnimation()));
    // Forward, the speed goes from the lower limit at offset 4 to the upper one at offset 0;
    // reverse exchanges the two ends.
    const zk_float32 before = reverse ? s0 : s1;
    const zk_float32 after = reverse ? s1 : s0;
    // With limits 2 and 1, forward, between times 3 and 5: time 2 gives 1, time 4 gives 1 + 1 * 1
    // / 2 = 1.5, and time 5 or later gives 2. When toTime is not above fromTime there is no slope,
    // and the speed jumps at fromTime.
    zk_float32 speed = after;
    if (time < fromTime)
        speed = before;
    else if (time < toTime && toTime > fromTime)
        speed = before + (after - before) * (time - fromTime) / (toTime - fromTime);
    // This lasts until the next Update, which replaces it with the fixed speed if that flag is
    // set.
    ApplySpeed(speed);
}

void MapObjStateActComponent::SetSpeedFromFlag(bool flag) {
    if (!IsAnimationRunning() || !m_rows.objectRow.Holds(0, 8)) return;
    // True picks the lower limit and false the upper one.
    ApplySpeed(flag ? m_rows.objectRow.F32(4) : m_rows.objectRow.F32(0));
}

bool MapObjStateActComponent::GetSpeedLimits(zk_float32* upper, zk_float32* lower, zk_float32* fixed) const {
    // The values come from this component's own row, yet an owner without the gimmick component
    // gets false. On false none of the outputs is written; on true each may be null.
    if (GetMapObjGimmickComponent(GetOwner()) == nullptr || !m_rows.objectRow.Holds(0, 12)) return false;
    if (upper != nullptr) *upper = m_rows.objectRow.F32(0);
    if (lower != nullptr) *lower = m_rows.objectRow.F32(4);
    if (fixed != nullptr) *fixed = m_rows.objectRow.F32(8);
    return true;
}

bool MapObjStateActComponent::IsInBrokenState() const {
    return m_ctrl != nullptr && m_ctrl->IsStateMarked();
}

void MapObjStateActComponent::ForceState(zk_uint8 state) {
    // The state is not compared with the graph here, unlike in RequestEnterState, so the caller
    // must pass a state the object has.
    if (m_ctrl != nullptr) m_ctrl->ChangeState(state);
}

void MapObjStateActComponent::NoticeState(zk_uint8 state) {
    // Only the manager is told of the change; this call does not move the object's own controller.
    if (StateActManager* manager = GetManager()) manager->RecordChange(this, state);
}

bool MapObjStateActComponent::RequestEnterState(zk_int32 state) {
    const StateActGraph* graph = m_ctrl != nullptr ? m_ctrl->GetGraph() : nullptr;
    // The range test has to come before the cast: 266 would be cut to 10 and could find a state
    // nobody asked for. A null graph also gives false, so m_ctrl is known to be set below.
    if (state < 0 || state > 255 || graph == nullptr ||
        graph->FindState(static_cast<zk_uint8>(state)) == nullptr)
        return false;
    m_ctrl->RequestState(static_cast<zk_uint8>(state));
    return true;
}

bool MapObjStateActComponent::AcceptsActor(const GameEntity* actor) {
    ChrHandle handle;
    // The handle is built from a non-const pointer, hence the cast; it lives only for this check.
    handle.FromEntityHandle(GameEntityHandle::FromEntity(const_cast<GameEntity*>(actor)));
    return IsOperatorValid(handle);
}

bool MapObjStateActComponent::IsBlockedFor(const GameEntity* player) {
    // The player is tested for null and nothing else, so the remote lock blocks all players alike.
    return m_ctrl != nullptr && m_ctrl->IsRemoteLocked() && player != nullptr;
}

void MapObjStateActComponent::OnActorNotice(GameEntity* actor) {
    if (m_ctrl == nullptr || actor == nullptr) return;
    ChrHandle handle;
    handle.FromEntityHandle(GameEntityHandle::FromEntity(actor));
    // The actor reaches the controller as a character handle. The test AcceptsActor makes is not
    // repeated on this path.
    m_ctrl->Operate(handle);
}
