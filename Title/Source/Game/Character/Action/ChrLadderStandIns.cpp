#include "Title/Source/Game/Character/Action/ChrLadderStandIns.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/ChrLadderCtrl.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

// ---- LadderRegistry

LadderRegistry::Entry* LadderRegistry::Register(CharacterCtrl* character, GameEntity* ladder,
                                                const GameEntityHandle& handle) {
    if (character == nullptr || ladder == nullptr) return nullptr;
    for (Entry& entry : m_entries) {
        if (entry.used) continue;
        entry.character = character;
        entry.ladder = ladder;
        entry.ladderHandle = handle;
        entry.used = true;
        return &entry;
    }
    return nullptr;
}

void LadderRegistry::Unregister(Entry* token) {
    for (Entry& entry : m_entries) {
        if (&entry == token) entry = Entry();
    }
}

const LadderRegistry::Entry* LadderRegistry::Find(const CharacterCtrl* character) const {
    if (character == nullptr) return nullptr;
    for (const Entry& entry : m_entries)
        if (entry.used && entry.character == character) return &entry;
    return nullptr;
}

bool LadderRegistry::IsRungFree(zk_int32 rung, const Entry* token) const {
    if (token == nullptr || !token->used || token->character == nullptr) return true;
    if (token->character->IsModeSpecial()) return true;
    for (const Entry& entry : m_entries) {
        if (!entry.used || &entry == token || entry.ladder != token->ladder) continue;
        CharacterActionCtrl* action = entry.character->GetActionCtrl();
        const ChrLadderCtrl* ladder = action != nullptr ? action->GetLadderCtrl() : nullptr;
        if (ladder != nullptr && ladder->OccupiesRung(token->character, rung)) return false;
    }
    return true;
}

bool LadderRegistry::IsOnSameLadder(const Entry* token, const CharacterCtrl* other) const {
    const Entry* entry = Find(other);
    return token != nullptr && token->used && entry != nullptr && entry != token &&
           entry->ladder == token->ladder;
}

bool LadderRegistry::OccupiesRung(const Entry* token, const CharacterCtrl* other, zk_int32 rung) const {
    if (!IsOnSameLadder(token, other)) return false;
    CharacterActionCtrl* action = other->GetActionCtrl();
    const ChrLadderCtrl* ladder = action != nullptr ? action->GetLadderCtrl() : nullptr;
    return ladder != nullptr && ladder->OccupiesRung(token->character, rung);
}

zk_int32 LadderRegistry::GetCount() const {
    zk_int32 count = 0;
    for (const Entry& entry : m_entries) count += entry.used ? 1 : 0;
    return count;
}

void LadderRegistry::Clear() {
    for (Entry& entry : m_entries) entry = Entry();
}

LadderRegistry& GetLadderRegistry() {
    static LadderRegistry registry;
    return registry;
}

// ---- Action services

namespace ChrLadderStandIns {

ChrLadderActionAnswers*& Answers() {
    static ChrLadderActionAnswers* answers = nullptr;
    return answers;
}

}  // namespace ChrLadderStandIns

void SetChrLadderActionAnswers(ChrLadderActionAnswers* answers) { ChrLadderStandIns::Answers() = answers; }

void ChrLadderRequestWeaponStow(CharacterCtrl* character, zk_int32 hand) {
    if (ChrLadderActionAnswers* answers = ChrLadderStandIns::Answers()) answers->OnWeaponRequest(character, 1, hand);
}

void ChrLadderRequestWeaponRestore(CharacterCtrl* character, zk_int32 hand) {
    if (ChrLadderActionAnswers* answers = ChrLadderStandIns::Answers()) answers->OnWeaponRequest(character, 2, hand);
}

void ChrLadderRestoreWeaponHold(CharacterCtrl* character) {
    if (ChrLadderActionAnswers* answers = ChrLadderStandIns::Answers()) answers->OnWeaponRequest(character, 3, 0);
}
