#pragma once
// Small entity operations the cut-scene tracks share with map objects, events, AI and effects:
// typed component finders, map-block-relative transforms into world space, a counted reference
// to a game object, and the sign of a float. Each is O(1) except the finders, which walk the
// entity's component list.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class GameEntity;
class GameObject;
class MapObjExtraComponent;
class PrefabOwnerComponent;
class MapSfxSlotComponent;
class MapDemoComponent;

// The component nearest the list's head whose class is the one named or derives from it.
MapObjExtraComponent* FindMapObjExtraComponent(const GameEntity* entity);
PrefabOwnerComponent* FindPrefabOwnerComponent(const GameEntity* entity);
MapSfxSlotComponent* FindMapSfxSlotComponent(const GameEntity* entity);
MapDemoComponent* FindMapDemoComponent(const GameEntity* entity);

// The matrix with its map block's world origin added to the translation row; the identity when
// there is no game manager, map manager or block.
Matrix44 ToWorld(zk_int32 mapId, const Matrix44& matrix);
// The position plus its block's world origin; the zero vector without a block.
Vector4 ToWorldPosition(zk_int32 mapId, const Vector4& position);

// 1.0 carrying x's sign bit: -0.0 gives -1.0.
float SignOf(float x);

// Holds one counted game object; dropping the last count destroys the object.
class TargetCtrlRef {
public:
    TargetCtrlRef() = default;
    ~TargetCtrlRef() { Assign(nullptr); }
    TargetCtrlRef(const TargetCtrlRef&) = delete;
    TargetCtrlRef& operator=(const TargetCtrlRef&) = delete;

    // Nothing when object is the one held; else the held one's count falls (the last one
    // destroys it) and object is held with one count more.
    void Assign(GameObject* object);
    GameObject* Get() const { return m_object; }

private:
    GameObject* m_object = nullptr;
};
