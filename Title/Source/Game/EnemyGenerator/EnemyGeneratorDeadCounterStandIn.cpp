// Stand-in for: enemy generator dead counter and packets
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounterStandIn.h"

#include "Title/Source/Game/Map/MapItemPackLinkStandIn.h"
#include "Title/Source/Game/World/GameCallLog.h"

// The map's subscript adds a zeroed entry for a pair not seen before, so its first death gives 1.
// The test stops the one-byte count at 255, where another increment would wrap it to 0.
void EnemyGeneratorDeadCounter::Increment(zk_int32 slot, zk_int32 id) {
    Entry& entry = m_entries[Key(slot, id)];
    if (entry.count < 255) ++entry.count;
}

void EnemyGeneratorDeadCounter::ResetCount(zk_int32 slot, zk_int32 id) { m_entries[Key(slot, id)].count = 0; }

// Looks up with find because a subscript would insert an entry, which a const query cannot do; an
// absent pair reads as 0.
zk_int32 EnemyGeneratorDeadCounter::GetCount(zk_int32 slot, zk_int32 id) const {
    auto found = m_entries.find(Key(slot, id));
    return found == m_entries.end() ? 0 : found->second.count;
}

void EnemyGeneratorDeadCounter::ReadEntry(zk_int32 slot, zk_int32 id, MapItemPackLink* link) {
    if (link == nullptr) return;
    // An unseen pair gets a zeroed entry here, so the link receives two zero words.
    const Entry& entry = m_entries[Key(slot, id)];
    link->SetWords(entry.wordA, entry.wordB);
}

void EnemyGeneratorDeadCounter::BindEntry(zk_int32 slot, zk_int32 id, MapItemPackLink* link) {
    if (link == nullptr) return;
    Entry& entry = m_entries[Key(slot, id)];
    // The link gets addresses inside the map's node. Nodes of a std::map do not move when others
    // are inserted, so the addresses stay good as entries are added.
    link->Bind(&entry.wordA, &entry.wordB);
}

void EnemyGeneratorPacketCtrl::SendAlertCleared(zk_uint8 index) {
    GameCallLog::AddValue("EnemyGeneratorPacketCtrl", "SendAlertCleared", index);
}

void EnemyGeneratorPacketCtrl::SendRespawn(zk_uint8 index) {
    GameCallLog::AddValue("EnemyGeneratorPacketCtrl", "SendRespawn", index);
}

void EnemyGeneratorPacketCtrl::SendSpawn(const zk_float32 (&position)[3], zk_float32 yaw, zk_uint8 index,
                                         zk_uint8 spawnFlags, zk_int32 spawnPart, bool reset) {
    (void)position;
    (void)yaw;
    (void)spawnFlags;
    (void)spawnPart;
    (void)reset;
    // Just the index reaches the log; the casts above mark the other arguments as deliberately
    // unused.
    GameCallLog::AddValue("EnemyGeneratorPacketCtrl", "SendSpawn", index);
}

void EnemyGeneratorPacketCtrl::SendDeath(zk_uint8 index, bool deathFlag) {
    (void)deathFlag;
    GameCallLog::AddValue("EnemyGeneratorPacketCtrl", "SendDeath", index);
}

void EnemyGeneratorPacketCtrl::SendResetToSpawn(zk_uint8 index) {
    GameCallLog::AddValue("EnemyGeneratorPacketCtrl", "SendResetToSpawn", index);
}
