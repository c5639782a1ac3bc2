// One enemy generator of a map block: a game entity placed in the world that owns the rules by
// which one enemy character may appear there. Built from three parameter rows (generator,
// character, placement) that its block hands it, it places itself, finds the map part under its
// spawn point, answers the manager's questions (may it spawn now, may it spawn again, is it a
// priority generator), requests and releases its character's resources and registers itself with
// the target manager so that AI can aim at it. Its spawn and suppress conditions are 16-byte
// expressions over a fixed table of 33 predicates.
//
// The manager owns the state byte and the list link; the block binds the record. Rows are read
// field by field at their offsets and must hold at least the k*RowSize bytes below (the block's
// tables are refused otherwise). Every question is a handful of reads, except the region and
// player queries of the conditions, which ask the event and character managers, and the floor ray.
// A predicate number or a kind outside the fixed tables (file data) answers false / 0.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorState.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace ZKKR {
class ZKAllocator;
}
class EnemyGeneratorAreaCtrl;
class EnemyGeneratorChrRecord;
class TargetGeneratorCtrl;
class MapEntity;
struct MapAreaCtrl;

// The fields of the generator table row (EnemyGeneratorParam) the generators read.
namespace EnemyGeneratorParamRow {
inline constexpr ParamRowField<zk_uint8> kDeathLimitFirst{0};
inline constexpr ParamRowField<zk_uint8> kDeathLimitLater{1};
inline constexpr ParamRowField<zk_uint8> kGroupId{2};
inline constexpr ParamRowField<zk_uint8> kSiblingGroup{3};
inline constexpr ParamRowField<zk_int32> kBlockFlag{4};
inline constexpr ParamRowField<zk_int32> kChrRowId{8};
inline constexpr zk_uint32 kSpawnCondition = 12;
inline constexpr zk_uint32 kSuppressCondition = 28;
inline constexpr ParamRowField<zk_float32> kRespawnDelay{68};
inline constexpr ParamRowField<zk_uint8> kParamFlags{72};
inline constexpr ParamRowField<zk_uint16> kValueId{74};
inline constexpr ParamRowField<zk_int32> kCreateValue{88};
inline constexpr ParamRowField<zk_int32> kScriptFlag1{92};
inline constexpr ParamRowField<zk_uint8> kAreaValueIndex1{124};
inline constexpr ParamRowField<zk_uint8> kGlobalValueIndex1{126};
inline constexpr ParamRowField<zk_float32> kGaugeAmount{128};
inline constexpr ParamRowField<zk_uint8> kKind{132};
inline constexpr ParamRowField<zk_uint8> kCreateByte2{133};
inline constexpr ParamRowField<zk_int32> kActivationEvent{144};
inline constexpr zk_uint32 kRowSize = 148;
// paramFlags bits.
inline constexpr zk_uint8 kRespawnByTime = 0x01;
inline constexpr zk_uint8 kStatic = 0x02;
inline constexpr zk_uint8 kHudGauge = 0x08;
inline constexpr zk_uint8 kReanchor = 0x10;
inline constexpr zk_uint8 kSpawnPriority = 0x20;
inline constexpr zk_uint8 kTracksDeferredDeath = 0x40;
}  // namespace EnemyGeneratorParamRow

// The fields of the generator's character table row.
namespace EnemyGeneratorChrRow {
inline constexpr ParamRowField<zk_int32> kChrParamId{0};
inline constexpr ParamRowField<zk_int32> kAiId1{4};
inline constexpr ParamRowField<zk_int32> kAiId2{8};
inline constexpr ParamRowField<zk_uint8> kInitialAlert{12};
inline constexpr ParamRowField<zk_uint8> kCreateFlags{13};
inline constexpr ParamRowField<zk_uint16> kZoneMask{14};
inline constexpr zk_uint32 kRowSize = 16;
}  // namespace EnemyGeneratorChrRow

// The fields of the generator's placement table row.
namespace EnemyGeneratorPlacementRow {
inline constexpr ParamRowField<zk_float32> kPosition{0};
inline constexpr ParamRowField<zk_float32> kAngles{12};
inline constexpr ParamRowField<zk_uint8> kMode{24};
inline constexpr ParamRowField<zk_int32> kEntityId{28};
inline constexpr zk_uint32 kRowSize = 32;
}  // namespace EnemyGeneratorPlacementRow

