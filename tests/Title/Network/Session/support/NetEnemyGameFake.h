// A recording game for the enemy table: one map block of generator entries that tests list, the
// player table's ids and positions, and a record of what the table did to each entry (control
// modes, AI values, states applied, AI flag hand-overs). Members are named by NetTestMember numbers;
// memberIds maps a member's number to its network id (absent: the member has none).
#pragma once

#include <map>
#include <vector>

#include "Title/Source/Network/Session/NetEnemyGame.h"

namespace NetSessionTestSupport {

struct NetEnemyFakeEntry {
    bool valid = true;
    zk_uint32 syncId = 0;
    bool hasCharacter = true;
    bool hasController = true;
    bool boundToWorldOwner = false;
    bool wideRange = false;
    bool hasPosition = true;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    // What ReadState answers (false: no state to send).
    bool sendable = true;
    NetEnemyStateValues state;
    NetEnemyAiValues ai;
    // -1 until the table sets one.
    zk_int32 controlMode = -1;
    zk_int32 aiHandOvers = 0;
    std::vector<NetEnemyStateValues> applied;
};

class NetEnemyGameFake : public INetEnemyGame {
public:
    bool IsMultiplayWorldLoaded() override { return worldLoaded; }
    zk_int32 GetMultiplayState() override { return multiplayState; }
    zk_int16 GetOwnId() override { return ownId; }
    bool GetLocalPosition(zk_float32 (&out)[3]) override {
        for (int k = 0; k < 3; ++k) out[k] = localPosition[k];
        return hasLocalPosition;
    }
    zk_int32 GetRemotePlayers(NetEnemyRemotePlayer (&out)[3]) override {
        zk_int32 n = 0;
        for (const NetEnemyRemotePlayer& remote : remotes)
            if (n < 3) out[n++] = remote;
        return n;
    }
    bool HasCharacterOfId(zk_int16 id) override {
        if (id == ownId) return true;
        for (const NetEnemyRemotePlayer& remote : remotes)
            if (remote.id == id) return true;
        return false;
    }
    bool GetIdOfMember(const ZKJT::JTPlayerDataHandle& member, zk_int16& id) override {
        if (!member.IsValid()) return false;
        const auto found = memberIds.find(member.GetSteamId());
        if (found == memberIds.end()) return false;
        id = found->second;
        return true;
    }
    zk_int32 GetLocalBlock() override { return block; }
    zk_int32 GetEntryCount(zk_int32 b) override {
        return b == block ? static_cast<zk_int32>(entries.size()) : 0;
    }
    void* GetEntry(zk_int32 b, zk_int32 index) override {
        if (b != block || index < 0 || index >= static_cast<zk_int32>(entries.size())) return nullptr;
        return &entries[static_cast<size_t>(index)];
    }
    bool IsEntryValid(void* entry) override { return Of(entry).valid; }
    zk_uint32 GetSyncId(void* entry) override { return Of(entry).syncId; }
    bool HasCharacter(void* entry) override { return Of(entry).hasCharacter; }
    bool HasController(void* entry) override { return Of(entry).hasController; }
    bool IsBoundToWorldOwner(void* entry) override { return Of(entry).boundToWorldOwner; }
    bool HasWideRange(void* entry) override { return Of(entry).wideRange; }
    bool GetPosition(void* entry, zk_float32 (&out)[3]) override {
        for (int k = 0; k < 3; ++k) out[k] = Of(entry).position[k];
        return Of(entry).hasPosition;
    }
    void SetControlMode(void* entry, zk_int32 mode) override { Of(entry).controlMode = mode; }
    void GetAiValues(void* entry, NetEnemyAiValues& out) override { out = Of(entry).ai; }
    void SetAiValues(void* entry, const NetEnemyAiValues& values) override { Of(entry).ai = values; }
    void HandAiFlagToAi(void* entry) override { ++Of(entry).aiHandOvers; }
    bool ReadState(void* entry, NetEnemyStateValues& out) override {
        out = Of(entry).state;
        return Of(entry).sendable;
    }
    void ApplyState(void* entry, const NetEnemyStateValues& state) override {
        Of(entry).applied.push_back(state);
    }
    void SetUpSpEffectGroup() override { ++spEffectGroupSetUps; }

    static NetEnemyFakeEntry& Of(void* entry) { return *static_cast<NetEnemyFakeEntry*>(entry); }

    bool worldLoaded = true;
    zk_int32 multiplayState = 1;
    zk_int16 ownId = 0x7F00;
    bool hasLocalPosition = true;
    zk_float32 localPosition[3] = {0.0f, 0.0f, 0.0f};
    std::vector<NetEnemyRemotePlayer> remotes;
    std::map<zk_uint64, zk_int16> memberIds;
    zk_int32 block = 7;
    // Listed before the table is built; not resized afterwards (the table holds pointers).
    std::vector<NetEnemyFakeEntry> entries;
    zk_int32 spEffectGroupSetUps = 0;
};

}  // namespace NetSessionTestSupport
