// The game as the bloodstain feature sees it: a replay and a save system, a living player
// carrying some currency; every call that changes the game is logged. The list, the create
// sequence and touching stay off until a test sets signsShown, areaOn and inGame.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"

namespace ZKTest {

// Answers the bloodstain manager's questions from public fields and writes down what it asks for.
// A test sets the fields, runs the manager, then reads log, placed, carried and exportSeconds.
// Calls that create, remove or end something do not alter the fields the queries read, so the test
// itself must change signs, serverSigns or replayActive to show their effect. SetCarriedCurrency
// differs: the next GetCarriedCurrency returns what it stored. One log serves all the logging
// calls, so their order relative to each other can be checked.
struct RecordingBloodstainHost : public INetSvrBloodstainHost {
    bool replaySystem = true, saveLoad = true, player = true, recordable = true, kept = false, hiddenFlag = false;
    zk_int32 hitPoints = 100;
    // Independent of hitPoints: setting hit points to 0 does not make IsPlayerDead answer true.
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
    // Leaves no log line; a test checks carried instead.
    void SetCarriedCurrency(zk_uint32 value) override { carried = value; }
    bool IsCurrencyKept() override { return kept; }
    // Only flag 6 can be true, and only while hiddenFlag is set; other numbers answer false.
    bool GetGameManagerFlag(zk_int32 flag) override { return flag == 6 && hiddenFlag; }
    void GetDeathPlacement(NetSvrSignPlacement& out) override { out = deathPlace; }
    // The line holds the map id alone, for example "CreateOwn 12"; the rest of the placement is
    // not kept.
    void CreateOwnBloodstain(const NetSvrSignPlacement& place) override {
        log.push_back("CreateOwn " + std::to_string(place.mapId));
    }
    bool FindSign(zk_uint32 handle) override {
        for (zk_uint32 sign : signs)
            if (sign == handle) return true;
        return false;
    }
    // The handle stays in signs, so FindSign goes on finding it until the test erases it.
    void RemoveSign(zk_uint32 handle) override { log.push_back("RemoveSign " + std::to_string(handle)); }
    void StartPlayerEffect(zk_int32 effect, zk_int32 slot, zk_int32 dummy) override {
        log.push_back("Effect " + std::to_string(effect) + " " + std::to_string(slot) + " " + std::to_string(dummy));
    }
    void PlaySound(zk_int32 sound) override { log.push_back("Sound " + std::to_string(sound)); }
    void ShowNotice(zk_int32 notice) override { log.push_back("Notice " + std::to_string(notice)); }
    void RequestSave(zk_int32 code) override { log.push_back("Save " + std::to_string(code)); }
    void EndAllReplays() override { log.push_back("EndAllReplays"); }

    bool signsShown = false, areaOn = false, inGame = false, signSet = true, replayActive = false;
    zk_int32 deathKind = 0;
    std::map<zk_uint32, zk_uint32> paramsU32;
    std::map<zk_uint32, zk_float32> paramsFloat;
    zk_uint32 ownPlayerId = 0;
    zk_int32 playerMapNumber = 0;
    std::vector<zk_uint32> cells;
    std::vector<zk_int32> loadedMaps;
    std::map<zk_uint32, zk_uint32> heldPerCell;
    std::vector<zk_uint32> serverStainIds;
    // Server bloodstains that a touch can find: handle -> (stain id, placement).
    std::map<zk_uint32, std::pair<zk_uint32, NetSvrSignPlacement>> serverSigns;
    NetSvrSignPlacement lifted;
    std::vector<zk_uint8> recording;  // what the export writes
    NetSvrSignPlacement recordingStart;
    // Stays at -1 until ExportDeathReplay is called, so a test can tell that no export was tried.
    zk_float32 exportSeconds = -1.0f;