// The fields of the character parameter row (ChrParam or EnemyParam) the generators read.
namespace EnemyGeneratorChrParamRow {
inline constexpr ParamRowField<zk_int32> kRespawnRowKind1{64};
inline constexpr ParamRowField<zk_int32> kRespawnRowKind2{68};
inline constexpr ParamRowField<zk_uint8> kDeathLimit{37};
inline constexpr ParamRowField<zk_uint8> kWeaponSlot{72};
inline constexpr ParamRowField<zk_float32> kGaugeAmount{300};
}  // namespace EnemyGeneratorChrParamRow

// A condition expression: a combinator, three predicate numbers and their three arguments.
struct EnemyGeneratorCondition {
    static constexpr zk_uint32 kSize = 16;
    zk_uint8 combinator = 0;
    zk_uint8 predicates[3] = {0, 0, 0};
    zk_int32 arguments[3] = {0, 0, 0};
    // The 16 little-endian bytes at the pointer (which must hold them).
    static EnemyGeneratorCondition Read(const void* bytes);
};

class EnemyGeneratorCtrl : public GameEntity {
public:
    static constexpr zk_int32 kPredicateCount = 33;
    static constexpr zk_int32 kKindCount = 8;
    static constexpr zk_int32 kMaxId = 9999;
    static constexpr zk_int32 kCycleCap = 8;
    static constexpr zk_uint8 kNoLimit = 255;
    // The floor ray: from 0.6 above (mode 0) or below (mode 2) the position, 5.0 long, filter 31.
    static constexpr zk_float32 kFloorRayOffset = 0.6f;
    static constexpr zk_float32 kFloorRayLength = 5.0f;
    static constexpr zk_uint32 kFloorRayFilter = 31;

    // flags bits; bits 4-7 hold the placement mode.
    static constexpr zk_uint8 kFlagBit0 = 0x01;
    static constexpr zk_uint8 kFlagResources = 0x02;
    static constexpr zk_uint8 kFlagPlacedEntity = 0x04;
    static constexpr zk_uint8 kFlagScriptMoved = 0x08;

    struct CreateInfo {
        ZKKR::ZKAllocator* heap = nullptr;
        // The owning block (its placement table, its other generators and its manager); may be
        // null for a generator outside any block.
        EnemyGeneratorAreaCtrl* area = nullptr;
        // The block's map area: its slot (0..41), map id and origin. Without one, the slot and
        // map id below, and the origin of the map manager's area in that slot.
        const MapAreaCtrl* mapArea = nullptr;
        zk_int32 blockSlot = -1;
        zk_int32 mapId = -1;
        zk_int32 id = 0;
        const void* param = nullptr;
        const void* chrRow = nullptr;
        const void* placementRow = nullptr;
        zk_uint16 index = 0;
        GameEntityUpdateGroups* groups = nullptr;
    };

    // Stores the rows, id and index; resolves the value index; takes the placement mode; finds
    // the placed entity (entity id 1 or more); places itself; computes the death limit; registers
    // a target with the target manager when there is one.
    explicit EnemyGeneratorCtrl(const CreateInfo& info);
    // Drops the target registration, then the entity base.
    ~EnemyGeneratorCtrl() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static EnemyGeneratorCtrl* CastFrom(GameEntity* entity) { return CastGameEntity<EnemyGeneratorCtrl>(entity); }
    static const EnemyGeneratorCtrl* CastFrom(const GameEntity* entity) {
        return CastFrom(const_cast<GameEntity*>(entity));
    }

    // ---- Placement
    // Modes 0-2: the row's position plus the origin, rotation from the three angles in degrees;
    // mode 3 with an entity: its position and its world rotation turned by pi about Y; other
    // modes leave the generator where it is.
    void Place(const Vector4& origin, const void* placementRow, const GameEntity* entity);
    // Clears flag bit 0; when a script moved the generator, re-reads its placement row and places
    // it again (with the placed entity when the handle resolves).
    void Replace();
    // The floor part (see the class banner): mode 0 a ray down, 2 a ray up, 1 and 3 the placed
    // entity, 4 and above the placed entity with the mode cleared to 0 and floorPart unchanged.
    GameEntity* FindFloorPart();
    // With the record's restored bit: the placed entity (when there is one) and the record's saved
    // part resolve. Otherwise FindFloorPart, and on success the record takes the part, the
    // position and the yaw.
    bool ResolveSpawnPoint();
    Vector4 GetSpawnPosition() const;
    Vector4 GetSpawnRotation() const;
    Matrix44 GetMatrix() const;
    const Vector4& GetPosition() const { return m_position; }
    const Vector4& GetRotation() const { return m_rotation; }
    // Event scripts move the generator (flag bit 3 then asks Replace to re-place it).
    void SetPosition(const Vector4& position);
    void SetRotation(const Vector4& rotation);

