// A recording game side for the character-making preview set: characters are numbered handles
// (slot = creation order, serial 1), every made character exists and is loaded until a test says
// otherwise, and the player, the face generation manager, the map override and the item rows are
// plain fields.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"

namespace FeCharaMakingPreviewTest {

// Plays the game's side for the preview set under test: each call either leaves a trace (a log
// line, a counter, a per-character array entry) or is answered from a public field that the test
// sets. CreateCharacter hands out slots in order, and the handle's slot then indexes the
// per-character arrays, with Known guarding the writes to them. Destroying clears the alive flag
// and nothing else, so pushes, looks and equipment of a destroyed character can still be read.
// Calls whose order matters share one text log, which lets a test compare the sequence across
// creation, map, player and face generation calls.
class FakePreviewWorld : public FeCharaMakingPreviewWorld {
public:
    static constexpr zk_uint32 kSlots = 32;

    ChrHandle CreateCharacter(zk_int32 kind, zk_int32 firstSize, zk_int32 secondSize) override {
        log.push_back("create " + std::to_string(kind) + " " + std::to_string(firstSize) + " " +
                      std::to_string(secondSize));
        // The log line is already written here, so a refused creation still shows as an attempt.
        // Slots are not reused: after 32 creations the next one gets an empty handle, even if
        // earlier characters were destroyed.
        if (refuseCreation || made >= kSlots) return ChrHandle();
        const zk_uint32 slot = made++;
        alive[slot] = true;
        loaded[slot] = true;
        return ChrHandle(slot, 1);
    }
    void DestroyCharacter(const ChrHandle& handle) override {
        // The word is recorded before the check, so deleting an empty handle or the same character
        // twice shows up in the list.
        destroyed.push_back(handle.GetWord());
        if (Known(handle)) alive[handle.GetSlot()] = false;
    }
    // Known has to come first: it keeps the slot within the array that is read after it.
    bool Exists(const ChrHandle& handle) const override { return Known(handle) && alive[handle.GetSlot()]; }
    bool IsLoaded(const ChrHandle& handle) const override { return Exists(handle) && loaded[handle.GetSlot()]; }
    void ClearLoaded(const ChrHandle& handle) override {
        // Counts the request and leaves the loaded flag alone, so IsLoaded keeps its answer until
        // the test changes the flag itself.
        if (Known(handle)) ++loadClears[handle.GetSlot()];
    }
    void ApplyLooks(const ChrHandle& handle, const FeCharaMakingLooks& looks) override {
        // Known, not Exists: looks pushed to a character already destroyed are counted too.
        if (Known(handle)) {
            ++pushes[handle.GetSlot()];
            lastLooks[handle.GetSlot()] = looks;
        }
    }
    void SetEquipment(const ChrHandle& handle, zk_int32 slot, zk_int32 paramId) override {
        // Equipment slots outside 0 to 9 are dropped without a trace. The array starts at 0, so a
        // stored 0 looks the same as a slot that was not set.
        if (Known(handle) && slot >= 0 && slot < 10) equipment[handle.GetSlot()][slot] = paramId;
    }
    void SetModelParameter(const ChrHandle& handle, zk_int32 index, zk_int32 value) override {
        log.push_back("model " + std::to_string(handle.GetSlot()) + " " + std::to_string(index) + " " +
                      std::to_string(value));
    }
    void* GetPreviewTexture(const ChrHandle& handle) const override {
        return Exists(handle) ? textures[handle.GetSlot()] : nullptr;
    }

