/*
 * Answers who takes part in a session by merging two sources, the player table and the NPC phantom
 * manager, into one kind of participant record. FromStatus and FromPhantom build that record for
 * the single lookups and the lists alike, and a network id of kPhantomNetworkId marks a phantom.
 * The lists take players before phantoms and drop whatever no longer fits. A manager pointer is
 * tested before it is used, so a missing manager shortens an answer instead of stopping it.
 */
#include "Title/Source/Network/Session/NetManagerContext.h"

#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetNpcPhantomGame.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetManagerContextDetail {

INetParticipantGame g_defaultGame;
// Not owned. While it is null, NetGetParticipantGame hands out the default object, so its callers
// need no null test.
INetParticipantGame* g_game = nullptr;

// An unknown type reads as 0 in every column, so it is neither hostile (side 2) nor in the
// categories 2 and 3 that ShortenStay looks for. The column index itself is not checked.
zk_uint8 Column(zk_int32 type, zk_int32 column) {
    const NetMultiplayTypeRow* row = NetMultiplayTypeTable::Find(type);
    return row != nullptr ? row->columns[column] : 0;
}

bool IsHostileType(zk_int32 type) { return Column(type, NetMultiplayTypeRow::kSide) == 2; }

// A list that is full takes no more (the caller's view stays within its three or four).
template <class List, class T>
void Append(List& list, const T& value) {
    if (!list.full()) list.push_back(value);
}

NetParticipantInfo FromStatus(const NetPlayerStatus& status) {
    NetParticipantInfo info;
    info.timeLeft = status.remaining;
    info.timeTotal = status.totalSeconds;
    info.networkId = static_cast<zk_int16>(status.networkId);
    info.phantomId = -1;
    info.character = status.character;
    // Ends at the first zero unit or after kNameUnits units, so a name without a terminator is not
    // read further.
    for (zk_uint32 i = 0; i < NetPlayerRecord::kNameUnits && status.name[i] != 0; ++i) info.name.push_back(status.name[i]);
    info.value = status.serverValue;
    info.type = status.type;
    info.value2 = status.partnerWord;
    // A positive total is required, so a player with total 0 and 0 left is not reported as out of
    // time. With total 600 and 0 left the flag is set, unless the type's kMultiplierKind column is
    // 3.
    info.timeUp = info.character != nullptr && info.timeTotal > 0.0f && info.timeLeft <= 0.0f &&
                  Column(info.type, NetMultiplayTypeRow::kMultiplierKind) != 3;
    return info;
}

NetParticipantInfo FromPhantom(const NetNpcPhantomEntry& entry, INetNpcPhantomGame& game) {
    NetParticipantInfo info;
    // The phase timer counts as time left only while the entry is present and no other phase is
    // lined up. Otherwise 0 is reported, which together with a character and a positive stay time
    // also sets timeUp below.
    const bool present =
        entry.phase == NetNpcPhantomEntry::kPhasePresent && entry.nextPhase == NetNpcPhantomEntry::kPhasePresent;
    info.timeLeft = present ? entry.phaseTimer : 0.0f;
    info.timeTotal = game.GetStayTime(entry.type);
    info.networkId = NetParticipantInfo::kPhantomNetworkId;
    info.phantomId = entry.id;
    info.character = game.GetCharacter(entry.handle);
    info.name = NetGetParticipantGame().GetCharacterName(info.character);
    info.type = entry.type;
    info.timeUp = info.character != nullptr && info.timeTotal > 0.0f && info.timeLeft <= 0.0f;
    return info;
}

}  // namespace NetManagerContextDetail

void NetSetParticipantGame(INetParticipantGame* game) { NetManagerContextDetail::g_game = game; }
INetParticipantGame& NetGetParticipantGame() {
    return NetManagerContextDetail::g_game != nullptr ? *NetManagerContextDetail::g_game
                                                      : NetManagerContextDetail::g_defaultGame;
}

