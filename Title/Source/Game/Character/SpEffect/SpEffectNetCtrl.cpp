/*
 * Carries special-effect applications and removals between machines. Outgoing applications leave
 * at once through SendApply, while removals gather in m_records until Flush sends them; both pass
 * MaySend and Address. Incoming packets of both kinds are packed into one Packet form and go
 * through Receive, which hands them to the character's component, holds them for a character that
 * does not exist yet, or turns them away. IsNetOwnerOrSolo gates both directions: sending needs it
 * true, receiving needs it false. For a joining player, BuildSnapshot gathers the records and
 * ReplaySnapshot adds them to the characters again.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetP2pPacketObjects.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

namespace SpEffectNetCtrlDetail {

// The generator state in which packets may wait for its character: its resources are ready and
// the character is not yet made.
constexpr EnemyGeneratorState kPendingEntryState = EnemyGeneratorState::Idle;

// The enemy-generator entry of a generated character's packed origin (block slot in the low
// byte, index from bit 22).
EnemyGeneratorCtrl* GeneratorEntryOf(zk_int32 origin) {
    return GameEntityHandle::GetGeneratorFromPacked(origin);
}

NetBasicManager* OnlineManager() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetNetBasicManager() : nullptr;
}

// The order has to put equal effect and serial pairs next to each other, because
// SortAndDropDuplicates relies on that.
bool ByEffectThenSerial(const SpEffectNetRecord& a, const SpEffectNetRecord& b) {
    if (a.effectId != b.effectId) return a.effectId < b.effectId;
    return a.serial < b.serial;
}

// The key is left out on purpose of the comparison: two records that differ only in key count as
// duplicates. CollectSnapshot therefore works out the key after the duplicates are gone.
bool SameEffectAndSerial(const SpEffectNetRecord& a, const SpEffectNetRecord& b) {
    return a.effectId == b.effectId && a.serial == b.serial;
}

// Sorted by effect id (signed) then serial (unsigned); duplicates dropped. Answers the new count.
template <class Records>
zk_size_t SortAndDropDuplicates(Records& records) {
    std::sort(records.begin(), records.end(), ByEffectThenSerial);
    // std::unique drops only neighbouring equals, hence the sort before it, and it does not shrink
    // the container. The caller must use the returned count or resize to it, since what lies
    // behind is unspecified. Example: (7,2), (5,9), (7,2) sorts to (5,9), (7,2), (7,2) and the
    // answer is 2.
    return static_cast<zk_size_t>(std::unique(records.begin(), records.end(), SameEffectAndSerial) -
                                  records.begin());
}

ChrSpEffectCtrl* ComponentOf(CharacterCtrl* character) {
    return character != nullptr ? character->GetSpEffectCtrl() : nullptr;
}

}  // namespace SpEffectNetCtrlDetail

namespace SpEffectNet {

bool IsNetOwnerOrSolo(const CharacterCtrl* character) {
    NetBasicManager* online = SpEffectNetCtrlDetail::OnlineManager();
    // This test comes before the null test, so in solo play even a null character answers true; in
    // multiplayer null answers false.
    if (online == nullptr || !online->IsMultiplay()) return true;
    if (character == nullptr) return false;
    if (const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character)))
        return const_cast<PlayerCtrl*>(player)->GetNetRecord()->controlledHere != 0;
    const EnemyGeneratorCtrl* entry =
        SpEffectNetCtrlDetail::GeneratorEntryOf(character->generatorOrigin);
    // Its record's words2 bit 16: this machine controls the generated character.
    const EnemyGeneratorChrRecord* record = entry != nullptr ? entry->GetRecord() : nullptr;
    // A character whose generator entry or record cannot be found counts as controlled elsewhere,
    // so nothing is sent for it from here.
    return record != nullptr && record->IsLocallyControlled();
}

}  // namespace SpEffectNet

SpEffectNetCtrl::SpEffectNetCtrl(ZKKR::ZKAllocator* allocator, CharacterCtrl* character)
    : m_records(allocator), m_character(character) {
    // Asks for the room up front, so that a frame with up to 100 removals need not grow the
    // vector.
    m_records.TryReserveElements(kReservedRecords);
}

SpEffectNetCtrl::~SpEffectNetCtrl() = default;

void SpEffectNetCtrl::RaiseSerial(zk_uint32 received) {
    // With a next serial of 5, a received 9 raises it to 10, while a received 3 gives 4 and leaves
    // it at 5. A received 0xFFFFFFFF wraps to 0 and so changes nothing.
    const zk_uint32 next = received + 1u;
    if (next > m_nextSerial) m_nextSerial = next;
}

void SpEffectNetCtrl::RecordRemoval(zk_int32 effectId, zk_uint32 serial) {
    // Without memory for it the removal goes unreported; the frame goes on.
    m_records.TryPushBack({effectId, serial, -1.0f});
}

void SpEffectNetCtrl::Flush() {
    // Ownership is asked here, at sending time, and not in RecordRemoval, so recording is allowed
    // for any character.
    if (!m_records.empty() && SpEffectNet::IsNetOwnerOrSolo(m_character)) {
        // The vector keeps its old length after this; only the first count records are distinct,
        // and only those are sent.
        const zk_size_t count = SpEffectNetCtrlDetail::SortAndDropDuplicates(m_records);
        SendRemovals(m_character, m_records.data(), static_cast<zk_uint32>(count));
    }
    // Stands outside the condition so that removals of a character controlled elsewhere neither
    // pile up over the frames nor go out later, should control move to this machine.
    m_records.clear();
}

namespace SpEffectNetCtrlDetail {

// Who a packet about the character goes to: false when it cannot be addressed.
bool Address(CharacterCtrl* character, zk_int32* kind, zk_int32* id, zk_int32* flag) {
    // Role 0 is addressed by its player index, which the receiving side looks up with
    // FindCharacterById. A character the player manager does not list has no index, so its packet
    // is dropped. The three outputs are written only when the answer is true.
    if (ChrType::GetRole(ChrType::FromCharacter(character)) == 0) {
        NetPlayerManager* players = NetGetPlayerManager();
        zk_uint16 index = 0;
        if (players == nullptr || !players->FindIdOfPlayer(character, &index)) return false;
        *kind = 0;
        *id = index;
        *flag = 0;
        return true;
    }
    *kind = 1;
    *id = character->generatorOrigin;
    *flag = 1;
    return true;
}

// IsNetOwnerOrSolo also answers true without an online manager, so that case has to be ruled out
// separately here. The registry test lets both senders use the packet registry without testing it
// again.
bool MaySend(CharacterCtrl* character) {
    return character != nullptr && OnlineManager() != nullptr && !NetIsMultiplayIdle() &&
           SpEffectNet::IsNetOwnerOrSolo(character) && NetGetP2pPacketRegistry() != nullptr;
}

}  // namespace SpEffectNetCtrlDetail

void SpEffectNetCtrl::SendApply(CharacterCtrl* character, zk_int32 effectId, zk_uint32 serial,
                                zk_float32 key) {
    if (!SpEffectNetCtrlDetail::MaySend(character)) return;
    zk_int32 kind = 0;
    zk_int32 id = 0;
    zk_int32 flag = 0;
    if (!SpEffectNetCtrlDetail::Address(character, &kind, &id, &flag)) return;
    NetGetP2pPacketRegistry()->SendSpEffect(0, kind, id, effectId, serial, key, flag != 0);
}

void SpEffectNetCtrl::SendRemovals(CharacterCtrl* character, const SpEffectNetRecord* records,
                                   zk_uint32 count) {
    if (count == 0 || !SpEffectNetCtrlDetail::MaySend(character)) return;
    zk_int32 kind = 0;
    zk_int32 id = 0;
    zk_int32 flag = 0;
    if (!SpEffectNetCtrlDetail::Address(character, &kind, &id, &flag)) return;
    NetP2pPacketRegistry* packets = NetGetP2pPacketRegistry();
    // All records share the one address worked out above. The record's own key is not sent, as a
    // removal is matched by effect id and serial alone.
    for (zk_uint32 i = 0; i < count; ++i)
        packets->SendSpEffect(1, kind, id, records[i].effectId, records[i].serial, 0.0f, flag != 0);
}

namespace SpEffectNetCtrlDetail {

// Both receive functions end up here. The checks run from the general to the particular: session,
// key, target kind, then the character, and nothing is changed or held before they pass.
SpEffectNetCtrl::ReceiveResult Receive(zk_int32 sender, zk_int32 targetKind, zk_int32 targetId,
                                       const SpEffectNetPending::Packet& packet) {
    if (OnlineManager() == nullptr || NetIsMultiplayIdle()) return SpEffectNetCtrl::kReceiveIgnored;
    // Only an application uses its key, so a removal is not tested. Checking before the lookup
    // also keeps NaN and infinity out of the held packets, which are applied later without another
    // test.
    if (packet.operation == 0 && !std::isfinite(packet.key)) return SpEffectNetCtrl::kReceiveRefused;
    CharacterCtrl* character = nullptr;
    if (targetKind == 0) {
        // A player's effects come only from the machine of that player.
        if (sender != targetId) return SpEffectNetCtrl::kReceiveRefused;
        NetPlayerManager* players = NetGetPlayerManager();
        character = players != nullptr ? players->FindCharacterById(targetId) : nullptr;
    } else if (targetKind == 1) {
        GameWorld* game = GetGameWorld();
        EnemyGeneratorManager* generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
        character = generators != nullptr ? generators->FindCharacterByOrigin(targetId) : nullptr;
    } else {
        return SpEffectNetCtrl::kReceiveRefused;
    }
    // A missing character is not yet an error, as a packet can arrive before its character is
    // made. Players' packets are kept by the summon manager, those of generated characters by
    // EnemyPendingGroup.
    if (character == nullptr) {
        if (targetKind == 0) {
            NetSummonManager* summons = NetGetSummonManager();
            NetHeldEffectPacket held;
            held.playerIndex = targetId;
            held.operation = packet.operation;
            held.effectId = packet.effectId;
            held.serial = packet.serial;
            held.key = packet.key;
            if (summons == nullptr || !summons->HoldEffectPacket(held)) return SpEffectNetCtrl::kReceiveRefused;
            return SpEffectNetCtrl::kReceivePending;
        }
        // Add takes the packet only while the generator entry is in the waiting state and fewer
        // than 16 are held. A seventeenth packet for the same key is therefore reported as
        // refused, not as pending.
        if (NetGetEnemyManager() == nullptr || !SpEffectNet::EnemyPendingGroup().Add(targetId, packet))
            return SpEffectNetCtrl::kReceiveRefused;
        return SpEffectNetCtrl::kReceivePending;
    }
    // What this machine controls is never changed from outside.
    ChrSpEffectCtrl* component = ComponentOf(character);
    // The reverse of the sending rule. IsNetOwnerOrSolo is also true when the online manager
    // exists but no multiplay runs, so a packet arriving then is refused as well.
    if (component == nullptr || SpEffectNet::IsNetOwnerOrSolo(character))
        return SpEffectNetCtrl::kReceiveRefused;
    // Any operation other than 0 is taken as a removal; ReceiveApply and ReceiveRemove set only 0
    // and 1.
    if (packet.operation == 0)
        component->AddSpEffectTimed(packet.effectId, static_cast<zk_uint32>(packet.serial), packet.key);
    else
        component->RemoveSpEffectFrom(packet.effectId, static_cast<zk_uint32>(packet.serial));
    return SpEffectNetCtrl::kReceiveApplied;
}

}  // namespace SpEffectNetCtrlDetail

SpEffectNetCtrl::ReceiveResult SpEffectNetCtrl::ReceiveApply(zk_int32 sender, zk_int32 targetKind,
                                                             zk_int32 targetId, zk_int32 effectId,
                                                             zk_uint32 serial, zk_float32 key) {
    SpEffectNetPending::Packet packet;
    packet.operation = 0;
    packet.effectId = effectId;
    // Packet keeps the serial signed, and it is cast back to unsigned when it is applied. The
    // round trip keeps the value: 4294967295 is held as -1 and comes out as 4294967295 again.
    packet.serial = static_cast<zk_int32>(serial);
    packet.key = key;
    return SpEffectNetCtrlDetail::Receive(sender, targetKind, targetId, packet);
}

SpEffectNetCtrl::ReceiveResult SpEffectNetCtrl::ReceiveRemove(zk_int32 sender, zk_int32 targetKind,
                                                              zk_int32 targetId, zk_int32 effectId,
                                                              zk_uint32 serial) {
    SpEffectNetPending::Packet packet;
    packet.operation = 1;
    packet.effectId = effectId;
    packet.serial = static_cast<zk_int32>(serial);
    packet.key = -1.0f;
    return SpEffectNetCtrlDetail::Receive(sender, targetKind, targetId, packet);
}

void SpEffectNetCtrl::CollectSnapshot(CharacterCtrl* character, RecordVector& records) {
    ChrSpEffectCtrl* component = SpEffectNetCtrlDetail::ComponentOf(character);
    SpEffectCtrl* controller = component != nullptr ? component->GetEngine() : nullptr;
    if (controller == nullptr) return;
    // Records the caller already had stay in front, untouched and unsorted; everything below works
    // only on what is added after this position.
    const zk_size_t first = records.size();
    records.reserve(first + static_cast<zk_size_t>(controller->GetActionList()->GetCount()) +
                    controller->GetGroups()->CountLiveSlots());
    controller->GetActionList()->CollectNetRecords(records);
    controller->GetGroups()->CollectLive(records);
    // Sorting happens in a copy of the new part, so the caller's earlier records cannot mix with
    // it or be dropped as duplicates.
    RecordVector collected(records.begin() + static_cast<std::ptrdiff_t>(first), records.end());
    collected.resize(SpEffectNetCtrlDetail::SortAndDropDuplicates(collected));
    // An action and a slot can report the same effect and serial, and only one of the two records
    // survives. The key is therefore asked from the controller afterwards, by serial alone, so
    // different effects with one serial get the same key.
    for (SpEffectNetRecord& record : collected) record.key = controller->GetBestKeyBySerial(record.serial);
    // Cuts off the raw records before the cleaned ones are appended. Example: 2 records before and
    // 5 collected, one of them a duplicate, shrink from 7 to 2 and then grow to 6.
    records.resize(first);
    records.insert(records.end(), collected.begin(), collected.end());
}

void SpEffectNetCtrl::BuildSnapshot(Snapshot& snapshot) {
    const NetPlayerManager* players = NetGetPlayerManager();
    if (players == nullptr) return;
    auto collect = [&snapshot](CharacterCtrl* character, zk_int16 id) {
        if (character == nullptr) return;
        RecordVector records;
        CollectSnapshot(character, records);
        if (!records.empty()) snapshot.emplace(static_cast<zk_uint16>(id), std::move(records));
    };
    // This machine's own character goes first. Since emplace keeps what is already there, a later
    // entry with the same id could not replace its records.
    collect(players->FindCharacterById(players->GetOwnId()), players->GetOwnId());
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i)
        if (const NetPlayerEntry* entry = players->GetEntry(i); entry != nullptr && entry->IsActive())
            collect(entry->character, entry->networkId);
}

void SpEffectNetCtrl::ReplaySnapshot(const Snapshot& snapshot, zk_float32 elapsed) {
    for (const auto& entry : snapshot) {
        ChrSpEffectCtrl* component =
            SpEffectNetCtrlDetail::ComponentOf(NetGetPlayerManager() != nullptr ? NetGetPlayerManager()->FindCharacterById(entry.first) : nullptr);
        // A character that is missing or has no component loses its records from the snapshot; the
        // remaining entries are still replayed.
        if (component == nullptr) continue;
        for (const SpEffectNetRecord& record : entry.second) {
            // The time that passed since the snapshot comes off each key. With elapsed 3.5, a key
            // of 10.0 is applied as 6.5, and a key of 2.0 gives -1.5 and is applied as 0.
            const zk_float32 key = record.key - elapsed;
            component->AddSpEffectTimed(record.effectId, record.serial, key < 0.0f ? 0.0f : key);
        }
    }
}

// ---- The pending buffer

SpEffectNetPending& SpEffectNet::EnemyPendingGroup() {
    // One buffer for the whole program, so packets can wait for only one generated character at a
    // time.
    static SpEffectNetPending group;
    return group;
}

bool SpEffectNetPending::Add(zk_int32 targetKey, const Packet& packet) {
    const EnemyGeneratorCtrl* entry = SpEffectNetCtrlDetail::GeneratorEntryOf(targetKey);
    if (entry == nullptr || entry->state != SpEffectNetCtrlDetail::kPendingEntryState) return false;
    // The old key must be compared before it is overwritten. If 5 packets wait for one character
    // and a packet for another arrives, those 5 are discarded and the buffer holds 1 under the new
    // key.
    if (targetKey != m_key) m_count = 0;
    m_key = targetKey;
    // When the buffer is full the new packet is turned away and the earlier ones stay, so what is
    // delivered is an unbroken run from the start.
    if (m_count >= kCapacity) return false;
    m_packets[m_count++] = packet;
    return true;
}

void SpEffectNetPending::Deliver(zk_int32 targetKey, ChrSpEffectCtrl* component) {
    // A call for another key leaves the buffer as it is, so the packets go on waiting for their
    // own character.
    if (component == nullptr || m_count == 0 || targetKey != m_key) return;
    // Order of arrival matters: a removal delivered before the application it belongs to would
    // find nothing, and the effect would then stay on.
    for (zk_int32 i = 0; i < m_count; ++i) {
        const Packet& packet = m_packets[i];
        if (packet.operation == 0)
            component->AddSpEffectTimed(packet.effectId, static_cast<zk_uint32>(packet.serial), packet.key);
        else if (packet.operation == 1)
            component->RemoveSpEffectFrom(packet.effectId, static_cast<zk_uint32>(packet.serial));
    }
    // The key stays, so further packets for the same character are appended from the first place
    // again. Clear resets the key too.
    m_count = 0;
}

void SpEffectNetPending::Clear() {
    m_count = 0;
    m_key = -1;
}
