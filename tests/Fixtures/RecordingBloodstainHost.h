// The game as the bloodstain feature sees it: a replay and a save system, a living player
// carrying some currency; every call that changes the game is logged.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"

namespace ZKTest {

struct RecordingBloodstainHost : public INetSvrBloodstainHost {
    bool replaySystem = true, saveLoad = true, player = true, recordable = true, kept = false, hiddenFlag = false;
    zk_int32 hitPoints = 100;
    bool dead = false;
    zk_uint32 carried = 0;
    std::vector<zk_uint32> signs;
    NetSvrSignPlacement deathPlace;
    std::vector<std::string> log;

    bool HasReplaySystem() override { return replaySystem; }
    bool HasSaveLoadSystem() override { return saveLoad; }
    bool HasPlayerCharacter() override { return player; }
    zk_int32 GetPlayerHitPoints() override { return hitPoints; }
    bool IsPlayerDead() override { return dead; }
    bool IsDeathRecordable() override { return recordable; }
    zk_uint32 GetCarriedCurrency() override { return carried; }
    void SetCarriedCurrency(zk_uint32 value) override { carried = value; }
    bool IsCurrencyKept() override { return kept; }
    bool GetGameManagerFlag(zk_int32 flag) override { return flag == 6 && hiddenFlag; }
    void GetDeathPlacement(NetSvrSignPlacement& out) override { out = deathPlace; }
    void CreateOwnBloodstain(const NetSvrSignPlacement& place) override {
        log.push_back("CreateOwn " + std::to_string(place.mapId));
    }
    bool FindSign(zk_uint32 handle) override {
        for (zk_uint32 sign : signs)
            if (sign == handle) return true;
        return false;
    }
    void RemoveSign(zk_uint32 handle) override { log.push_back("RemoveSign " + std::to_string(handle)); }
    void StartPlayerEffect(zk_int32 effect, zk_int32 slot, zk_int32 dummy) override {
        log.push_back("Effect " + std::to_string(effect) + " " + std::to_string(slot) + " " + std::to_string(dummy));
    }
    void PlaySound(zk_int32 sound) override { log.push_back("Sound " + std::to_string(sound)); }
    void ShowNotice(zk_int32 notice) override { log.push_back("Notice " + std::to_string(notice)); }
    void RequestSave(zk_int32 code) override { log.push_back("Save " + std::to_string(code)); }
    void EndAllReplays() override { log.push_back("EndAllReplays"); }
};

}  // namespace ZKTest
