// The entity component through which collisions reach a map object's reaction controls.
#pragma once

#include "Title/Source/Game/World/Entity/GameEntity.h"

class MapObjChrCollideReactionCtrl;
class MapObjEntityCollideReactionCtrl;

// Hands a collision to the character reaction when the other entity is a character, else to the
// entity reaction (either may be null).
class MapObjCollideNotifyComponent : public GameEntityCollideNotifyInterface {
public:
    MapObjCollideNotifyComponent(MapObjChrCollideReactionCtrl* chr, MapObjEntityCollideReactionCtrl* entity)
        : GameEntityCollideNotifyInterface(-1), m_chr(chr), m_entity(entity) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // entityA is this object; pointA and pointB carry the own and the other velocity.
    void OnCollide(GameEntity* entityA, GameEntity* entityB, const Vector4* position, const Vector4* normal,
                   const Vector4* pointA, const Vector4* pointB, zk_int32 value) override;

    MapObjChrCollideReactionCtrl* GetChrReaction() const { return m_chr; }
    MapObjEntityCollideReactionCtrl* GetEntityReaction() const { return m_entity; }

private:
    MapObjChrCollideReactionCtrl* m_chr;
    MapObjEntityCollideReactionCtrl* m_entity;
};

// The reaction record of a map object, reached through its collide-notify component; null
// without one.
class MapObjReactionCommon;
MapObjReactionCommon* FindMapObjReactionCommon(const GameEntity* entity);

// Names the collide-notify and damage components and links them to their bases.
void RegisterMapObjCollideComponents();