    void SetFaceGenMode(zk_int32 mode) override { log.push_back("facegen " + std::to_string(mode)); }
    bool IsFaceGenWorking() const override { return faceGenWorking; }
    // One flag answers for all the characters that exist; there is no face state per slot.
    bool IsFaceBuilt(const ChrHandle& handle) const override { return Exists(handle) && faceBuilt; }
    void RequestFaceRebuild() override { ++faceRebuilds; }
    bool FindFacePreset(zk_int32 presetId, FeCharaMakingFaceData& record) const override {
        const auto found = presets.find(presetId);
        // On a miss the caller's record keeps what it held.
        if (found == presets.end()) return false;
        record = found->second;
        return true;
    }
    bool FindParamRange(zk_int32 index, FeCharaMakingParamRange& range) const override {
        const auto found = ranges.find(index);
        if (found == ranges.end()) return false;
        range = found->second;
        return true;
    }

    zk_uint32 SetMapOverride(zk_uint32 mapId, zk_int32 mode) override {
        log.push_back("map " + std::to_string(mapId) + " " + std::to_string(mode));
        // The old value goes back to the caller, who can hand it to RestoreMapOverride later.
        // Starting from 0, setting 5 returns 0 and then setting 6 returns 5.
        const zk_uint32 previous = mapOverride;
        mapOverride = mapId;
        return previous;
    }
    void RestoreMapOverride(zk_uint32 previous) override {
        log.push_back("map back " + std::to_string(previous));
        mapOverride = previous;
    }

    void SetPlayerApplied(bool applied) override { log.push_back(applied ? "applied" : "not applied"); }
    void ReadPlayerValues(zk_float32 (&values)[97]) const override {
        for (zk_int32 i = 0; i < 97; ++i) values[i] = playerValues[i];
    }
    bool ReadPlayerFaceData(FeCharaMakingFaceData& record) const override {
        // The flag gates reading alone; WritePlayerFaceData stores its record and counts a commit
        // whatever the flag says.
        if (!playerFaceAvailable) return false;
        record = playerFace;
        return true;
    }
    void WritePlayerFaceData(const FeCharaMakingFaceData& record) override {
        log.push_back("player face");
        playerFace = record;
        ++commits;
    }
    void ClearPlayerEquipment() override { log.push_back("unequip"); }

    zk_int32 FindItemParamId(zk_int32 itemId, bool weapon) const override {
        const auto found = itemParams.find(itemId);
        if (found == itemParams.end()) return -1;
        // One entry serves both kinds: {7, 9} answers 7 for a weapon and 9 for armour. An item
        // without an entry gives -1.
        return weapon ? found->second.first : found->second.second;
    }

    void SetViewMode(zk_int32 mode, zk_float32 blendSeconds) override {
        viewMode = mode;
        viewBlend = blendSeconds;
    }

    // Compares the slot with the number made and ignores the serial. Since made stops at kSlots, a
    // known handle is a valid index into every per-character array; a destroyed character stays
    // known.
    bool Known(const ChrHandle& handle) const { return handle.IsSet() && handle.GetSlot() < made; }

    zk_uint32 made = 0;
    bool refuseCreation = false;
    bool alive[kSlots] = {};
    bool loaded[kSlots] = {};
    zk_int32 loadClears[kSlots] = {};
    zk_int32 pushes[kSlots] = {};
    FeCharaMakingLooks lastLooks[kSlots];
    zk_int32 equipment[kSlots][10] = {};
    void* textures[kSlots] = {};
    bool faceGenWorking = false;
    bool faceBuilt = true;
    zk_int32 faceRebuilds = 0;
    std::map<zk_int32, FeCharaMakingFaceData> presets;
    std::map<zk_int32, FeCharaMakingParamRange> ranges;
    zk_uint32 mapOverride = 0;
    zk_float32 playerValues[97] = {};
    FeCharaMakingFaceData playerFace;
    bool playerFaceAvailable = true;
    zk_int32 commits = 0;
    // Item id to (weapon parameter id, armour parameter id).
    std::map<zk_int32, std::pair<zk_int32, zk_int32>> itemParams;
    zk_int32 viewMode = 0;
    zk_float32 viewBlend = 0.0f;
    std::vector<std::string> log;
    std::vector<zk_uint32> destroyed;
};

}  // namespace FeCharaMakingPreviewTest
