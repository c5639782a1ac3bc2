// The gimmick of an interactive map object (bonfire, door, fog gate, ladder, rope, statue, torch,
// treasure box) and the base of every concrete gimmick. It gives the object a TimeAct handler for
// the gimmick events of its animations, a gimmick control that owns the object's map bullets and
// damage hits, an update that follows the streaming of the map part, and the reaction protocol by
// which a character's action reaches the object. The plain gimmick (update slot -1) is placed on
// objects with a state-act graph but no concrete kind and never updates.
//
// A concrete gimmick's Initialize calls the base's first and runs its own Finalize when the base
// fails; its Finalize ends with the base's. Main thread only (update group 10 or none).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

namespace ZKKR {
class ZKAllocator;
}
class GameEntity;
class MapBulletCtrl;
class MapGimmickTimeActEventHandler;
class MapModelComponent;
class MapObjStateActComponent;

// The attack hits of a map object, registered at its model's dummy polygons.
class MapObjDamageGimmickCtrl : public ZKUT::ZKNonCopyable {
public:
    // A hit and the dummy polygon it was made at.
    struct HitEntry {
        zk_uint32 hitId = 0;
        zk_int32 dummyPolyId = -1;
    };
    // The hit team and hit type of every map-object attack.
    static constexpr zk_uint32 kHitFlags = 0x1F;
    static constexpr zk_int32 kHitType = 25;

    MapObjDamageGimmickCtrl(ZKKR::ZKAllocator* allocator, GameEntity* entity);
    virtual ~MapObjDamageGimmickCtrl() = default;

    // The first dummy polygon of the id on the model, as a world matrix; false without one.
    bool GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) const;
    // One attack hit of the damage row at the matrix: (hit id, -1), or hit id 0 when the damage
    // row does not exist or no attack-hit manager runs.
    void CreateDamage(HitEntry* out, zk_int32 damageParamId, const Matrix44& matrix);
    // A hit at every dummy polygon of the id, appended in collection order (dummy polygons for
    // which no hit was made are skipped); false when the model has none of them.
    bool CreateDamageAtDummyPolys(zk_int32 damageParamId, zk_int32 dummyPolyId, zk_int32 flags,
                                  std::vector<HitEntry>* out);
    // Moves the hit to the matrix's position and rotation. 0.
    zk_int32 MoveDamage(zk_uint32 hitId, const Matrix44& matrix);
    void EndDamage(zk_uint32 hitId);

    GameEntity* GetEntity() const { return m_entity; }

private:
    ZKKR::ZKAllocator* m_allocator;
    GameEntity* m_entity;
    MapModelComponent* m_model;
};

// Owns the map bullets and the damage hits of one gimmick.
class MapObjGimmickCtrl : public ZKUT::ZKNonCopyable {
public:
    MapObjGimmickCtrl(ZKKR::ZKAllocator* allocator, GameEntity* entity);
    virtual ~MapObjGimmickCtrl();

    // Makes the bullet control and then the damage control; true when the bullet control exists
    // (a missing damage control is accepted: the gimmick works without damage). False when already
    // initialised.
    bool Initialize();
    // Frees both parts (only once initialised); the initialised mark stays.
    void Release();
    // The bullet control has no per-frame work.
    void Update(zk_float32 dt);

    // Forward to the damage control; false, or nothing, without one.
    bool CreateDamageAtDummyPolys(zk_int32 damageParamId, zk_int32 dummyPolyId, zk_int32 flags,
                                  std::vector<MapObjDamageGimmickCtrl::HitEntry>* out);
    void EndDamage(zk_uint32 hitId);
    // Moves the hit to the first dummy polygon of the entry's id; false when there is none.
    bool MoveDamageToDummyPoly(const MapObjDamageGimmickCtrl::HitEntry& entry);

    bool IsInitialized() const { return m_initialized != 0; }
    MapBulletCtrl* GetBulletCtrl() const { return m_bulletCtrl; }
    MapObjDamageGimmickCtrl* GetDamageCtrl() const { return m_damageCtrl; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_initialized = 0;
    MapBulletCtrl* m_bulletCtrl = nullptr;
    MapObjDamageGimmickCtrl* m_damageCtrl = nullptr;
    GameEntity* m_entity;
};

class MapObjGimmickComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    // The update group concrete gimmicks join while streamed in.
    static constexpr zk_int8 kActiveTaskSlot = 10;
    // Byte 26 of the MapObjectParam row: whether characters' actions reach the object.
    static constexpr zk_size_t kReactionSwitchAt = 26;

    // activeTaskSlot: the update group while streamed in (-1: never updates). keepWhenStreamedOut:
    // streaming out leaves the component in its group.
    explicit MapObjGimmickComponent(zk_int8 activeTaskSlot = -1, zk_uint8 keepWhenStreamedOut = 0);
    ~MapObjGimmickComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Needs the entity's animation component (false at once without one); makes and registers
    // the TimeAct handler, makes the gimmick control and joins the back-read chain. On any later
    // failure Finalize runs and the answer is false.
    bool Initialize() override;
    // Undoes Initialize in reverse; safe over a partial or absent set-up.
    void Finalize() override;
    // While the game runs (state 30), the control's update.
    void Update(const GameFrameRecord* frame) override;

