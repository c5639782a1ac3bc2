/*
 * Holds process-wide tables and pointers through which the AI learns facts about characters, sound
 * sources and the event system, together with a few small ChrAi setters. Facts are stored per
 * character with Set and read through the ChrAiStandInCalls functions, which answer zero or false
 * for a character without an entry. Sound-source questions go to a registered answers object, with
 * fixed defaults while there is none. The code takes no locks around this shared state.
 */
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace ChrAiStandInsQueryDetail {

// Built on first use, so it does not depend on the initialisation order of other statics. Entries
// are keyed by address and leave the table here only through Clear.
std::map<const CharacterCtrl*, ChrAiCharacterFacts>& Facts() {
    static std::map<const CharacterCtrl*, ChrAiCharacterFacts> facts;
    return facts;
}

}  // namespace ChrAiStandInsQueryDetail

// The pointer leads into the map itself. It survives later inserts, and a later Set for the same
// character changes the values behind it, but Clear leaves it dangling. Null is never stored as a
// key, so looking it up finds nothing.
const ChrAiCharacterFacts* ChrAiCharacterFacts::Find(const CharacterCtrl* character) {
    auto& facts = ChrAiStandInsQueryDetail::Facts();
    const auto found = facts.find(character);
    return found == facts.end() ? nullptr : &found->second;
}

void ChrAiCharacterFacts::Set(const CharacterCtrl* character, const ChrAiCharacterFacts& facts) {
    if (character != nullptr) ChrAiStandInsQueryDetail::Facts()[character] = facts;
}

void ChrAiCharacterFacts::Clear() {
    ChrAiStandInsQueryDetail::Facts().clear();
}

namespace AiSoundSources {

// Returns a reference to the pointer so that the setter below can assign through it.
const AiSoundSourceAnswers*& Answers() {
    static const AiSoundSourceAnswers* answers = nullptr;
    return answers;
}

// Without a source or registered answers nothing is ignored, so sounds are let through by default.
bool IsIgnored(const GameEntity* source) {
    if (!source) return false;
    return Answers() != nullptr && Answers()->IsIgnored(source);
}

zk_int32 GetGroup(const GameEntity* source) {
    if (!source) return 0;
    const zk_int32 group = Answers() != nullptr ? Answers()->GetGroup(source) : 0;
    // Keeps the result within 0 to kGroupCount - 1 whatever the answers object returns: both -1
    // and kGroupCount become 0.
    return group >= 0 && group < AiSoundEventBoard::kGroupCount ? group : 0;
}

// Passes by default. Source and listener are handed on without a null check, so an answers object
// has to cope with null itself.
bool PassesRelation(const GameEntity* source, const GameEntity* listener) {
    return Answers() == nullptr || Answers()->PassesRelation(source, listener);
}

}  // namespace AiSoundSources

// The pointer is kept, not the object, so the object must outlive its registration. Null brings
// the defaults back.
void SetAiSoundSourceAnswers(const AiSoundSourceAnswers* answers) { AiSoundSources::Answers() = answers; }

namespace ChrAiStandInCalls {

zk_uint8 Rank(const CharacterCtrl* character) {
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    return facts != nullptr ? facts->rank : 0;
}

zk_uint8 SideRequestState(const CharacterCtrl* character) {
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    return facts != nullptr ? facts->sideRequestState : 0;
}

bool AdvancesStateCounter(const CharacterCtrl* character) {
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    return facts != nullptr && facts->counterWord != 0;
}

bool ReleasesActionLock(const CharacterCtrl* character) {
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    // Bit 0x2 in either word is enough. Words 0x1 and 0x2 combine to 0x3 and release the lock; 0x1
    // and 0x4 combine to 0x5 and do not.
    return facts != nullptr && ((facts->lockReleaseA | facts->lockReleaseB) & 0x2) != 0;
}

bool HoldsTeamChange(const CharacterCtrl* character) {
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    return facts != nullptr && (facts->teamHoldA != 0 || facts->teamHoldB != 0);
}

void CountMapObjectFrame(const CharacterCtrl* character) {
    // Uses find rather than the index operator, which would create an entry and make Find succeed
    // for a character nobody has set facts for.
    auto found = ChrAiStandInsQueryDetail::Facts().find(character);
    if (found != ChrAiStandInsQueryDetail::Facts().end()) ++found->second.mapObjectFrames;
}

// The bullet plays no part in the result; the caller's fallback is the answer.
zk_int32 BulletSourceKind(const BulletObject* bullet, zk_int32 fallback) {
    (void)bullet;
    return fallback;
}

zk_int32 BulletConstructionWord(const TargetBulletCtrl* bullet) { return bullet != nullptr ? static_cast<zk_int32>(bullet->GetWord()) : 0; }

bool IsMapEntity(const GameEntity* entity) { return MapEntity::CastFrom(entity) != nullptr; }

bool StateFlagA(const CharacterCtrl* character) {
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    return facts != nullptr && facts->stateFlagA != 0;
}

bool StateFlagB(const CharacterCtrl* character) {
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    return facts != nullptr && facts->stateFlagB != 0;
}

}  // namespace ChrAiStandInCalls




void ChrAi::ClearIdRecord(IdRecord& record) {
    // The ids are cleared to -1 rather than 0, so 0 remains distinct from a cleared slot.
    record.ids[0] = -1;
    record.ids[1] = -1;
    record.word = 0;
    record.flag = 0;
}

void ChrAi::SetSideFlag(bool on) {
    // The request bit is raised for both values of the argument; the variant bit alone carries on
    // or off. Clearing it explicitly stops an earlier true from lingering.
    requestFlags |= ChrAiRequestFlags::kFirstPath;
    requestFlags = on ? (requestFlags | ChrAiRequestFlags::kFirstPathVariant)
                      : (requestFlags & ~ChrAiRequestFlags::kFirstPathVariant);
    // Sets bit 0, clears bits 1 to 3 and keeps the upper four: 0x1E becomes 0x11.
    stateFlags = static_cast<zk_uint8>((stateFlags | 0x01) & ~0x0E);
}

void ChrAi::SetAim(zk_float32 value, bool on) {
    aimValue = value;
    // As in SetSideFlag, the request is raised either way, and the tracking bit is rewritten on
    // each call so that it reflects the latest one.
    requestFlags |= ChrAiRequestFlags::kFirstTurn;
    requestFlags = on ? (requestFlags | ChrAiRequestFlags::kFirstTurnTracking)
                      : (requestFlags & ~ChrAiRequestFlags::kFirstTurnTracking);
}

// The input side's heap takes precedence; the seamless AI allocator is asked for only when that
// one is null.
ZKKR::ZKAllocator* GetAiHeapAllocator() {
    ZKKR::ZKAllocator* heap = ChrInputStandInAiHeap();
    return heap ? heap : GetSeamlessAllocator(kSeamlessAiControl);
}

// ---- What the search controller asks of the event system

namespace SearchOrvaneStandInsDetail {

// Null until set. The target is not owned, so whoever sets it must replace it or set null before
// the target is destroyed.
TargetCtrl*& EventTarget() {
    static TargetCtrl* target = nullptr;
    return target;
}

}  // namespace SearchOrvaneStandInsDetail

TargetCtrl* SearchOrvaneStandIns::EventAiTarget() { return SearchOrvaneStandInsDetail::EventTarget(); }

void SearchOrvaneStandIns::SetEventAiTarget(TargetCtrl* target) { SearchOrvaneStandInsDetail::EventTarget() = target; }

