// The reaction component of every map object that can be hit, pushed, stood on, broken or moved.
// It is an action component (a handle for map actions and a second update in task slot 5); when
// attached it builds the object's reaction controls (the collide, damage and support reactions and
// the move control), its break control and its touch control, and it gives the event system, the
// state-act side and the network code the operations on the object as a whole: touch it, force a
// state, set its durability, read and write its move flags, put it back. Main thread.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Object/MapActionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/MapParamRow.h"

class AbstractMapObjBreakCtrl;
struct MapObjBreakAttack;
class GameEntity;
class MapObjChrCollideReactionCtrl;
class MapObjCollideNotifyComponent;
class MapObjDamageComponent;
class MapObjDmgCollideReactionCtrl;
class MapObjEntityCollideReactionCtrl;
class MapObjMoveCtrl;
class MapObjSupportNotifyComponent;
class MapObjTouchCtrl;

// A request a prefab action, an event script or the drift check hands to a map object's reaction:
// its id (-1: none), its words, its kind byte and, when it has one, its position.
struct MapObjReactionRequest {
    zk_int32 id = -1;
    zk_int32 fields[4] = {0, 0, 0, 0};
    zk_uint8 enable = 1;
    zk_uint8 kind = 0;
    zk_uint8 hasPosition = 0;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
};

// What other subsystems read of an object's instance row (the row its reaction component holds).
struct MapObjReactionData {
    // The object kind (byte 24: 11 a lift that carries characters, 18 a ladder whose bottom exit
    // ends the climb); the AI reads the same byte as its sub type.
    zk_uint8 kind = 0;
    // The row's first word (non-zero on a lift that carries its rider).
    zk_int32 firstWord = 0;
    zk_uint8 subType = 0;
    // Byte 25: the use an AI tells the object asks for.
    zk_uint8 reactionType = 0;
    // The camera byte: 0 solid to the camera, 1 seen through, 2 seen through and hidden while the
    // camera is inside it. The instance row holds none, so it stays 0 unless set.
    zk_uint8 cameraFlag = 0;
};

class MapObjReactionComponent : public MapActionComponent {
public:
    // The priority of the reaction's action handle.
    static constexpr zk_int32 kActionPriority = 2;
    static constexpr zk_size_t kObjectKindAt = 24;
    static constexpr zk_size_t kReactionTypeAt = 25;
    // GD row: the flag byte (bit 0: the object has a break control).
    static constexpr zk_size_t kGdFlagsAt = 9;
    // Instance type row: the weight class (7: immovable, no move control) and the movement class
    // (0 or 1: movable).
    static constexpr zk_size_t kTypeMoveClassAt = 0;
    static constexpr zk_size_t kTypeWeightClassAt = 1;
    static constexpr zk_uint8 kImmovableWeightClass = 7;
    static constexpr zk_uint8 kFallingKind = 15;
    // How far a reset object is lifted along its up axis so it settles on its floor.
    static constexpr zk_float32 kResetLift = 0.05f;

    // instanceRow: the object's map-specific instance row or its default instance row; objectRow:
    // its MapObjectParam row; gdRow: its MapObjectGDParam row; typeRow: its instance type row.
    MapObjReactionComponent(const MapParamRow& instanceRow = MapParamRow(),
                            const MapParamRow& objectRow = MapParamRow(),
                            const MapParamRow& gdRow = MapParamRow(),
                            const MapParamRow& typeRow = MapParamRow());
    ~MapObjReactionComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The base's set-up, then the touch, break and move controls' set-ups; false when one fails.
    bool Initialize() override;
    // Builds the controls, stopping at the first that cannot be made.
    void OnAttached() override;
    // Frees every control that exists, then the base's.
    void OnDetach() override;
    // The reaction update (task slot 5).
    void UpdateProxy(const GameFrameRecord* frame) override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // ---- Operations on the object as a whole (a missing control: nothing, false or null).
    void Touch();
    void SetBreakProtected(bool on);
    void SetTouchState(zk_int32 state);
    // The character-collide reaction's rider counts (out may be null) and their sum; 0 without it
    // or the support notice.
    virtual zk_int32 GetSupportInfo(zk_int32 out[5]) const;
    bool IsMovable() const;
    bool SetMovable();
    void SetMoveFlags(zk_uint32 flags);
    // False (out 0) without a move control.
    bool GetMoveFlags(zk_uint32* out) const;
    // Above the current durability: raised without an event; lower: the difference as a damage; 0
    // or less: broken. A durability that ends at 0 stops the model's rumble.
    void SetDurability(zk_float32 value, zk_uint8 forced);
    // Breaks the object at once with the attack and stops the model's rumble.
    void BreakNow(const MapObjBreakAttack& attack);
    // The break control's durability back to its row's.
    void ResetDurability();
    void ForceStateActState(zk_int32 state);
    // Back to its placement, intact and resting.
    void ResetObject();
    // Where a reset puts the object: its layout placement (a prefab part's placement in its
    // prefab), lifted by kResetLift along its up axis unless its weight class is immovable.
    // The identity without an owner.
    void GetResetPlacement(Matrix44* out) const;