    // Whether the object takes a character's action: the object's MapObjectParam row allows
    // reactions (byte 26), its state-act graph has seen an animation, and CanReact agrees.
    // position: the character's world position; facing: its Z axis; direction: its normalised
    // wanted direction.
    virtual bool OnReaction(const Vector4& position, const Vector4& facing, const Vector4& direction);
    // Whether the object gives light now; the bonfire and the torch answer their lit states.
    virtual bool GivesLight();
    // The concrete gimmick's own acceptance of the character (the door's angle test); true.
    virtual bool CanReact(const Vector4& position, const Vector4& facing, const Vector4& direction);

    // A real stream-in (streaming 1) moves the component into its active slot; a real stream-out
    // takes it out unless it is kept. Level-of-detail refreshes (streaming 0) change nothing.
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // true: into the active slot (when not there and the slot is not negative); false: out.
    void SetUpdateActive(bool active);
    bool IsEntityLevelAvailable() const;
    // The owning entity's gimmick state is 2.
    bool IsMapObjGimmickStateTwo() const;

    // ---- Over the entity's state-act component (the answers given without one).
    // The react flag: the state's animation plays at the third speed of the parameter row.
    void SetReactFlag(bool on);
    bool GetReactFlag() const;  // false
    zk_float32 GetAnimationSpeed() const;  // 1.0 (also while the graph has no animation)
    bool IsStateActAnimationFinished() const;  // true
    // The graph's current animation (0x3FFFFFFF for none); a live one marks the graph started.
    // 0x3FFFFFFF without a component.
    zk_int32 GetStateActAnimation();
    void RampAnimationSpeed(bool reverse, zk_float32 from, zk_float32 to);
    // The first (false) or second (true) speed of the parameter row.
    void SetAnimationSpeedLimit(bool second);
    zk_uint8 GetStateActState() const;  // 0
    // Hands the state to the control as its signal; the graph then moves to it.
    void SetStateActState(zk_uint8 state);

    // The world matrix of a point of the object: id -1 the model's (the entity's) matrix, -2 that
    // matrix moved to the centre of the model's world bounding box (when it has one), any other id
    // the first dummy polygon of that id. False, with the entity's own matrix, while its level is
    // not available; false without a model component or such a dummy polygon.
    bool GetMapObjTargetPoint(Matrix44* out, zk_int32 id) const;

    zk_int8 GetActiveTaskSlot() const { return m_activeTaskSlot; }
    bool IsKeptWhenStreamedOut() const { return m_keepWhenStreamedOut != 0; }
    bool IsInTaskSlot() const { return m_inTaskSlot != 0; }
    MapObjGimmickCtrl* GetCtrl() const { return m_ctrl; }
    MapGimmickTimeActEventHandler* GetTimeActHandler() const { return m_timeActHandler; }

protected:
    // The owning entity's heap (the default heap for an entity that names none).
    ZKKR::ZKAllocator* GetEntityHeap() const;
    MapObjStateActComponent* GetStateAct() const;

private:
    void EnterTaskSlot();
    void LeaveTaskSlot();
    void ReleaseParts();

    MapGimmickTimeActEventHandler* m_timeActHandler = nullptr;
    MapObjGimmickCtrl* m_ctrl = nullptr;
    ZKKR::ZKAllocator* m_partsHeap = nullptr;
    zk_int8 m_activeTaskSlot;
    zk_uint8 m_keepWhenStreamedOut;
    zk_uint8 m_inTaskSlot = 0;
};

// The entity's gimmick component (from the component cache where it has one); null for null or
// without one.
MapObjGimmickComponent* GetMapObjGimmickComponent(GameEntity* entity);

// A character's action reaches the object: its gimmick hears the character's position, facing and
// wanted direction (normalised over four lanes: a zero direction stays zero, an infinite one gives
// NaN lanes) and, when it accepts, takes its react flag. False without a gimmick or when refused.
bool ReactMapObjGimmick(GameEntity* object, const Vector4& position, const Vector4& facing, const Vector4& direction);

// ---- What the character and event code ask of a map object.

// The object's model level is available; false without a gimmick.
bool IsMapObjModelLoaded(GameEntity* entity);

// The world matrix of the first dummy polygon of the id on the entity's model; false (out
// untouched) without one.
bool GetMapObjDummyPolyMatrix(GameEntity* entity, zk_int32 id, Matrix44* out);

// The ladder's parameter word; 0 for any other object.
zk_int32 GetMapObjParamWord(GameEntity* entity);

// Gimmick state 2 (a ladder that takes no climbers, a gimmick that has finished).
bool IsMapObjGimmickStateTwo(GameEntity* entity);

// 0 without a reaction or a state-act component, or when the object has no break mode; else 2
// when its state-act graph is in its broken state, 1 otherwise.
zk_int32 GetMapObjGimmickState(GameEntity* entity);

// Names the gimmick classes and links their bases.
void RegisterMapObjGimmickComponents();