    // ---- Rules
    void ComputeDeathLimit();
    bool CanSpawnMore() const;
    bool CanSpawnMoreCountingDead() const;
    bool IsAtDeathLimit() const;
    bool MaySpawn() const;
    bool EvaluateCondition(const EnemyGeneratorCondition& condition) const;
    // One predicate with its argument; false for a number outside 0..32.
    bool EvaluatePredicate(zk_int32 predicate, zk_int32 argument) const;
    bool CheckSpawnCondition() const;
    bool CheckSuppressCondition() const;
    // Mode table columns of the kind (0 for a kind above 7).
    zk_uint8 GetModeFlags() const;
    zk_uint8 GetModeColumn1() const;
    static zk_uint8 ModeFlagsOf(zk_uint8 kind);
    static zk_uint8 ModeColumn1Of(zk_uint8 kind);
    bool IsStatic() const;
    bool HasSpawnPriority() const;
    bool HasZone(zk_int32 zone) const;
    zk_int32 GetCycleValue() const;
    zk_int32 GetCappedCycleValue() const;
    zk_uint8 GetInitialAlert() const;
    // The draw-group mask of floorPart, all ones when it does not resolve.
    EnemyGeneratorGroupMask GetFloorGroups() const;

    // ---- Resources, signs, scripts, area values
    void RequestResources(zk_uint8 rank);
    void ReleaseResources();
    void RegisterSign();
    void CancelSign();
    zk_int32 CountSiblings(zk_uint32 position, zk_int32 value, bool includeSelf) const;
    void SetScriptFlag(zk_int32 n, bool value) const;
    zk_int32 GetGlobalValue(zk_int32 n) const;
    zk_int32 GetAreaValue(zk_int32 n) const;
    void AddAreaWeight(zk_float32 factor) const;
    // Drops the target registration (the block does this before it is destroyed).
    void ReleaseTarget();
    // The event value entry of the id changed (only the generator whose valueId it is acts):
    // death limit recomputed, death count reset, item pack link refreshed, a live character
    // removed quietly, the record reset, the generator re-placed and its sign cancelled.
    void OnValueChanged(zk_int32 entryId);

    // ---- Fields and accessors
    zk_int32 GetBlockSlot() const { return m_blockSlot; }
    zk_int32 GetMapId() const { return m_mapId; }
    zk_uint16 GetId() const { return id; }
    zk_uint16 GetIndex() const { return index; }
    zk_uint8 GetPlacementMode() const { return static_cast<zk_uint8>(flags >> 4); }
    zk_uint8 GetKind() const;
    const void* GetParam() const { return param; }
    const void* GetChrRow() const { return chrRow; }
    // The character parameter row of the character row's id (null without one).
    const void* GetChrParamRow() const;
    EnemyGeneratorAreaCtrl* GetArea() const { return area; }
    EnemyGeneratorChrRecord* GetRecord() const { return record; }
    void SetRecord(EnemyGeneratorChrRecord* value) { record = value; }
    TargetGeneratorCtrl* GetTarget() const { return target; }
    // The placed entity when it resolves (kind 1 or 7).
    GameEntity* GetPlacedEntity() const;
    // The packed origin a created character keeps: slot | (id & 0x3FFF) << 8 | index << 22.
    zk_int32 GetPackedOrigin() const;
    static zk_int32 PackOrigin(zk_int32 slot, zk_int32 id, zk_int32 index);

    // Public: the manager links and moves, the block binds.
    GameEntityHandle floorPart;
    EnemyGeneratorCtrl* next = nullptr;
    EnemyGeneratorAreaCtrl* area = nullptr;
    const void* param = nullptr;
    const void* chrRow = nullptr;
    EnemyGeneratorChrRecord* record = nullptr;
    TargetGeneratorCtrl* target = nullptr;
    GameEntityHandle placeEntity;
    zk_uint16 valueIndex = 0xFFFF;
    zk_uint32 signJob = 0;
    zk_uint16 id = 0;
    zk_uint16 index = 0;
    EnemyGeneratorState state = EnemyGeneratorState::Registered;
    zk_uint8 deathLimit = 0;
    zk_uint8 flags = 0;

private:
    Vector4 GetPredicatePosition() const;

    ZKKR::ZKAllocator* m_heap = nullptr;
    zk_int32 m_blockSlot = -1;
    zk_int32 m_mapId = -1;
    Vector4 m_origin = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_rotation = {0.0f, 0.0f, 0.0f, 1.0f};
};

// Names the generator's runtime class and links its base; called by the world module's
// registration.
void RegisterEnemyGeneratorCtrl();
