// A map object's part in the state-act library: the component registers the object with the
// StateActManager when the entity's components are set up, answers the library's questions about
// the object from the object's prefab project (its state records: attribute 101 the touch data,
// attribute 102 the state definition and its program) and carries the state's actions out on the
// object's other components. MapObjPrefabStateActComponent is the variant of the parts of a placed
// prefab. Gimmicks, break control, event commands and character code reach the component through
// the entity's component cache.
//
// The controller belongs to the object's block in the manager and outlives a tear-down of the
// component (a set-up that is run again finds it); the component's destruction removes it, so the
// manager never calls an object that is gone.
//
// Prefab data comes from files: every record and item read is bounded by its view, a name is
// read only as far as it goes, and a project that fails its header check gives no graph (the
// object keeps the null controller). Contract: main thread only. Judging and building an action
// cost one evaluation flow on the temporary heap plus a linear walk of the project's records.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/MapParamRow.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"

class EventKeyGuideCtrl;
struct EventKeyGuideRequest;
namespace ZKKR {
class ZKAllocator;
}
class IStateActCtrl;
class MapStateActLocation;
class PrefabActionHandler;
class StateActManager;

// The object's rows as the entity factory resolved them.
struct MapObjStateActRows {
    // The object's instance row (byte 24 its kind, bytes 26-28 the key guides' display bytes).
    MapParamRow instanceRow;
    // The MapObjectParam row of the object's model (first three f32: upper speed bound, lower
    // speed bound, fixed speed).
    MapParamRow objectRow;
    // The MapObjectGDParam row of the object's model (its row 0 when the model has none).
    MapParamRow gdRow;
    zk_int32 modelId = 0;
};