    // The reaction requests handed over, kept in order for the state-act side, which empties the
    // list; only the kRequestLimit most recent are kept, so an object that keeps asking (a drifting
    // one asks every frame) never grows it.
    static constexpr zk_size_t kRequestLimit = 16;
    void Request(const MapObjReactionRequest& request);
    const std::vector<MapObjReactionRequest>& GetRequests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }
    // Whether a character may use the object now: it is not broken.
    bool Accepts() const;
    // Both of the object's reaction records (its instance row and its MapObjectParam row).
    bool HasBothReactionRecords() const { return m_common.instanceRow.Exists() && m_common.objectRow.Exists(); }
    const MapObjReactionData& GetData() const { return m_data; }
    MapObjReactionData& GetData() { return m_data; }

    const MapParamRow& GetInstanceRow() const { return m_common.instanceRow; }
    const MapParamRow& GetObjectRow() const { return m_common.objectRow; }
    const MapParamRow& GetGdRow() const { return m_common.gdRow; }
    const MapParamRow& GetTypeRow() const { return m_common.typeRow; }
    MapObjReactionCommon& GetCommon() { return m_common; }
    const MapObjReactionCommon& GetCommon() const { return m_common; }
    MapObjStatus& GetStatus() { return m_common.status; }
    const MapObjStatus& GetStatus() const { return m_common.status; }
    // Null until built.
    MapObjCollideNotifyComponent* GetCollideNotify() const { return m_collideNotify; }
    MapObjDamageComponent* GetDamage() const { return m_damage; }
    MapObjSupportNotifyComponent* GetSupportNotify() const { return m_supportNotify; }
    MapObjChrCollideReactionCtrl* GetChrCollide() const { return m_chrCollide; }
    MapObjDmgCollideReactionCtrl* GetDmgCollide() const { return m_dmgCollide; }
    MapObjEntityCollideReactionCtrl* GetEntityCollide() const { return m_entityCollide; }
    AbstractMapObjBreakCtrl* GetBreakCtrl() const { return m_breakCtrl; }
    MapObjMoveCtrl* GetMoveCtrl() const { return m_moveCtrl; }
    MapObjTouchCtrl* GetTouchCtrl() const { return m_touchCtrl; }

private:
    void FreeParts();

    MapObjReactionData m_data;
    MapObjReactionCommon m_common;
    MapObjCollideNotifyComponent* m_collideNotify = nullptr;
    MapObjDamageComponent* m_damage = nullptr;
    MapObjSupportNotifyComponent* m_supportNotify = nullptr;
    MapObjChrCollideReactionCtrl* m_chrCollide = nullptr;
    MapObjDmgCollideReactionCtrl* m_dmgCollide = nullptr;
    MapObjEntityCollideReactionCtrl* m_entityCollide = nullptr;
    AbstractMapObjBreakCtrl* m_breakCtrl = nullptr;
    MapObjMoveCtrl* m_moveCtrl = nullptr;
    MapObjTouchCtrl* m_touchCtrl = nullptr;
    std::vector<MapObjReactionRequest> m_requests;
};

// The instance row data of the entity's reaction component; null without one.
const MapObjReactionData* GetMapObjReactionData(GameEntity* entity);
// The entity's reaction component is in motion state 5; false without one.
bool IsMapObjInMotionState5(const GameEntity* entity);

// Names the action and reaction components and links them to their bases.
void RegisterMapObjReactionComponents();
