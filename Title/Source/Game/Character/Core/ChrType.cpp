#include "Title/Source/Game/Character/Core/ChrType.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"

namespace ChrTypeTable {

// Rows by type: class, role, body effects, column 3, column 4.
constexpr ChrTypeTraits kRows[ChrType::kCount] = {
    {0, 4, 1, 0, 1},  // 0
    {2, 0, 1, 1, 1},  // 1 the local player
    {2, 1, 1, 1, 1},  // 2
    {2, 2, 0, 0, 0},  // 3
    {2, 2, 0, 0, 0},  // 4
    {2, 1, 1, 0, 1},  // 5 phantom non-player character
    {2, 4, 1, 0, 1},  // 6
    {2, 3, 1, 0, 1},  // 7 non-player character
    {2, 3, 0, 0, 1},  // 8 non-player character, second variant
    {1, 4, 1, 0, 1},  // 9 dummy
    {1, 3, 1, 0, 1},  // 10 non-player character on an enemy body
    {1, 3, 0, 0, 0},  // 11 the same, second variant
    {1, 1, 1, 0, 1},  // 12 phantom on an enemy body
    {1, 2, 0, 0, 0},  // 13
    {1, 4, 1, 0, 1},  // 14 plain enemy
    {1, 5, 1, 0, 1},  // 15 boss
    {3, 6, 1, 0, 1},  // 16
};

constexpr ChrTypeTraits kOutOfRange = {0, 0, 0, 0, 0};

}  // namespace ChrTypeTable

zk_int8 ChrType::FromCharacter(const CharacterCtrlBase* character) {
    return character ? character->GetChrType() : 0;
}

const ChrTypeTraits& ChrType::GetTraits(zk_int32 type) {
    if (type < 0 || type >= kCount) return ChrTypeTable::kOutOfRange;
    return ChrTypeTable::kRows[type];
}

bool ChrType::IsActiveClass(zk_int32 type) {
    const zk_uint8 typeClass = GetClass(type);
    return typeClass == kChrTypeClassEnemyBody || typeClass == kChrTypeClassPlayerBody;
}
