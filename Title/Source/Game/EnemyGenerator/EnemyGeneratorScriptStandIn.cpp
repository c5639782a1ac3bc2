// Stand-in for: enemy generators — script services
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorScriptStandIn.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Navigation/GroundProbe.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace EnemyGeneratorScriptStandIn {
// Shared by all calls here and not owned: whoever installs the hooks keeps them alive until they
// are replaced or uninstalled.
EnemyGeneratorScriptHooks* g_hooks = nullptr;
constexpr const char* kLogName = "EnemyGeneratorScript";
// The ground settling of the placement modes that ask for it.
constexpr zk_float32 kProbeOffset = 0.6f;
constexpr zk_float32 kProbeLength = 5.0f;

// Gives the log a number even when there is no record: -1.
zk_int64 IdOf(const EnemyGeneratorChrRecord* record) { return record != nullptr ? record->id : -1; }
}  // namespace EnemyGeneratorScriptStandIn

void SetEnemyGeneratorScriptHooks(EnemyGeneratorScriptHooks* hooks) { EnemyGeneratorScriptStandIn::g_hooks = hooks; }

zk_int32 GetGeneratorRespawnMaximum(const EnemyGeneratorChrRecord* record, const EnemyGeneratorCtrl* entry) {
    using namespace EnemyGeneratorScriptStandIn;
    // Logged before the hooks are asked, so the call shows up whether or not any are installed.
    GameCallLog::AddValue(kLogName, "RespawnMaximum", IdOf(record));
    return g_hooks != nullptr ? g_hooks->GetRespawnMaximum(record, entry) : 0;
}

bool ApplyEntryPlacement(EnemyGeneratorCtrl* entry, zk_int32 mode) {
    using namespace EnemyGeneratorScriptStandIn;
    // Both a missing entry and an entry without a record end up as a null record, which is logged
    // as -1 and refused below.
    EnemyGeneratorChrRecord* record = entry != nullptr ? entry->GetRecord() : nullptr;
    GameCallLog::AddValue(kLogName, "ApplyEntryPlacement", IdOf(record));
    static_cast<void>(mode);
    // Tested after the log line but before any write, so a refused call is still logged and leaves
    // the record untouched.
    if (record == nullptr || record->IsScriptLocked()) return false;
    Vector4 position = entry->GetPosition();
    if (entry->GetPlacementMode() == 0) ProbeGround(&position, position, kProbeOffset, kProbeLength);
    // A negative height and depth turn the ray upward from below the point.
    if (entry->GetPlacementMode() == 2) ProbeGround(&position, position, -kProbeOffset, -kProbeLength);
    record->SetPosition(position);
    record->SetYawFromRotation(entry->GetRotation());
    return true;
}

void SetEntryPair(EnemyGeneratorChrRecord* record, zk_int32 a, zk_int32 b) {
    using namespace EnemyGeneratorScriptStandIn;
    // Unlike the other calls, a null record returns before the log line, so it leaves no trace
    // there.
    if (record == nullptr) return;
    GameCallLog::AddValue(kLogName, "SetEntryPair", IdOf(record));
    record->pairValue = a;
    // Keeps the low byte: a b of 300 is stored as 44.
    record->pairByte = static_cast<zk_uint8>(b);
    CharacterCtrl* character = CharacterCtrl::CastFrom(record->character.GetActiveCharacter());
    ChrTargetRecord* requests = character != nullptr ? character->GetTargetRecord() : nullptr;
    // The record has its pair by now; without an active character no request is raised.
    if (requests == nullptr) return;
    requests->entryPairValue = a;
    requests->entryPairByte = static_cast<zk_uint8>(b);
    requests->requestFlags |= ChrTargetRecord::kRequestEntryPair;
}

void ReleaseGeneratorEntry(EnemyGeneratorChrRecord* record, bool firstMark, zk_int32 mode) {
    using namespace EnemyGeneratorScriptStandIn;
    GameCallLog::AddValue(kLogName, "ReleaseEntry", IdOf(record));
    // The hook gets the mark and the mode unchanged, and is not called for a null record.
    if (g_hooks != nullptr && record != nullptr) g_hooks->ReleaseEntry(record, firstMark, mode);
}

void PlaceGeneratorPhantom(EnemyGeneratorCtrl* entry, const Vector4& position, const Vector4& rotation,
                           const Vector4& reference, bool nearFirst) {
    using namespace EnemyGeneratorScriptStandIn;
    // Logs the entry's own id rather than its record's, with -1 for a null entry.
    GameCallLog::AddValue(kLogName, "PlacePhantom", entry != nullptr ? entry->GetId() : -1);
    if (g_hooks != nullptr && entry != nullptr) g_hooks->PlacePhantom(entry, position, rotation, reference, nearFirst);
}
