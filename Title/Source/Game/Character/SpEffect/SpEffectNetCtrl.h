// The special effects of multiplayer play. Every character is controlled on exactly one machine;
// only there are effects added, and every application and every end of a networked slot is sent
// to the other machines, which apply and end the same effects on their copy with the same effect
// id and serial.
//
// SpEffectNetCtrl is the per-character part: it hands out application serials, collects the
// removals of a frame and sends them in one batch (sorted, duplicates dropped). Next to it: the
// sending of applications, the routing of received packets to their character (with a pending
// buffer for characters that are not there yet) and the snapshot a joining player receives.
//
// Received packets come from other machines. One is accepted only for a character the sending
// player controls: a player-addressed packet only from that player, an entity-addressed one only
// for a character not controlled here; keys that are not finite are refused.
//
// Contract: main thread only. Flush costs a sort of the frame's removals.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class ChrSpEffectCtrl;

class SpEffectNetCtrl : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kReservedRecords = 100;

    SpEffectNetCtrl(ZKKR::ZKAllocator* allocator, CharacterCtrl* character);
    ~SpEffectNetCtrl() override;

    // The next serial, then one more.
    zk_uint32 NextSerial() { return m_nextSerial++; }
    // Next serial = received + 1 when that is larger (unsigned).
    void RaiseSerial(zk_uint32 received);
    zk_uint32 PeekNextSerial() const { return m_nextSerial; }

    void RecordRemoval(zk_int32 effectId, zk_uint32 serial);
    void Clear() { m_records.clear(); }
    // For a character controlled here: the records sorted by effect id then serial, duplicates
    // dropped, sent; then emptied (also when not sent).
    void Flush();
    zk_uint32 GetRecordCount() const { return static_cast<zk_uint32>(m_records.size()); }
    const SpEffectNetRecord& GetRecord(zk_uint32 i) const { return m_records[i]; }
    CharacterCtrl* GetCharacter() const { return m_character; }

    // Sends an application (operation 0) when the game manager has its online manager, a
    // multiplay flow is active and the character is controlled here: players by player index
    // (target kind 0, flag 0), other characters by placement reference (target kind 1, flag 1).
    static void SendApply(CharacterCtrl* character, zk_int32 effectId, zk_uint32 serial, zk_float32 key);
    // One removal packet (operation 1, key 0) per record, addressed as SendApply does.
    static void SendRemovals(CharacterCtrl* character, const SpEffectNetRecord* records, zk_uint32 count);

    // What became of a received packet.
    enum ReceiveResult : zk_int32 {
        kReceiveApplied = 0,  // handed to the character
        kReceivePending = 1,  // held back until the character is there
        kReceiveIgnored = 2,  // no online manager, or no multiplay flow
        kReceiveRefused = 3,  // no such target, a sender that does not control it, a bad key
    };
    // sender: the player index of the machine the packet came from. Target kind 0: the player
    // character of that index; 1: the character of the enemy-generator entry the placement
    // reference names; other kinds name nobody.
    static ReceiveResult ReceiveApply(zk_int32 sender, zk_int32 targetKind, zk_int32 targetId,
                                      zk_int32 effectId, zk_uint32 serial, zk_float32 key);
    static ReceiveResult ReceiveRemove(zk_int32 sender, zk_int32 targetKind, zk_int32 targetId,
                                       zk_int32 effectId, zk_uint32 serial);

    // ---- Snapshot for a joining player
    typedef std::vector<SpEffectNetRecord> RecordVector;
    typedef std::map<zk_uint16, RecordVector> Snapshot;
    // The character's live actions and slots, sorted and without duplicates, each with the best
    // key of its serial.
    static void CollectSnapshot(CharacterCtrl* character, RecordVector& records);
    // For each entry of the multiplayer character list whose character exists (class 1 or 2): its
    // records under the entry's key, when there are any (an existing key keeps its records).
    static void BuildSnapshot(Snapshot& snapshot);
    // Applies each record to the character of its key with key - elapsed (0 when negative).
    static void ReplaySnapshot(const Snapshot& snapshot, zk_float32 elapsed);

private:
    zk_uint32 m_nextSerial = 1;
    ZKUT::PODVector<SpEffectNetRecord> m_records;
    CharacterCtrl* m_character;
};

// The enemy manager's buffer of packets for one non-player character that is not ready yet.
class SpEffectNetPending {
public:
    static constexpr zk_int32 kCapacity = 16;

    struct Packet {
        // 0 apply, 1 remove.
        zk_int32 operation = 0;
        zk_int32 effectId = 0;
        zk_int32 serial = 0;
        zk_float32 key = -1.0f;
    };

    // Only while the enemy-generator entry the key names exists with its record in state 3: a
    // key other than the buffer's empties it first; the packet is appended while fewer than 16
    // are held. True when held.
    bool Add(zk_int32 targetKey, const Packet& packet);
    // With a component, packets held and the buffer's key: each packet in order to the component
    // (0 as an application, 1 as a removal), then the buffer is emptied.
    void Deliver(zk_int32 targetKey, ChrSpEffectCtrl* component);
    void Clear();

    zk_int32 GetKey() const { return m_key; }
    zk_int32 GetCount() const { return m_count; }
    const Packet& GetPacket(zk_int32 i) const { return m_packets[i]; }

private:
    zk_int32 m_key = -1;
    zk_int32 m_count = 0;
    Packet m_packets[kCapacity];
};

namespace SpEffectNet {

// Whether the character is controlled on this machine: always without an online manager or an
// active connection; otherwise a player by its network record, any other character by bit 16 of
// the flag word of the enemy-generator entry its generator origin names.
bool IsNetOwnerOrSolo(const CharacterCtrl* character);

// The enemy table's special-effect group: the packets held for one enemy that is not ready yet.
// The enemy table empties it when it is set up.
SpEffectNetPending& EnemyPendingGroup();

}  // namespace SpEffectNet
