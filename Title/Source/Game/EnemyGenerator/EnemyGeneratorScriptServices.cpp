/*
 * Carries out what event scripts ask of an enemy generator, either straight on the objects passed
 * in or through the current world's generator manager. The respawn maximum, the placement and the
 * pair read and write the generator and its record directly, so they need no manager. The release
 * and the phantom look the manager up at each call and do nothing when there is no world or
 * manager.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorScriptServices.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EnemyGeneratorScriptServices {
// The ground settling of the placement modes that ask for it.
constexpr zk_float32 kProbeOffset = 0.6f;
constexpr zk_float32 kProbeLength = 5.0f;

EnemyGeneratorManager* Generators() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
}
}  // namespace EnemyGeneratorScriptServices

zk_int32 GetGeneratorRespawnMaximum(const EnemyGeneratorChrRecord* record, const EnemyGeneratorCtrl* entry) {
    // A generator passed in wins; the record's own is the fallback.
    if (entry == nullptr && record != nullptr) entry = record->GetGenerator();
    return entry != nullptr ? entry->deathLimit : 0;
}

bool ApplyEntryPlacement(EnemyGeneratorCtrl* entry, zk_int32 mode) {
    using namespace EnemyGeneratorScriptServices;
    EnemyGeneratorChrRecord* record = entry != nullptr ? entry->GetRecord() : nullptr;
    // The argument does not choose the placement; the generator's own placement mode does, below.
    static_cast<void>(mode);
    if (record == nullptr || record->IsScriptLocked()) return false;
    // The probe changes this local copy, so the generator's stored position stays as it was.
    Vector4 position = entry->GetPosition();
    if (entry->GetPlacementMode() == 0) ProbeGround(&position, position, kProbeOffset, kProbeLength);
    // A negative height and depth turn the ray upward from below the point.
    if (entry->GetPlacementMode() == 2) ProbeGround(&position, position, -kProbeOffset, -kProbeLength);
    record->SetPosition(position);
    record->SetYawFromRotation(entry->GetRotation());
    return true;
}

void SetEntryPair(EnemyGeneratorChrRecord* record, zk_int32 a, zk_int32 b) {
    if (record == nullptr) return;
    // Written before the character is looked for, so the record holds the pair even with nobody
    // active.
    record->pairValue = a;
    record->pairByte = static_cast<zk_uint8>(b);
    CharacterCtrl* character = CharacterCtrl::CastFrom(record->character.GetActiveCharacter());
    ChrTargetRecord* requests = character != nullptr ? character->GetTargetRecord() : nullptr;
    if (requests == nullptr) return;
    requests->entryPairValue = a;
    requests->entryPairByte = static_cast<zk_uint8>(b);
    // Raised after both values are in place, and added with OR so that other pending requests
    // survive.
    requests->requestFlags |= ChrTargetRecord::kRequestEntryPair;
}

void ReleaseGeneratorEntry(EnemyGeneratorChrRecord* record, bool firstMark, zk_int32 mode) {
    static_cast<void>(firstMark);
    static_cast<void>(mode);
    if (EnemyGeneratorManager* generators = EnemyGeneratorScriptServices::Generators()) generators->ReleaseEntry(record);
}

void PlaceGeneratorPhantom(EnemyGeneratorCtrl* entry, const Vector4& position, const Vector4& rotation,
                           const Vector4& reference, bool nearFirst) {
    static_cast<void>(reference);
    static_cast<void>(nearFirst);
    if (EnemyGeneratorManager* generators = EnemyGeneratorScriptServices::Generators())
        generators->PlacePhantom(entry, position, rotation);
}
