/*
 * Keeps an intrusive, singly linked member list in which a member's index equals its place, so
 * Append can number from the count while Remove and MoveToFront walk the list again. The shared
 * values and the target sit beside that list. Ageing the target is left to AiManager::Update,
 * which counts targetTimeOut down.
 */
#include "Title/Source/Game/Ai/AiGroup.h"

#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

void AiGroup::SetSharedValue(zk_int32 index, zk_uint8 value, bool notify) {
    if (index >= 0 && index < kSharedValueCount && value < kSharedValueLimit) sharedValues[index] = value;
    // The members' generator links keep the values across respawns.
    if (!notify) return;
    for (AiGroupMember* member = members; member != nullptr; member = member->next)
        if (member->ai != nullptr && member->ai->generatorLink != nullptr) member->ai->generatorLink->PublishGroupValues();
}

zk_int32 AiGroup::GetSharedValue(zk_int32 index) const {
    return index >= 0 && index < kSharedValueCount ? sharedValues[index] : -1;
}

void AiGroup::Renumber() {
    zk_int32 index = 0;
    for (AiGroupMember* member = members; member != nullptr; member = member->next) member->index = index++;
}

void AiGroup::MoveToFront(AiGroupMember* member) {
    if (member == nullptr) return;
    // Walking the address of each link lets the head be unlinked like any other member. Moving C
    // in A, B, C gives C, A, B, numbered 0, 1, 2.
    for (AiGroupMember** link = &members; *link != nullptr; link = &(*link)->next) {
        if (*link != member) continue;
        *link = member->next;
        member->next = members;
        members = member;
        break;
    }
    Renumber();
}

void AiGroup::SetTarget(CharacterCtrl* character) {
    TargetCtrl* own = character != nullptr ? character->GetTarget(0) : nullptr;
    target.Set(own);
    // The time restarts even without a target; AiManager::Update skips groups that have none.
    targetTimeOut = kTargetLifetime;
    target.Refresh();
    if (target.GetTarget() != nullptr && target.IsClass2Target()) targetIsClass2 = 1;
}

void AiGroup::Append(AiGroupMember* member) {
    member->group = this;
    // Read before the increment below, so the first member gets 0.
    member->index = count;
    member->next = nullptr;
    AiGroupMember** link = &members;
    while (*link != nullptr) link = &(*link)->next;
    *link = member;
    ++count;
}

bool AiGroup::Remove(AiGroupMember* member) {
    for (AiGroupMember** link = &members; *link != nullptr; link = &(*link)->next) {
        if (*link != member) continue;
        *link = member->next;
        member->next = nullptr;
        // AiManager::JoinGroup refuses a member whose group is still set.
        member->group = nullptr;
        --count;
        Renumber();
        return true;
    }
    return false;
}

void AiGroup::Reset() {
    inUse = 0;
    id = -1;
    count = 0;
    next = nullptr;
    previous = nullptr;
    // Only the head is dropped here. Members still linked keep their own pointers, so
    // AiManager::FreeGroup clears those first.
    members = nullptr;
    for (zk_uint8& value : sharedValues) value = 0;
    target.Set(nullptr);
    targetTimeOut = 0.0f;
    targetIsClass2 = 0;
}
