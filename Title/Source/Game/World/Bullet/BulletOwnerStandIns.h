// Stand-ins for what the bullet packets read of a bullet's owner, until the owners' own pieces
// land (delete each when the real one lands):
//   - MapBulletSlotComponent: a map object's bullet-slot component, with the 16-bit collision group
//     of the bullets the object fires and the object's model;
//   - GetChrCollisionSystemGroup: a character's collision system group, from a table tests fill
//     (0 for a character not listed).
// Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/EntityStandIns.h"

class CharacterCtrlBase;
class ModelCtrl;

class MapBulletSlotComponent : public MapEntityComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_uint16 collisionGroup = 0;
    // The map object's model (not owned), or null.
    ModelCtrl* model = nullptr;
};

// The character's collision system group (0 for none).
zk_int32 GetChrCollisionSystemGroup(const CharacterCtrlBase* character);
// (character, group) pairs GetChrCollisionSystemGroup answers from.
std::vector<std::pair<const CharacterCtrlBase*, zk_int32>>& GetChrCollisionGroupTable();
