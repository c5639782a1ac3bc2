/*
 * Answers the online context's questions about participants by looking up live game objects at
 * each call, and keeps no state of its own. Names and values go straight to the character passed
 * in. An end request first turns a network id into a player table slot, then hands that slot to
 * the summon manager.
 */
#include "Title/Source/Game/Online/NetGameParticipants.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

NetGameParticipants& NetGameParticipants::Instance() {
    static NetGameParticipants participants;
    return participants;
}

std::u16string NetGameParticipants::GetCharacterName(CharacterCtrl* character) {
    const zk_wchar* name = character != nullptr ? character->GetName() : nullptr;
    return name != nullptr ? std::u16string(name) : std::u16string();
}

// Inactive slots are skipped, so an id left in one cannot match. The first active match ends the
// search: an id found in slot 2 expels guest index 2, because both managers share the slot number.
void NetGameParticipants::EndPlayer(zk_int16 networkId) {
    const NetPlayerManager* players = NetGetPlayerManager();
    NetSummonManager* summons = NetGetSummonManager();
    if (players == nullptr || summons == nullptr) return;
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
        const NetPlayerEntry* entry = players->GetEntry(i);
        if (entry != nullptr && entry->IsActive() && entry->networkId == networkId) {
            summons->ExpelGuestByIndex(i);
            return;
        }
    }
}

CharacterCtrl* NetGameParticipants::ResolvePlayerCharacter(zk_uint32 handle) {
    // The cast also gives null for a null pointer, so callers must test the result.
    return dynamic_cast<CharacterCtrl*>(GameEntityHandle(handle).GetPlayerClassCharacter());
}

void NetGameParticipants::ApplyCharacterValue(CharacterCtrl* character, zk_uint32 value) {
    if (character != nullptr) character->SetExtraValue(static_cast<zk_int32>(value));
}

// Stand-in for: online services — the online service manager's order of the players' network ids (it lists none yet)
void NetGameParticipants::GetServerPlayerOrder(std::vector<zk_int16>& out) { (void)out; }

zk_int32 NetGameParticipants::GetLocalType() { return NetGetPlayerTableGame().GetActiveType(); }
