// A recording MapObjDoorServices for the door and fog-gate tests: answers come from public
// fields, and every call that changes something is kept. Installed for its lifetime. Beside it a
// map object on which a door or a gate can be set up.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorServices.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"

// Keep one instance alive at a time: the destructor installs null whatever is in the slot, so a
// second fake going out of scope would also uninstall the first. The entity arguments are ignored
// throughout, so one set of answers serves every map object in a test.
class MapObjDoorServicesFake : public MapObjDoorServices {
public:
    // One entry for each SetNaviNodeBits call. The number of nodes is kept, but not their ids.
    struct NodeChange {
        zk_uint32 bits;
        bool on;
        zk_int32 count;
    };
    struct Guide {
        EventKeyGuideCtrl* guide;
        EventKeyGuideRequest request;
    };
    struct Sfx {
        zk_int32 slot;
        zk_int32 effectId;
    };
    // Used for sounds and for effects; effects are stored with kind 0. The position is the
    // translation row of the matrix passed in, and the rotation is dropped.
    struct Cue {
        zk_int32 kind;
        zk_int32 id;
        Vector4 at;
    };
    // Used for sent packets and for event results. For a result, type holds the kind cut to 8
    // bits, so a kind of 256 would be recorded as 0.
    struct Packet {
        zk_uint8 type;
        zk_uint32 handle;
    };

    MapObjDoorServicesFake() { MapObjDoorServiceSlot::Install(this); }
    ~MapObjDoorServicesFake() override { MapObjDoorServiceSlot::Install(nullptr); }