NetParticipantInfo NetManagerContext::GetParticipant(const CharacterCtrl* character) const {
    if (character == nullptr) return NetParticipantInfo();
    NetPlayerStatus status;
    // If the table knows the character but yields no status for it, the search goes on to the
    // phantoms instead of ending here.
    if (players != nullptr && players->IsPlayerCharacter(character) && players->GetPlayerStatusByCharacter(character, status))
        return NetManagerContextDetail::FromStatus(status);
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    if (phantoms != nullptr && game != nullptr) {
        for (zk_int32 i = 0; i < NetNpcPhantomManager::kEntryCount; ++i) {
            const NetNpcPhantomEntry& entry = phantoms->GetEntry(i);
            // Entries keep a handle rather than a pointer, so each occupied one is resolved and
            // compared. Free entries are skipped before their handle is used.
            if (entry.IsOccupied() && game->GetCharacter(entry.handle) == character)
                return NetManagerContextDetail::FromPhantom(entry, *game);
        }
    }
    return NetParticipantInfo();
}

NetParticipantInfo NetManagerContext::GetLocalParticipant() const {
    NetPlayerStatus status;
    // Looked up by the player's own id, so the caller needs no character.
    if (players != nullptr && players->GetPlayerStatusById(players->GetOwnId(), status))
        return NetManagerContextDetail::FromStatus(status);
    return NetParticipantInfo();
}

bool NetManagerContext::IsParticipant(const CharacterCtrl* character) const {
    if (character == nullptr) return false;
    // The table's word is enough: a player character counts even when no status can be read for
    // it, a case in which GetParticipant would not find the player.
    if (players != nullptr && players->IsPlayerCharacter(character)) return true;
    const NetParticipantInfo info = GetParticipant(character);
    // Tells a found record from a default one. A player differs in the network id; a phantom
    // shares kPhantomNetworkId but carries its entry id in place of -1.
    return info.networkId != NetParticipantInfo::kPhantomNetworkId || info.phantomId != -1;
}

bool NetManagerContext::IsFriendly(const NetParticipantInfo& record) {
    // A player is friendly here whatever its type; the side column is read for phantoms only. This
    // is therefore not the opposite of being in ListHostileParticipants, which also takes in
    // players of types 0 to 5.
    if (record.networkId != NetParticipantInfo::kPhantomNetworkId) return true;
    return !NetManagerContextDetail::IsHostileType(record.type);
}

bool NetManagerContext::IsLocalPlayerCharacter(const CharacterCtrl* character) const {
    return character != nullptr && players != nullptr && players->IsPlayerCharacter(character) &&
           character == NetGetPlayerTableGame().GetLocalPlayer();
}

void NetManagerContext::EndParticipant(zk_int16 networkId, zk_int32 phantomId) const {
    if (networkId == NetParticipantInfo::kPhantomNetworkId) {
        if (phantoms != nullptr) phantoms->RequestEnd(phantomId);
        return;
    }
    // The table only gates the call; the game object does the ending.
    if (players != nullptr) NetGetParticipantGame().EndPlayer(networkId);
}

void NetManagerContext::ShowProfile(zk_int16 networkId) const {
    if (networkId == NetParticipantInfo::kPhantomNetworkId || players == nullptr) return;
    players->ShowPlayerProfile(networkId);
}

CharacterCtrl* NetManagerContext::FindCharacterOfType(zk_uint8 type) const {
    if (players != nullptr) {
        for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
            const NetPlayerEntry* entry = players->GetEntry(i);
            // The lowest matching index wins, and players win over phantoms. A player without a
            // character is passed over, so a phantom of the same type can still be returned.
            if (entry != nullptr && entry->IsActive() && entry->character != nullptr && entry->GetType() == type)
                return entry->character;
        }
    }
    return phantoms != nullptr ? phantoms->FindCharacterOfType(type) : nullptr;
}

