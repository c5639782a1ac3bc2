// The shared record of a map object's reaction controls (MapObjReactionCommon) and the object's status
// (MapObjStatus), with the readers of the parameter rows those controls decide by: the instance type,
// weight, character speed-scale, damage momentum-scale and break-action tables.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/MapParamRow.h"

class AbstractMapObjBreakCtrl;
class CharacterCtrl;
class GameEntity;
class MapEntity;
class MapObjMoveCtrl;
class MapObjTouchCtrl;
class MapParamContainer;
struct ChrMapObjCollideState;

// The status of one map object that its reaction controls, its break control and its touch control
// share. Every field is zero at construction.
class MapObjStatus {
public:
    virtual ~MapObjStatus();

    // Kept by the break control; 0 means broken.
    zk_int32 currentDurability = 0;
    zk_int32 maxDurability = 0;
    // Written by the touch control: 0 resting, 1 and 3 falling, 2 broken, 4 to 6 scripted.
    zk_int32 motionState = 0;
    // Which break control the reaction component makes: 0 none, 1 normal, 2 prefab.
    zk_int32 breakMode = 0;
    zk_uint8 movable = 0;

    static constexpr zk_int32 kMotionResting = 0;
    static constexpr zk_int32 kMotionBroken = 2;
};

// The fields of a MapObjectInstanceTypeParam row the reaction controls read; a null row reads as
// zeros (an impact threshold of -1: never reacts to impacts).
struct MapObjInstanceTypeFields {
    // Row id in the weight table; 7: immovable.
    zk_uint8 weightClass = 0;
    // 0 to 10: the row of the character table.
    zk_uint8 sturdiness = 0;
    zk_uint8 riderSizeLimit = 0;
    // Negative: the object never reacts to impacts.
    zk_float32 impactThreshold = -1.0f;
    zk_int32 damageResistanceId = 0;
    // The model's rumble on a hit that does not break the object.
    zk_float32 hitRumbleA = 0.0f;
    zk_float32 hitRumbleB = 0.0f;

    static constexpr zk_uint8 kWeightImmovable = 7;
    static MapObjInstanceTypeFields Read(const MapParamRow& row);
};

// The instance row's fields (its kind at byte 24, the instance type id at 20 and the flag byte 28).
struct MapObjInstanceFields {
    static constexpr zk_size_t kTypeIdAt = 20;
    zk_uint8 kind = 0;
    zk_uint8 flags28 = 0;
    // The id of the instance type row.
    zk_uint32 instanceTypeId = 0;
    static MapObjInstanceFields Read(const MapParamRow& row);
    // Bit 4 of byte 28: only forced breaks break the object.
    bool OnlyForcedBreaks() const { return (flags28 & 0x10u) != 0; }
};

// One per reaction component, which fills it and owns the controls it points at.
class MapObjReactionCommon : public ZKUT::ZKNonCopyable {
public:
    MapObjReactionCommon() = default;

    MapEntity* entity = nullptr;
    AbstractMapObjBreakCtrl* breakCtrl = nullptr;
    MapObjMoveCtrl* moveCtrl = nullptr;
    MapObjTouchCtrl* touchCtrl = nullptr;
    // The object's rows (an absent or short row reads as zeros). typeRow: the instance type row
    // the instance row names, when the creator found it.
    MapParamRow gdRow;
    MapParamRow instanceRow;
    MapParamRow objectRow;
    MapParamRow typeRow;
    MapObjStatus status;
    // The parameter tables the rows are read from; null: the map manager's.
    const MapParamContainer* params = nullptr;

    // The tables above, else the map manager's; null without either.
    const MapParamContainer* GetParamContainer() const;
    // typeRow when given, else the row the instance row names in the instance type table; absent
    // when either is missing.
    MapParamRow GetInstanceTypeRow() const;
    MapObjInstanceTypeFields GetInstanceTypeFields() const;
    MapObjInstanceFields GetInstanceFields() const;
    // The model's bounding-box centre in world space once the model has its bounding box, else the
    // entity's translation; the origin without an entity.
    Vector4 GetObjectCenter() const;

    // The instance kind (byte 24 of the instance row); 0 without one.
    zk_uint8 GetInstanceKind() const;
    // The weight factor of the object's weight class; 0 without the rows.
    zk_float32 GetWeightFactor() const;
};

// Row readers over the map manager's parameter tables; 0 when a table or a row is missing.
namespace MapObjReactionRows {
// The weight factor of a weight class.
zk_float32 WeightFactor(const MapParamContainer* params, zk_uint32 weightClass);
// The speed factor of a character size class (1 to 7; 0 for any other).
zk_float32 SpeedFactor(const MapParamContainer* params, zk_int32 sizeClass);
// The momentum factor (set 0) or break factor (set 1) of a damage momentum row for a weight class
// (0 to 7; 0 for any other).
zk_float32 MomentumFactor(const MapParamContainer* params, zk_uint32 rowId, zk_int32 set, zk_uint32 weightClass);
// Whether the break action row lets a character of the collide class (0 to 8) break the object.
bool BreakActionAllows(const MapParamContainer* params, zk_int32 rowId, zk_int32 collideClass);
// The break action row id of a sturdiness and a character size class: sturdiness - size + 3
// clamped to 1..9 for sizes 1 to 6, 1 for size 7; sturdiness 0 and 10 give themselves.
zk_int32 BreakActionRowId(zk_int32 sturdiness, zk_int32 sizeClass);
// A character's collide class (0 to 7) from its action state.
zk_int32 CharacterCollideClass(const ChrMapObjCollideState& state);
// The size class of a size value: the value in 1 to 7, else 1.
zk_int32 SizeClassOf(zk_int32 sizeValue);
}  // namespace MapObjReactionRows