    bool MaySignsBeShown() override { return signsShown; }
    bool IsBloodstainAreaOn() override { return areaOn; }
    bool IsInGame() override { return inGame; }
    zk_int32 GetPlayerDeathKind() override { return deathKind; }
    // An offset the test has not set reads as 0 and still counts as found, so a default of 0
    // reaches the caller as a real value.
    bool GetParamU32(zk_uint32 offset, zk_uint32& out) override {
        auto it = paramsU32.find(offset);
        out = it != paramsU32.end() ? it->second : 0;
        return true;
    }
    // Uses a map separate from the integer one, so an offset set in paramsU32 still reads 0.0
    // here.
    bool GetParamFloat(zk_uint32 offset, zk_float32& out) override {
        auto it = paramsFloat.find(offset);
        out = it != paramsFloat.end() ? it->second : 0.0f;
        return true;
    }
    zk_uint32 GetOwnPlayerId() override { return ownPlayerId; }
    zk_int32 GetPlayerMapNumber() override { return playerMapNumber; }
    // A query that is logged as well, so that the requested range can be checked. The range does
    // not filter anything: out is replaced by cells as set.
    void GetCellsAboutPlayer(zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out) override {
        log.push_back("Cells " + std::to_string(radius) + " " + std::to_string(above) + " " + std::to_string(below));
        out = cells;
    }
    bool IsMapLoaded(zk_int32 mapNumber) override {
        for (zk_int32 map : loadedMaps)
            if (map == mapNumber) return true;
        return false;
    }
    bool HasSignSet() override { return signSet; }
    // The first argument is ignored; the count depends on the cell alone and is 0 for a cell not
    // in heldPerCell.
    zk_uint32 CountServerBloodstains(zk_int32, zk_uint32 cellId) override {
        auto it = heldPerCell.find(cellId);
        return it != heldPerCell.end() ? it->second : 0;
    }
    // Looks only at serverStainIds, which CreateServerBloodstain does not extend. A stain just
    // created is therefore not reported as held unless the test adds its id.
    bool HasServerBloodstain(zk_uint32 stainId) override {
        for (zk_uint32 id : serverStainIds)
            if (id == stainId) return true;
        return false;
    }
    void MakeRoomForServerBloodstains(zk_uint32 count) override { log.push_back("Room " + std::to_string(count)); }
    void CreateServerBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) override {
        log.push_back("Server " + std::to_string(stainId) + " " + std::to_string(place.mapId));
        placed.push_back(place);
    }
    // Shares placed with CreateServerBloodstain; the word "Hidden" or "Server" in the log tells
    // which call added an entry.
    void CreateHiddenBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) override {
        log.push_back("Hidden " + std::to_string(stainId) + " " + std::to_string(place.mapId));
        placed.push_back(place);
    }
    void RemoveServerBloodstains() override { log.push_back("RemoveServer"); }
    bool IsServerBloodstainHandle(zk_uint32 handle) override { return serverSigns.count(handle) != 0; }
    // For an unknown handle the two outputs keep what the caller had in them.
    bool ReadServerBloodstain(zk_uint32 handle, zk_uint32& stainId, NetSvrSignPlacement& place) override {
        auto it = serverSigns.find(handle);
        if (it == serverSigns.end()) return false;
        stainId = it->second.first;
        place = it->second.second;
        return true;
    }
    void RequestSignUseEnd() override { log.push_back("UseEnd"); }
    void GetPlayerPlacementLifted(NetSvrSignPlacement& out) override { out = lifted; }
    zk_uint32 ExportDeathReplay(zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                                NetSvrSignPlacement& start) override {
        // Noted before the checks below, so the requested length is known even when the export
        // fails.
        exportSeconds = seconds;
        // Both failures answer 0 and leave out and start untouched. A recording of 5 bytes with a
        // capacity of 4 fails whole instead of being cut; one of exactly 4 fits.
        if (recording.empty() || recording.size() > capacity) return 0;
        for (size_t i = 0; i < recording.size(); ++i) out[i] = recording[i];
        start = recordingStart;
        return zk_uint32(recording.size());
    }
    void PlayDeathReplay(const zk_uint8* data, zk_uint32 size) override {
        // Logs the size and first byte, for example "Play 3 7" for the bytes 7, 8, 9. The size
        // test keeps data from being read when there is nothing in it, and 0 is logged in its
        // place.
        log.push_back("Play " + std::to_string(size) + " " + std::to_string(size != 0 ? data[0] : 0));
    }
    bool IsDeathReplayActive() override { return replayActive; }
    void EndDeathReplays() override { log.push_back("EndDeathReplays"); }

    // Placements in call order, for checking positions that the log lines leave out.
    std::vector<NetSvrSignPlacement> placed;
};

}  // namespace ZKTest