void NetManagerContext::ShortenStay(zk_float32 seconds) const {
    if (players != nullptr) {
        // The local player's total changes whatever its type, while remote players must be in
        // category 2 or 3. The amount is handed on with its sign as given.
        players->AddToPlayerTotal(players->GetOwnId(), seconds);
        for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
            const NetPlayerEntry* entry = players->GetEntry(i);
            if (entry == nullptr || !entry->IsActive()) continue;
            const zk_uint8 category = NetManagerContextDetail::Column(entry->GetType(), NetMultiplayTypeRow::kCategory);
            if (category == 2 || category == 3) players->AddToPlayerTotal(entry->networkId, seconds);
        }
    }
    if (phantoms != nullptr) phantoms->ShortenStay(seconds);
}

zk_int32 NetManagerContext::GetActivityState() const {
    // The order decides when several things run at once: a queued accept flow answers 1 even if
    // the join flow would answer 2, and a phantom is only looked at when neither applies.
    if (summons != nullptr && !summons->GetAcceptCtrls().empty()) return 1;
    if (summons != nullptr && summons->GetJoinPhaseGroup() > 0) return 2;
    if (phantoms != nullptr && phantoms->AnyPhantom()) return 1;
    return 0;
}

zk_uint32 NetManagerContext::GetMultiplayStateCode() const {
    return summons != nullptr ? summons->GetStateCode() : 0;
}

NetParticipantTypes NetManagerContext::ListPresentTypes() const {
    NetParticipantTypes types;
    if (players != nullptr) {
        // The local type comes first and is cut to a byte, so -1 would be listed as 255.
        NetManagerContextDetail::Append(types, static_cast<zk_uint8>(NetGetParticipantGame().GetLocalType()));
        for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
            const NetPlayerEntry* entry = players->GetEntry(i);
            // Entries with flag bit 0 set are left out here, whereas ListParticipants does not
            // look at that bit.
            if (entry != nullptr && entry->IsActive() && (entry->flags & 1u) == 0)
                NetManagerContextDetail::Append(types, static_cast<zk_uint8>(entry->GetType()));
        }
    }
    if (phantoms != nullptr) {
        zk_uint8 alive[4] = {};
        const zk_int32 count = phantoms->ListAliveTypes(alive);
        // The array has four places, so reading stops there even if the returned count is higher.
        for (zk_int32 i = 0; i < count && i < 4; ++i) NetManagerContextDetail::Append(types, alive[i]);
    }
    return types;
}

NetParticipantTypes NetManagerContext::ListPhantomTypes() const {
    NetParticipantTypes types;
    if (phantoms == nullptr) return types;
    zk_uint8 listed[4] = {};
    const zk_int32 count = phantoms->ListTypes(listed);
    for (zk_int32 i = 0; i < count && i < 4; ++i) NetManagerContextDetail::Append(types, listed[i]);
    return types;
}

NetParticipantList NetManagerContext::ListParticipants() const {
    NetParticipantList list;
    if (players != nullptr) {
        for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
            const NetPlayerEntry* entry = players->GetEntry(i);
            // The record is looked up by character, so an entry without one could not be
            // described.
            if (entry == nullptr || !entry->IsActive() || entry->character == nullptr) continue;
            NetManagerContextDetail::Append(list, GetParticipant(entry->character));
        }
    }
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    if (phantoms != nullptr && game != nullptr) {
        for (zk_int32 i = 0; i < NetNpcPhantomManager::kEntryCount; ++i) {
            const NetNpcPhantomEntry& entry = phantoms->GetEntry(i);
            // Phantoms are listed even when their handle yields no character. Coming last, they
            // are what is lost when the list is full.
            if (entry.IsOccupied()) NetManagerContextDetail::Append(list, NetManagerContextDetail::FromPhantom(entry, *game));
        }
    }
    return list;
}

