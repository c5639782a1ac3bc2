// A duel game that lets the player start a duel (the kind plays online, the penalty and the
// slot-area manager accept it) unless the test closes the gate; installed while it lives. And the
// state of the online manager's duel join job, for tests that start or cancel one.
#pragma once

#include "Title/Source/Network/Server/NetSvrDuelManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ZKTest {

struct AllowingDuelGame : INetSvrDuelGame {
    AllowingDuelGame() { NetSvrDuelGame::Set(this); }
    ~AllowingDuelGame() override {
        if (&NetSvrDuelGame::Get() == this) NetSvrDuelGame::Set(nullptr);
    }
    AllowingDuelGame(const AllowingDuelGame&) = delete;
    AllowingDuelGame& operator=(const AllowingDuelGame&) = delete;

    bool IsOnlineKind(zk_uint8) override { return allowed; }
    bool SlotAreaAccepts(zk_uint8) override { return true; }
    bool PenaltyAccepts(zk_uint8) override { return true; }

    bool allowed = true;
};

// The state of the duel join job in the manager's runner (-1: none held).
inline zk_int32 DuelJoinJobState(const NetSvrManager& manager) {
    const NetSvrJobRunner* runner = manager.GetJobRunner();
    if (runner == nullptr) return -1;
    for (zk_uint32 index = runner->GetHead(); index != NetSvrJobRunner::kEndOfList; index = runner->GetEntry(index).Next()) {
        const NetSvrJobRunner::Entry& entry = runner->GetEntry(index);
        if (entry.ownerId == NetSvrDuelManager::kId && entry.kind == kDuelJoinSequenceJob && entry.job != nullptr &&
            (entry.Flags() & (NetSvrJobRunner::kFlagStartPending | NetSvrJobRunner::kFlagRunning)) != 0)
            return entry.job->GetState();
    }
    return -1;
}

}  // namespace ZKTest
