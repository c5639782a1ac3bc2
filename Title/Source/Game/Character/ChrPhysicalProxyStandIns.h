// Stand-ins for what the character's physical proxy asks of modules that come later: the map
// layer's part and hit data (parameter types, map and material ids, linked parts, moving
// supports) and the hit-point holder. Each answers from fields tests set
// and records what it was asked to do. Delete each when the real one lands. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class GameEntity;

// ---- Map parts and hits (delete when the map layer's parts land)

// What the map layer knows of one map entity or map hit.
struct ChrProxyMapPart {
    // The hit's parameter type (1-10, 20, 30, 40, 50, 60, 100); -1 for none.
    zk_int32 paramType = -1;
    zk_uint16 mapId = 0;
    // The material id of the part (the same for every part index here); -1 for none.
    zk_int16 materialId = -1;
    // The part the hit's linked id names in the entity's map (null: none).
    GameEntity* linkedPart = nullptr;
    // A parameter-type-30 hit that the characters are set to ignore.
    bool ignoredByCharacters = false;
    // A moving support: its point for any sub-part, and whether it moved this frame.
    bool movingSupport = false;
    Vector4 supportPoint{0.0f, 0.0f, 0.0f, 1.0f};
    bool reportsMovement = false;
};

class ChrProxyMapParts {
public:
    // The entry of the entity; null for an entity the map layer does not know.
    const ChrProxyMapPart* Find(const GameEntity* entity) const;
    // Adds or replaces the entity's entry.
    ChrProxyMapPart& Set(const GameEntity* entity, const ChrProxyMapPart& part = ChrProxyMapPart());
    void Clear() { m_parts.clear(); }

    zk_int32 GetParamType(const GameEntity* entity) const;
    zk_uint16 GetMapId(const GameEntity* entity) const;
    zk_int16 GetMaterialId(const GameEntity* entity, zk_int32 partIndex) const;
    GameEntity* FindLinkedPart(const GameEntity* hit) const;
    bool IsIgnoredBy(const GameEntity* entity, const CharacterCtrl* character) const;
    bool IsMovingSupport(const GameEntity* entity) const;
    // The support's current point of the sub-part; false (out untouched) when it is no support.
    bool GetSupportPoint(const GameEntity* entity, zk_uint32 subId, Vector4* out) const;
    bool ReportsMovement(const GameEntity* entity) const;

private:
    std::vector<std::pair<const GameEntity*, ChrProxyMapPart>> m_parts;
};
ChrProxyMapParts& GetChrProxyMapParts();

// ---- The hit-point holder (delete when the character's hit-point holder lands)

// Sets the character's hit points and records each call (character, value).
class ChrHpHolder {
public:
    static void SetHp(CharacterCtrl* character, zk_int32 hp);
    static std::vector<std::pair<CharacterCtrl*, zk_int32>>& Calls();
};

// Empties every stand-in above.
void ResetChrPhysicalProxyStandIns();
