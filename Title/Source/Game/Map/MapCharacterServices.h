// What the map's objects, locations and managers ask of a character: which entity is one (and of
// what kind), the records they read and write (status, target, attributes, map location state,
// physical proxy, navigation location, the generator that made it), where it stands and faces, its
// dummy polygons, and its state (alive, mode, type, operator). The map holds a character only as
// a pointer it hands back here, so none of its files depends on the character's class. The game's
// own services answer from the character itself; tests may install their own. Main thread only;
// each call is a few reads.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class CharacterCtrlBase;
class ChrMapLocationState;
struct ChrMapObjCollideState;
class ChrNaviGraphLocationComponent;
class ChrPhysicalProxy;
class GameEntity;
class ModelDummyPolyCollector;
struct ChrAttributeRecord;
struct ChrStatusRecord;
struct ChrTargetRecord;
struct Matrix44;
struct Vector4;

class MapCharacterServices {
public:
    virtual ~MapCharacterServices() = default;

    // The entity (or character base) as a character, by its registered class (null for null or
    // another kind).
    virtual CharacterCtrl* AsCharacter(GameEntity* entity) const = 0;
    virtual CharacterCtrl* AsCharacter(CharacterCtrlBase* character) const = 0;
    // The character base as a character, by its C++ type (null for null or another kind).
    virtual const CharacterCtrl* AsCharacterType(const CharacterCtrlBase* character) const = 0;
    // The character as the entity and as the character base it is (null for null).
    virtual const GameEntity* AsEntity(const CharacterCtrl* character) const = 0;
    virtual const CharacterCtrlBase* AsBase(const CharacterCtrl* character) const = 0;
    virtual GameEntity* AsEntity(CharacterCtrl* character) const = 0;
    virtual CharacterCtrlBase* AsBase(CharacterCtrl* character) const = 0;
    // A player character (the local player, a phantom, an invader), by its registered class.
    virtual bool IsPlayer(const CharacterCtrl* character) const = 0;

    // The character's records (null: none).
    virtual ChrStatusRecord* GetStatusRecord(const CharacterCtrl* character) const = 0;
    virtual ChrTargetRecord* GetTargetRecord(const CharacterCtrl* character) const = 0;
    virtual ChrAttributeRecord* GetAttributeRecord(const CharacterCtrl* character) const = 0;
    virtual ChrMapLocationState* GetMapLocationState(CharacterCtrl* character) const = 0;
    virtual ChrPhysicalProxy* GetPhysicalProxy(const CharacterCtrl* character) const = 0;
    virtual ChrNaviGraphLocationComponent* GetNaviLocation(const CharacterCtrl* character) const = 0;
    // The packed generator record the character was made from (-1: none).
    virtual zk_int32 GetGeneratorOrigin(const CharacterCtrl* character) const = 0;

    // Where the character is: its world matrix, position and forward direction, a dummy
    // polygon's matrix (false when the model has none of the id) and its dummy polygons of an id.
    virtual const Matrix44& GetWorldMatrix(const CharacterCtrl* character) const = 0;
    virtual void GetPosition(const CharacterCtrl* character, Vector4* out) const = 0;
    virtual void GetForward(const CharacterCtrl* character, Vector4* out) const = 0;
    virtual bool GetDummyPolyMatrix(CharacterCtrl* character, zk_int32 id, Matrix44* out, bool world) const = 0;
    virtual void CollectDummyPolys(CharacterCtrl* character, zk_int32 id,
                                   ModelDummyPolyCollector* collector) const = 0;
    // The character's skeleton: the index of the bone of the name (-1 without a pose or such a
    // bone) and the bone's model-space position in the current pose (w 1; false for an index the
    // pose does not have).
    virtual zk_int32 FindBone(const CharacterCtrl* character, const char* name) const = 0;
    virtual bool GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const = 0;

    // The character's state: hit points above zero, the special modes, the mode byte of its
    // attributes (0 without them), its type, whether an operator drives it and whether that
    // operator is driven locally.
    virtual bool IsVitalAboveZero(const CharacterCtrl* character) const = 0;
    virtual bool IsModeSpecial(const CharacterCtrl* character) const = 0;
    virtual zk_uint8 GetMode(const CharacterCtrl* character) const = 0;
    virtual zk_int8 GetChrType(const CharacterCtrl* character) const = 0;
    virtual bool HasOperator(const CharacterCtrl* character) const = 0;
    virtual bool GetOperatorModeFlag(const CharacterCtrl* character) const = 0;
    // The character's state test behind the player location checker's permission bit 3: whether
    // its state lets things be placed where it stands (false clears the bit).
    virtual bool LocationTestA(const CharacterCtrl* character) const = 0;
    // What a map object it touches or carries reads of it: size, speed, velocity, kind and the
    // action state behind its collide class.
    virtual ChrMapObjCollideState GetMapObjCollideState(const CharacterCtrl* character) const = 0;
};

// The services the map uses: the installed ones, else the game's own (MapGameCharacterServices).
MapCharacterServices& GetMapCharacterServices();
// Not owned; null restores the game's own.
void SetMapCharacterServices(MapCharacterServices* services);
