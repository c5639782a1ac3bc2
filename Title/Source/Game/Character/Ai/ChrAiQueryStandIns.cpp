/*
 * Answers the queries by linear search through public lists, and keeps the per-character facts in
 * one process-wide map keyed by pointer, which Find, Set and Clear share.
 */
#include "Title/Source/Game/Character/Ai/ChrAiQueryStandIns.h"

#include <algorithm>
#include <map>

namespace ChrAiQueryStandInsDetail {

std::map<const CharacterCtrl*, ChrAiCharacterFacts>& Facts() {
    static std::map<const CharacterCtrl*, ChrAiCharacterFacts> facts;
    return facts;
}

}  // namespace ChrAiQueryStandInsDetail

bool ChrAiMemory::Remembers(const CharacterCtrl* character) const {
    return character != nullptr && std::find(entries.begin(), entries.end(), character) != entries.end();
}

bool ChrAiMemory::CanSee(const Vector4& from, const CharacterCtrl* target) {
    // Recorded before the answer is worked out, so failed tests are listed too.
    sightTests.push_back(SightTest{from, target});
    return std::find(hidden.begin(), hidden.end(), target) == hidden.end();
}

bool ChrAiRangeBands::Add(zk_float32 lower, zk_float32 upper) {
    if (count >= kMaxBands) return false;
    bands[count++] = Band{lower, upper};
    return true;
}

bool EnemyEquipWeaponCtrl::HasWeapon(zk_int32 index) const {
    return std::find(weaponIndices.begin(), weaponIndices.end(), index) != weaponIndices.end();
}

const ChrAiCharacterFacts* ChrAiCharacterFacts::Find(const CharacterCtrl* character) {
    auto& facts = ChrAiQueryStandInsDetail::Facts();
    const auto found = facts.find(character);
    // Points into the map: a later Set for the same character changes what it shows, adding others
    // leaves it valid, and Clear ends it.
    return found == facts.end() ? nullptr : &found->second;
}

void ChrAiCharacterFacts::Set(const CharacterCtrl* character, const ChrAiCharacterFacts& facts) {
    if (character != nullptr) ChrAiQueryStandInsDetail::Facts()[character] = facts;
}

void ChrAiCharacterFacts::Clear() {
    ChrAiQueryStandInsDetail::Facts().clear();
}