    bool IsInGame() override { return inGame; }
    bool HasEventManager() override { return eventManager; }
    bool HasEffectSystem() override { return effectSystem; }
    zk_uint8 GetStateActState(MapEntity*) override { return state; }
    // Records the request but leaves the state field alone. After a request for 30 from state 10,
    // GetStateActState still answers 10 until the test sets state itself.
    void SetStateActState(MapEntity*, zk_uint8 s) override { stateRequests.push_back(s); }
    void SetStateActUserFlag(MapEntity*, bool on) override { userFlags.push_back(on); }
    zk_int32 GetGimmickState(MapEntity*) override { return gimmickState; }
    bool IsLevelAvailable(MapEntity*) override { return levelAvailable; }
    // An id missing from targetPoints still gets the object matrix written to out, but the call
    // succeeds only for -1. For example, 190 without an entry returns false with out overwritten.
    // An entry for -1 takes precedence over the object matrix.
    bool GetTargetPoint(MapEntity*, zk_int32 id, Matrix44* out) override {
        const auto found = targetPoints.find(id);
        if (found != targetPoints.end()) {
            *out = found->second;
            return true;
        }
        *out = objectMatrix;
        return id == -1;
    }
    Vector4 GetObjectPosition(MapEntity*) override { return objectMatrix.row[3]; }
    bool GetModelBounds(MapEntity*, Vector4* minimum, Vector4* maximum, Matrix44* world) override {
        // The outputs are left untouched when there are no bounds, so a caller must check the
        // result before reading them.
        if (!hasBounds) return false;
        *minimum = boundsMin;
        *maximum = boundsMax;
        *world = objectMatrix;
        return true;
    }
    // Acquiring again as the present owner succeeds, so repeated calls by one actor are harmless.
    // Refused attempts are counted too. A null actor on a free object gets true and leaves it
    // free.
    bool TryAcquire(MapEntity*, CharacterCtrl* actor) override {
        ++acquireCalls;
        if (owner != nullptr && owner != actor) return false;
        owner = actor;
        return true;
    }
    // A release by someone other than the owner is counted but does not free the object, so
    // releaseCalls alone does not show that ownership ended; check owner as well.
    void Release(MapEntity*, CharacterCtrl* actor) override {
        ++releaseCalls;
        if (owner == actor) owner = nullptr;
    }
    CharacterCtrl* GetOwner(MapEntity*) override { return owner; }
    void CreateSlotSfx(MapEntity*, zk_int32 slot, zk_int32 effectId) override { createdSfx.push_back({slot, effectId}); }
    void EndSlotSfx(MapEntity*, zk_int32 slot) override { endedSfx.push_back(slot); }
    // The filter is logged before the failure exit, so failed queries can be counted. Nodes are
    // appended to out without clearing it, so a caller that collects twice into the same vector
    // gets them twice.
    bool CollectNaviNodes(MapEntity*, zk_int32 filter, ZKUT::PODVector<zk_int32>* out) override {
        collectFilters.push_back(filter);
        if (!collectRuns) return false;
        for (zk_int32 node : nodes) out->push_back(node);
        return true;
    }
    void SetNaviNodeBits(MapEntity*, const zk_int32*, zk_int32 count, zk_uint32 bits, bool on) override {
        nodeChanges.push_back({bits, on, count});
    }
    // Ids of 0 and below read as off even if they were put in the set, so a record whose flag id
    // is 0 never counts as having its flag on.
    bool GetEventFlag(zk_int32 flagId) override { return flagId > 0 && flags.count(flagId) != 0; }
    // Every write is logged, including one that changes nothing, and takes effect at once: the
    // next GetEventFlag sees it.
    void SetEventFlag(zk_int32 flagId, bool on) override {
        flagWrites.push_back({flagId, on});
        if (on)
            flags.insert(flagId);
        else
            flags.erase(flagId);
    }
    zk_float32 GetEventCommonFloat(zk_int32 index) override { return index == 10 ? commonFloat10 : 0.0f; }
    void ShowEventWindow(const MapObjDoorWindow& window) override { windows.push_back(window); }
    // Three answers: -1 for a location the map does not have, 0 for an actor outside and 1 for one
    // inside. An entry with an empty set is a known location with nobody in it and gives 0, not
    // -1.
    zk_int32 IsInEventLocation(MapEntity*, zk_int32 locationId, CharacterCtrl* actor) override {
        const auto found = locations.find(locationId);
        if (found == locations.end()) return -1;
        return found->second.count(actor) != 0 ? 1 : 0;
    }
    void PlayEventSound(zk_int32 kind, zk_int32 id, const Matrix44& at) override { sounds.push_back({kind, id, at.row[3]}); }
    void CreateSfxAt(zk_int32 effectId, const Matrix44& at) override { effects.push_back({0, effectId, at.row[3]}); }
    // Begin and End work on one balance, which is 0 once each begin has had its end. An end
    // without a begin takes it below zero.
    void BeginPassCount() override { ++passCount; }
    void EndPassCount() override { --passCount; }
    bool IsBossBattleFlagSet() override { return bossBattleFlag; }
    void SendGatePacket(zk_uint8 type, zk_uint32 handle) override { packets.push_back({type, handle}); }
    void AddEventResult(zk_int32 kind, zk_uint32 handle) override { results.push_back({static_cast<zk_uint8>(kind), handle}); }
    // Keeps just the last handle, so a second call overwrites the first without a trace.
    void SetBossBattleGate(zk_uint32 handle) override { bossGate = handle; }
    void ShowGuide(EventKeyGuideCtrl* guide, const EventKeyGuideRequest& request, MapEntity*) override {
        shownGuides.push_back({guide, request});
    }
    void HideGuide(EventKeyGuideCtrl* guide) override { hiddenGuides.push_back(guide); }
    void SetGuideDisabled(EventKeyGuideCtrl* guide, bool disabled) override { disabledGuides.push_back({guide, disabled}); }
    // The set lists the exceptions: an actor counts as having an operator unless a test adds it.
    // Null is not in the set by default either, so it gets true and the caller has to refuse null
    // itself.
    bool HasOperator(CharacterCtrl* actor) override { return withoutOperator.count(actor) == 0; }
    bool IsOperatorMode(CharacterCtrl* actor) override { return operatorMode.count(actor) != 0; }
    bool IsLockOwner(CharacterCtrl* actor) override { return lockOwners.count(actor) != 0; }
    bool HasItem(CharacterCtrl*, zk_int32 itemId, zk_int32 category) override {
        return items.count({itemId, category}) != 0;
    }
    bool HasInventory() override { return inventory; }
    // The null check is needed because localPlayer starts as null; without it a null actor would
    // pass for the local player.
    bool IsLocalPlayer(CharacterCtrl* actor) override { return actor != nullptr && actor == localPlayer; }
    CharacterCtrl* GetLocalPlayer() override { return localPlayer; }
    // An actor without an entry stands at the origin.
    Vector4 GetPosition(CharacterCtrl* actor) override {
        const auto found = positions.find(actor);
        return found != positions.end() ? found->second : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    zk_int32 GetMode(CharacterCtrl* actor) override {
        const auto found = modes.find(actor);
        return found != modes.end() ? found->second : 0;
    }
    // Answers for polygon 20 alone, and just for an actor with an entry in positions, so the
    // origin that GetPosition falls back to is not offered here. The matrix has no rotation. The
    // count check also keeps the lookup below from inserting a new entry.
    bool GetDummyPolyMatrix(CharacterCtrl* actor, zk_int32 id, Matrix44* out) override {
        if (id != 20 || positions.count(actor) == 0) return false;
        *out = Matrix44::Identity();
        out->row[3] = positions[actor];
        return true;
    }
    // The slot is the actor's index in handles, added on first use, so the same actor gets an
    // equal handle each time. With two actors seen, a third gets slot 2. Null gets a default
    // handle and takes no slot.
    ChrHandle MakeHandle(CharacterCtrl* actor) override {
        if (actor == nullptr) return ChrHandle();
        for (zk_size_t i = 0; i < handles.size(); ++i)
            if (handles[i] == actor) return ChrHandle(static_cast<zk_uint32>(i), 1);
        handles.push_back(actor);
        return ChrHandle(static_cast<zk_uint32>(handles.size() - 1), 1);
    }
    // Maps the slot back to the actor through handles. The bounds check makes a handle that this
    // fake did not issue answer false instead of reading past the list.
    bool IsInPassageAction(const ChrHandle& handle) override {
        const zk_uint32 slot = handle.GetSlot();
        return slot < handles.size() && inPassage.count(handles[slot]) != 0;
    }
    bool IsOnlineSetUp() override { return onlineSetUp; }
    bool GetGameManagerFlag() override { return gameManagerFlag; }
    zk_int32 GetMultiplayStateCode() override { return multiplayCode; }
    // Needs both onlineSetUp and hasPassWidth; otherwise it fails and leaves out as it was.
    bool GetPassWidth(zk_float32* out) override {
        if (!onlineSetUp || !hasPassWidth) return false;
        *out = passWidth;
        return true;
    }
    void MarkWhiteDoorContact(MapEntity*) override { ++contacts; }
    void NotifyWhiteDoorPassed(zk_int32 event) override { passedNotices.push_back(event); }
    void RequestSave(SaveRequestCode code) override { saves.push_back(static_cast<zk_int32>(code)); }
    // A missing generator manager gives false, the same as a hold, so false does not tell the two
    // apart.
    bool IsGateHoldClear() override { return generatorManager && !gateHold; }
    zk_uint32 GetEntityHandle(MapEntity*) override { return entityHandle; }

    // Answers.
    bool inGame = true;
    bool eventManager = true;
    bool effectSystem = true;
    // Matches none of the resting or moving states the door tests use, so a test that depends on a
    // state has to set one first.
    zk_uint8 state = 0;
    zk_int32 gimmickState = 1;
    bool levelAvailable = true;
    Matrix44 objectMatrix = Matrix44::Identity();
    std::map<zk_int32, Matrix44> targetPoints;
    bool hasBounds = false;
    Vector4 boundsMin{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 boundsMax{0.0f, 0.0f, 0.0f, 1.0f};
    CharacterCtrl* owner = nullptr;
    bool collectRuns = true;
    std::vector<zk_int32> nodes;
    std::set<zk_int32> flags;
    zk_float32 commonFloat10 = 3.0f;
    std::map<zk_int32, std::set<CharacterCtrl*>> locations;
    bool bossBattleFlag = false;
    std::set<CharacterCtrl*> withoutOperator;
    std::set<CharacterCtrl*> operatorMode;
    std::set<CharacterCtrl*> lockOwners;
    std::set<std::pair<zk_int32, zk_int32>> items;
    bool inventory = true;
    CharacterCtrl* localPlayer = nullptr;
    std::map<CharacterCtrl*, Vector4> positions;
    std::map<CharacterCtrl*, zk_int32> modes;
    std::set<CharacterCtrl*> inPassage;
    bool onlineSetUp = false;
    bool gameManagerFlag = false;
    zk_int32 multiplayCode = 0;
    bool hasPassWidth = false;
    zk_float32 passWidth = 0.0f;
    bool generatorManager = true;
    bool gateHold = false;
    zk_uint32 entityHandle = 0x1234;

    // Records.
    std::vector<zk_uint8> stateRequests;
    std::vector<bool> userFlags;
    zk_int32 acquireCalls = 0;
    zk_int32 releaseCalls = 0;
    std::vector<Sfx> createdSfx;
    std::vector<zk_int32> endedSfx;
    std::vector<zk_int32> collectFilters;
    std::vector<NodeChange> nodeChanges;
    std::vector<std::pair<zk_int32, bool>> flagWrites;
    std::vector<MapObjDoorWindow> windows;
    std::vector<Cue> sounds;
    std::vector<Cue> effects;
    zk_int32 passCount = 0;
    std::vector<Packet> packets;
    std::vector<Packet> results;
    zk_uint32 bossGate = 0;
    std::vector<Guide> shownGuides;
    std::vector<EventKeyGuideCtrl*> hiddenGuides;
    std::vector<std::pair<EventKeyGuideCtrl*, bool>> disabledGuides;
    // Indexed by handle slot: removing or reordering entries during a test would make handles
    // already given out point at other actors.
    std::vector<CharacterCtrl*> handles;
    zk_int32 contacts = 0;
    std::vector<zk_int32> passedNotices;
    std::vector<zk_int32> saves;
};

// A map object (kind 1) with what a gimmick's set-up needs (back-read, model and animation
// components) and what its reaction test reads (a reaction row that allows reactions and a
// state-act graph that has an animation). It owns the gimmick it sets up.
class GimmickTestObject {
public:
    // The parameter row points into objectRow, a member of this object, so the object must stay
    // where it was built while its components are in use.
    GimmickTestObject() : entity(nullptr, MapEntity::kKindObject) {
        RegisterTitleMapModule();
        objectRow[MapObjGimmickComponent::kReactionSwitchAt] = 1;
        MapParamRow row;
        row.data = objectRow;
        row.size = sizeof(objectRow);
        Add(new (ZKKR::GetDefaultHeap()) ZKTest::LoadStateBackread());
        Add(new (ZKKR::GetDefaultHeap()) MapModelComponent());
        Add(new (ZKKR::GetDefaultHeap()) MapMdlAnimationComponent());
        Add(new (ZKKR::GetDefaultHeap()) MapObjReactionComponent(MapParamRow(), row));
        stateAct = Add(new (ZKKR::GetDefaultHeap()) MapObjStateActComponent());
        stateAct->SetCtrl(&ctrl);
        // The value the gimmick's animation query is expected to return; a test reads it once to
        // let the graph count as started.
        ctrl.animation = 3;
    }
    // Members are destroyed in reverse order, so ctrl goes before entity. The state-act component,
    // which was given a pointer to ctrl, is therefore finalized here while ctrl still exists,
    // followed by the entity.
    ~GimmickTestObject() {
        stateAct->Finalize();
        entity.Finalize();
    }
    // The entity takes its components (in the area, when one is given) and the gimmick is set up.
    bool SetUp(MapObjGimmickComponent* gimmick, MapAreaCtrl* area = nullptr) {
        Add(gimmick);
        entity.Initialize(area, MsbPartEntry(), MsbModelEntry());
        entity.SetComponents(components.data(), static_cast<zk_int32>(components.size()));
        return gimmick->Initialize();
    }

    MapEntity entity;
    ZKTest::FakeStateActCtrl ctrl;
    MapObjStateActComponent* stateAct = nullptr;

private:
    template <class T>
    T* Add(T* component) {
        entity.AddComponent(component);
        components.push_back(component);
        // Rebuilt after each addition so that lookups on the entity find the new component at
        // once.
        entity.RebuildComponentCache();
        return component;
    }
    zk_uint8 objectRow[32] = {};
    std::vector<GameEntityComponent*> components;
};