NetParticipantList NetManagerContext::ListHostileParticipants() const {
    NetParticipantList list;
    const zk_int32 local = NetGetParticipantGame().GetLocalType();
    // A local type outside 0 to 5 gives an empty list, phantoms included.
    if (local < 0 || local > 5) return list;
    if (players != nullptr) {
        for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
            const NetPlayerEntry* entry = players->GetEntry(i);
            if (entry == nullptr || !entry->IsActive() || entry->character == nullptr) continue;
            const zk_int32 type = entry->GetType();
            // Players are chosen by type range, phantoms below by the side column of their type.
            if (type >= 0 && type <= 5) NetManagerContextDetail::Append(list, GetParticipant(entry->character));
        }
    }
    INetNpcPhantomGame* game = NetGetNpcPhantomGame();
    if (phantoms != nullptr && game != nullptr) {
        for (zk_int32 i = 0; i < NetNpcPhantomManager::kEntryCount; ++i) {
            const NetNpcPhantomEntry& entry = phantoms->GetEntry(i);
            if (entry.IsOccupied() && NetManagerContextDetail::IsHostileType(entry.type))
                NetManagerContextDetail::Append(list, NetManagerContextDetail::FromPhantom(entry, *game));
        }
    }
    return list;
}

NetParticipantList NetManagerContext::ListHostileParticipantsInServerOrder() const {
    const NetParticipantList hostile = ListHostileParticipants();
    std::vector<zk_int16> order;
    NetGetParticipantGame().GetServerPlayerOrder(order);
    NetParticipantList list;
    // With hostile players 12 and 5, a phantom, and the service order 5, 9, 12, the result is 5,
    // 12, then the phantom; 9 matches nothing and is skipped. The test for phantomId -1 keeps
    // phantoms out of this pass.
    for (zk_int16 id : order)
        for (const NetParticipantInfo& info : hostile)
            if (info.phantomId == -1 && info.networkId == id) {
                NetManagerContextDetail::Append(list, info);
                break;
            }
    for (const NetParticipantInfo& info : hostile)
        if (info.phantomId != -1) NetManagerContextDetail::Append(list, info);
    return list;
}

zk_int32 NetManagerContext::CountAllHostile() const {
    zk_int32 count = players != nullptr ? players->GetHostileCount() : 0;
    return count + (phantoms != nullptr ? phantoms->CountHostile() : 0);
}

zk_int32 NetManagerContext::CountHostilePartners() const {
    zk_int32 count = 0;
    if (summons != nullptr) {
        std::vector<zk_uint8> types;
        summons->GetPresentPartnerTypes(types);
        // Partners come from the summon manager and count only if the game accepts their type,
        // unlike CountAllHostile, which takes the player table's own count.
        for (zk_uint8 type : types)
            if (NetGetPlayerTableGame().IsTypeAccepted(type)) ++count;
    }
    return count + (phantoms != nullptr ? phantoms->CountHostile() : 0);
}

void NetManagerContext::ApplyCharacterPairs(const zk_uint8* list, zk_size_t size) const {
    if (list == nullptr || size < 1) return;
    constexpr zk_size_t kPairBytes = 8;
    zk_size_t count = list[0];
    if (count > 3) count = 3;
    // Only whole pairs that were really received are read. A leading byte of 5 with size 20 is
    // first cut to 3, then to 19 / 8 = 2 pairs. The size test above keeps size - 1 from wrapping
    // below zero.
    if (count > (size - 1) / kPairBytes) count = (size - 1) / kPairBytes;
    INetParticipantGame& game = NetGetParticipantGame();
    for (zk_size_t i = 0; i < count; ++i) {
        const zk_uint8* at = list + 1 + i * kPairBytes;
        const zk_uint32 handle = zk_uint32(at[0]) | zk_uint32(at[1]) << 8 | zk_uint32(at[2]) << 16 | zk_uint32(at[3]) << 24;
        const zk_uint32 value = zk_uint32(at[4]) | zk_uint32(at[5]) << 8 | zk_uint32(at[6]) << 16 | zk_uint32(at[7]) << 24;
        // A handle that resolves to no character skips its own pair only; later pairs are still
        // applied.
        if (CharacterCtrl* character = game.ResolvePlayerCharacter(handle)) game.ApplyCharacterValue(character, value);
    }
}