class MapObjStateActComponent : public MapEntityComponent,
                                public IStateActEntity,
                                public MapBackreadEventListener {
public:
    static constexpr zk_int32 kUpdateGroup = 5;
    // Flag bits: 0-1 the hit-group status, 2 the animation mark, 3 the fixed animation speed.
    static constexpr zk_uint32 kHitGroupMask = 0x3;
    static constexpr zk_uint32 kAnimationMarked = 0x4;
    static constexpr zk_uint32 kFixedSpeed = 0x8;
    // The controller's animation handle of no animation.
    static constexpr zk_int32 kNoAnimation = 0x3FFFFFFF;
    // Record attributes and program events.
    static constexpr zk_uint32 kTouchAttribute = 101;
    static constexpr zk_uint32 kStateAttribute = 102;
    static constexpr zk_uint32 kPositionEvent = 3001;
    static constexpr zk_uint32 kJudgeEvent = 3004;
    static constexpr zk_uint32 kActionEvent = 3005;
    static constexpr zk_uint32 kJudgeCategory = 5001;
    // The state id's byte in a state definition, and the definition's size.
    static constexpr zk_uint32 kStateDefinitionSize = 16;
    // Bytes of the instance row.
    static constexpr zk_size_t kKindAt = 24;
    static constexpr zk_size_t kKeyGuideBytesAt = 26;
    // Bit 0x20 of this byte picks the effect record's second value.
    static constexpr zk_size_t kEffectFlagsAt = 28;
    // GD row byte 9 bit 1: objects of one kind share a graph per model.
    static constexpr zk_size_t kGdGraphFlagsAt = 9;
    static constexpr zk_uint8 kGdGraphPerModel = 0x2;
    // Push point modes: at the last hit (breakables) or the origin; at a local offset.
    static constexpr zk_int32 kPushAtHit = 0;
    static constexpr zk_int32 kPushAtOffset = 3;
    // Where a state's sound plays, and the map sound kind whose value is the object's own sound id.
    static constexpr zk_int32 kSoundAtOrigin = 0;
    static constexpr zk_int32 kSoundAtModelCentre = 1;
    static constexpr zk_int32 kSoundAtDummyPolygon = 2;
    static constexpr zk_int32 kObjectSoundKind = 100;

    explicit MapObjStateActComponent(const MapObjStateActRows& rows = MapObjStateActRows());
    // Removes the object's controller from its block.
    ~MapObjStateActComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Registration: false without a StateActManager or a backread component.
    bool Initialize() override;
    // Clean-up: sound, backread listener, location and key guides go, the controller pointer is
    // cleared (the controller stays in its block).
    void Finalize() override;
    // Animation speed upkeep and the location's first leave check.
    void Update(const GameFrameRecord* frame) override;
    // The project that holds the object's graph; an empty handle when there is none.
    virtual PrefabLib::PfPrefabProject GetPrefabProject();

    // The project name of an object kind (kind 34 "o85_0120", unlisted kinds "o10_2030").
    static const zk_wchar* GetProjectName(zk_uint8 kind);
    // The group digit of a state record's name; -1 leaves the record out of the graph. Only the
    // length characters of the name are read.
    static zk_int32 GetGroupOfName(const char16_t* name, zk_uint32 length);
    // The touch state of an attribute-101 touch mode; -1 for modes above 6.
    static zk_int32 GetTouchStateOfMode(zk_uint8 mode);

    // The manager objects register with: the game manager's, unless a query is set (null goes
    // back to the game manager's).
    typedef StateActManager* (*ManagerQuery)();
    static void SetManagerQuery(ManagerQuery query);
    static StateActManager* GetManager();

    // ---- IStateActEntity.
    zk_int32 GetGraphId() override;
    zk_uint8 GetInitialState() override;
    bool BuildGraph(StateActGraphMaker& maker) override;
    void SetCtrl(IStateActCtrl* ctrl) override { m_ctrl = ctrl; }
    bool BuildAction(zk_uint8 state, StateActActionMaker& maker) override;
    bool Judge(zk_uint8 state, const StateActJudgeStatus& status, zk_uint8* next) override;
    void PrepareState(zk_uint8 state) override;
    bool IsReady() override;
    bool CanTransit(zk_uint8 from, zk_uint8 to) override;
    bool SetHitGroup(zk_uint8 group) override;
    void GetHitGroupStatus(zk_uint32* out) override;
    bool GetAnimationLength(zk_int32 animation, zk_float32* seconds) override;
    zk_int32 PlayAnimation(zk_int32 animation, bool loop, zk_float32 startRatio, zk_float32 playValue,
                           zk_int32 animationSlot) override;
    void StopAnimation(zk_int32 handle) override;
    void GetAnimationStatus(StateActAnimationStatus* out, zk_int32 handle) override;
    void ResetPose(zk_int32 mode, zk_int32 value) override;
    void StartEffect(zk_int16 id, zk_int32 firstDummyPolygon, zk_int32 secondDummyPolygon,
                     zk_int32 targetKind, bool bit1, zk_int32 thirdValue, zk_int32 startVariant,
                     zk_float32 startValue, zk_int32 one) override;
    void StopEffect(zk_int16 id, zk_int32 stopMode, zk_float32 stopValue) override;
    void SetColourChannels(zk_float32 c0, zk_float32 c1, zk_float32 c2, zk_float32 c3) override;
    void SetOpacity(zk_float32 value) override;
    void SetProtected(bool on) override;
    void ApplyPush(zk_float32 strength, zk_float32 x, zk_float32 y, zk_float32 z,
                   zk_int32 pointMode) override;
    void FireBullet(zk_int32 first, zk_int32 second) override;
    void StopBullet() override;
    void PlaySound(bool keep, zk_int32 positionKind, zk_int32 soundId, zk_int32 dummyPolygon) override;
    // Only the kept sound has a handle to stop.
    void StopSound() override;
    void TouchObject() override;
    void CreateLocation(const Vector4& position, zk_float32 angle, zk_int32 triggerMode, zk_uint8 state,
                        zk_int32 shape, const zk_float32 (&sizes)[3]) override;
    void ReleaseLocation() override;
    void CreateKeyGuide(zk_int32 id, zk_int32 value) override;
    // What a key guide of the state's action is set up with: the row id, the action id (the value)
    // and the options the instance row's three display bytes (26-28) give.
    EventKeyGuideRequest MakeKeyGuideRequest(zk_int32 id, zk_int32 value) const;
    void ReleaseKeyGuides() override;
    bool IsOperatorValid(const ChrHandle& character) override;
    bool IsSynchronised() override;

    // ---- MapBackreadEventListener.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // ---- What other parts of the game call.
    // The controller (the manager's null controller until registration succeeded; null before
    // the first set-up and after the clean-up).
    IStateActCtrl* GetCtrl() const { return m_ctrl; }
    zk_uint32 GetFlags() const { return m_flags; }
    // The controller's state (255 without a controller).
    zk_uint8 GetState() const;
    zk_uint8 GetSignal() const;
    void Resync();
    void SetRemoteLocked(bool locked);
    // The controller's user flag; both key guides are hidden with the same value.
    void SetUserFlag(bool on);
    // Evaluate the event in every program attribute of the project's first node (the break
    // control tells the graph of hits and breaks through them).
    virtual void RunPrefabEvent(zk_int32 eventId, const void* arguments, zk_size_t size);
    virtual void RunPrefabEventAt(const Vector4& position, zk_float32 parameter, const void* arguments,
                                  zk_size_t size);
    void RequestStateOfRecord(zk_uint32 recordId);
    zk_int32 GetCurrentAnimationMarked();
    zk_float32 GetSpeedOrOne() const;
    bool IsAnimationUnmarked() const { return (m_flags & kAnimationMarked) == 0; }
    // The gimmick's react flag: the state's animation plays at the fixed speed of the row.
    void SetFixedSpeed(bool on) { m_flags = on ? (m_flags | kFixedSpeed) : (m_flags & ~kFixedSpeed); }
    bool IsFixedSpeed() const { return (m_flags & kFixedSpeed) != 0; }
    bool IsAnimationUnmarkedOrNone() const;
    void SetSpeedFromTime(bool reverse, zk_float32 fromTime, zk_float32 toTime);
    void SetSpeedFromFlag(bool flag);
    bool IsAnimationRunning() const;
    zk_float32 GetAnimationProgress() const;
    // The object's MapObjectParam row; false without a gimmick component or a row.
    bool GetSpeedLimits(zk_float32* upper, zk_float32* lower, zk_float32* fixed) const;
    // The current state carries the marked flag (the object's broken state).
    bool IsInBrokenState() const;
    // Forces the graph into the state at once (the reaction component's scripted state).
    void ForceState(zk_uint8 state);
    // Records the state in the manager's change list, so the other players hear of it.
    void NoticeState(zk_uint8 state);
    // A prefab action asks for the state; false (nothing asked) when the graph has no such state.
    bool RequestEnterState(zk_int32 state);
    // The event system's questions and notices about a character acting on the object: whether
    // the character may operate it, whether it refuses the player, and that it operates it now.
    bool AcceptsActor(const GameEntity* actor);
    bool IsBlockedFor(const GameEntity* player);
    void OnActorNotice(GameEntity* actor);
    EventKeyGuideCtrl* GetKeyGuide(zk_int32 index) const {
        return index >= 0 && index < 2 ? m_keyGuides[index] : nullptr;
    }
    MapStateActLocation* GetLocation() const { return m_location; }
    zk_float32 GetAnimationSpeed() const { return m_speed; }
    const MapObjStateActRows& GetRows() const { return m_rows; }
    zk_uint32 GetKeptSound() const { return m_keptSound; }

    // The interaction record the character event sub-actions read: byte 16 the approach dummy
    // polygon, 17 use its position, 18 the gimmick variant, 19 the facing choice. Nothing in the
    // object's rows or prefab data read so far fills it: it stays zero unless a caller sets it.
    zk_uint8 interactionRecord[20] = {};

    // Places a key guide made elsewhere in a slot (0 or 1; not owned); a guide the component made
    // in that slot is released first.
    void SetKeyGuide(zk_int32 index, EventKeyGuideCtrl* guide) {
        if (index < 0 || index >= 2) return;
        if (m_ownsKeyGuide[index]) ReleaseKeyGuide(index);
        m_keyGuides[index] = guide;
    }

protected:
    // The prefab file of the name in the object's block; an empty handle when the block has none.
    virtual PrefabLib::PfPrefabProject FindBlockProject(const zk_wchar* name);

    zk_uint32 m_flags = 1;
    zk_float32 m_speed = 1.0f;

private:
    void ReleaseKeyGuide(zk_int32 index);
    MapBackreadComponent* FindBackread() const;
    // The first record with attribute 102 whose state id is the state; null when none.
    PrefabLib::PfPrefabRecord FindStateRecord(const PrefabLib::PfPrefabProject& project,
                                              zk_uint8 state) const;
    // Evaluates the event of the program with the handler; false when nothing could run.
    bool Evaluate(const PrefabLib::PfPrefabChunk& program, zk_uint32 eventId, PrefabActionHandler* handler,
                  const zk_float32* position, zk_float32 parameter, const void* arguments, zk_size_t size);
    void ApplySpeed(zk_float32 speed);
    zk_int32 CurrentAnimation() const;

    MapObjStateActRows m_rows;
    IStateActCtrl* m_ctrl = nullptr;
    MapStateActLocation* m_location = nullptr;
    EventKeyGuideCtrl* m_keyGuides[2] = {nullptr, nullptr};
    // The guides the component made itself, and the allocator they came from.
    bool m_ownsKeyGuide[2] = {false, false};
    ZKKR::ZKAllocator* m_keyGuideAllocator = nullptr;
    // The handle of the kept sound (0: none).
    zk_uint32 m_keptSound = 0;
    bool m_listening = false;
    // The block the object registered in.
    bool m_registered = false;
    zk_int32 m_mapId = -1;
};

// A placed prefab's part: the initial state comes from the part's record.
class MapObjPrefabStateActComponent : public MapObjStateActComponent {
public:
    using MapObjStateActComponent::MapObjStateActComponent;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_uint8 GetInitialState() override;
};

// Names the two classes and links them to their bases.
void RegisterMapObjStateActComponents();
