// Fakes of what the sign sets read: areas (origin, map id, readiness flags, floor collisions and
// whether they are shown), scripted ray hits, the player and where it stands, a network parameter
// block, the front end's windows (a record of what opened and closed) and the sign manager's slots
// and exclusion areas.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorld.h"

namespace SignSetTesting {

inline constexpr zk_float32 kPi = 3.14159265358979f;

// Both readiness flags default to true, so a new area counts as loaded and a test turns off what
// it wants missing. The floor map has three outcomes: shown, hidden, and not listed, which
// GetFloorShown reports as 1, 0 and -1.
struct FakeArea {
    zk_int32 mapId = -1;
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    bool ready[2] = {true, true};
    // Floor index -> shown (a floor not listed no longer exists).
    std::map<zk_uint32, bool> floors;
};

// Tests write the public fields directly and the methods read them on each call, so a change takes
// effect at the next query. The switches starting with "has" take a whole subsystem away, which
// differs from a subsystem that is present but has no entry.
class FakeSignWorld : public SignWorld {
public:
    bool hasMapManager = true;
    bool hasHitQuery = true;
    std::map<zk_int32, FakeArea> areas;  // by area index
    // Rays: each cast takes the next scripted answer (none: no hit); every cast is recorded.
    struct Ray {
        Vector4 from, to;
        zk_uint32 filter;
    };
    std::vector<Ray> rays;
    // The answer for a cast is found by the number of rays recorded before it, and a pair whose
    // first part is false scripts a miss. Append to this list once rays have been cast, because
    // replacing it does not restart the numbering.
    std::vector<std::pair<bool, SignRayHit>> rayAnswers;
    bool hasPlayer = true;
    Vector4 player{0.0f, 0.0f, 0.0f, 1.0f};
    bool hasStanding = true;
    SignStandingRecord standing;
    // Holds the refresh argument of each GetStandingRecord call, including calls that then fail.
    std::vector<bool> refreshes;
    bool hasParams = true;
    // Keyed by byte offset. An offset not listed reads as 0 and still succeeds; clearing hasParams
    // makes the read itself fail.
    std::map<zk_uint32, zk_int32> paramInts;
    std::map<zk_uint32, zk_float32> paramFloats;
    std::map<std::pair<zk_int32, zk_int32>, zk_int32> messageIndices;  // (map, message id) -> index
    std::map<std::pair<zk_int32, zk_int32>, std::u16string> messageTexts;  // (map, index) -> text
    std::u16string builtText = u"built";
    std::map<zk_int32, std::u16string> characterNames;
    std::map<zk_int32, zk_int32> characterRows;
    bool hasFrontEnd = true;
    // 0 is closed, 1 a plain message, 2 an own message and 3 another message with its two values.
    // The open and close methods below set it, and a test may also write it directly.
    zk_int32 messageMode = 0;
    bool summonOpen = false;
    // One line per opened or closed window, in call order, so a test can check both the contents
    // and the sequence.
    std::vector<std::string> windows;
    bool online = true;
    std::vector<zk_uint32> retrieved;
    bool activityAllowed = true;
    // The position in this list is the index that GetOwnMessageEntry takes.
    std::vector<std::pair<zk_uint32, zk_uint32>> ownMessages;  // handle, message id
    bool hasPlayerData = true;
    std::u16string playerName = u"Ashen";
    bool hasSaved = false;
    zk_int32 savedMap = -1;
    Vector4 savedPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 savedYaw = 0.0f;
    bool flag6 = false;
    std::map<zk_uint32, SignGeneratorEntry> generators;
    std::map<zk_uint32, zk_int32> generatorCharacters;

    // Calling this for an existing index replaces the map id and origin and shows floor 5 again,
    // but keeps the readiness flags and other floors. The returned reference stays valid while
    // further areas are added, because map nodes do not move.
    FakeArea& AddArea(zk_int32 index, zk_int32 mapId, Vector4 origin = {0.0f, 0.0f, 0.0f, 0.0f}) {
        FakeArea& area = areas[index];
        area.mapId = mapId;
        area.origin = origin;
        area.floors[5] = true;
        return area;
    }
    // Makes wide text usable in the window log: each unit from 0x80 up becomes a question mark,
    // and null gives an empty string.
    static std::string Narrow(const zk_wchar* text) {
        std::string out;
        for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
        return out;
    }

    bool HasMapManager() const override { return hasMapManager; }
    // The map is walked in index order, so if two areas share a map id the lower index wins. -1
    // means that no area has it.
    zk_int32 FindAreaIndex(zk_int32 mapId) const override {
        for (const auto& [index, area] : areas)
            if (area.mapId == mapId) return index;
        return -1;
    }
    zk_int32 GetAreaMapId(zk_int32 areaIndex) const override {
        auto it = areas.find(areaIndex);
        return it != areas.end() ? it->second.mapId : -1;
    }
    // On failure the output is left untouched, a habit shared by the other queries here that
    // return false.
    bool GetAreaOrigin(zk_int32 areaIndex, Vector4* out) const override {
        auto it = areas.find(areaIndex);
        if (it == areas.end()) return false;
        *out = it->second.origin;
        return true;
    }
    // The range check on which comes before the array access, so an unknown flag number reads as
    // not ready.
    bool GetAreaReadyFlag(zk_int32 areaIndex, zk_int32 which) const override {
        auto it = areas.find(areaIndex);
        return it != areas.end() && which >= 0 && which < 2 && it->second.ready[which];
    }
    zk_int32 GetFloorShown(zk_int32 areaIndex, zk_uint32 floorIndex) const override {
        auto it = areas.find(areaIndex);
        if (it == areas.end()) return -1;
        auto floor = it->second.floors.find(floorIndex);
        return floor == it->second.floors.end() ? -1 : floor->second ? 1 : 0;
    }
    zk_uint32 GetCellId(zk_int32 mapId, const Vector4& local) const override {
        // An invented but repeatable cell number: the low byte of the map id times 1000, plus the
        // whole part of x. Map 1000 has low byte 232, so x = 12.7 gives 232012. Negative x counts
        // as 0, since converting a negative float to unsigned is undefined.
        return static_cast<zk_uint32>(mapId & 0xFF) * 1000 + static_cast<zk_uint32>(local.x > 0 ? local.x : 0);
    }
    bool HasHitQuery() const override { return hasHitQuery; }
    bool CastRay(const Vector4& from, const Vector4& to, zk_uint32 filter, SignRayHit* hit) const override {
        // The interface declares the cast const, but the fake has to record it, so constness is
        // removed for the log.
        auto* self = const_cast<FakeSignWorld*>(this);
        // The count is taken before the ray is added, so the first cast reads answer 0. Taking it
        // afterwards would skip the first answer.
        const zk_size_t n = self->rays.size();
        self->rays.push_back({from, to, filter});
        if (n >= rayAnswers.size() || !rayAnswers[n].first) return false;
        *hit = rayAnswers[n].second;
        return true;
    }
    bool GetPlayerPosition(Vector4* out) const override {
        if (!hasPlayer) return false;
        *out = player;
        return true;
    }
    // The refresh argument is logged before the presence check, so a test can see that the record
    // was asked for even when there is none.
    bool GetStandingRecord(bool refresh, SignStandingRecord* out) override {
        refreshes.push_back(refresh);
        if (!hasStanding) return false;
        *out = standing;
        return true;
    }
    bool GetNetworkParamInt(zk_uint32 offset, zk_int32* out) const override {
        if (!hasParams) return false;
        auto it = paramInts.find(offset);
        *out = it != paramInts.end() ? it->second : 0;
        return true;
    }
    bool GetNetworkParamFloat(zk_uint32 offset, zk_float32* out) const override {
        if (!hasParams) return false;
        auto it = paramFloats.find(offset);
        *out = it != paramFloats.end() ? it->second : 0.0f;
        return true;
    }
    zk_int32 FindMapMessageIndex(zk_int32 mapId, zk_int32 messageId) const override {
        auto it = messageIndices.find({mapId, messageId});
        return it != messageIndices.end() ? it->second : -1;
    }
    // The pointer leads into the stored string, so it is good until that map entry is changed or
    // removed. Null means no such text.
    const zk_wchar* GetMapMessageText(zk_int32 mapId, zk_int32 index) const override {
        auto it = messageTexts.find({mapId, index});
        return it != messageTexts.end() ? it->second.c_str() : nullptr;
    }
    const zk_wchar* BuildMessageText(const PlayerMessageContent& content) override {
        (void)content;
        return builtText.c_str();
    }
    const zk_wchar* FilterText(const zk_wchar* text) override {
        // The leading star lets a test tell filtered text from raw text: "abc" becomes "*abc" and
        // null becomes "*". The result lives in one member, so the next call overwrites what an
        // earlier pointer shows.
        filtered = u"*" + std::u16string(text != nullptr ? text : u"");
        return filtered.c_str();
    }
    const zk_wchar* GetCharacterName(zk_int32 characterId) const override {
        auto it = characterNames.find(characterId);
        return it != characterNames.end() ? it->second.c_str() : nullptr;
    }
    bool GetCharacterRowValue(zk_int32 characterId, zk_int32* out) const override {
        auto it = characterRows.find(characterId);
        if (it == characterRows.end()) return false;
        *out = it->second;
        return true;
    }
    bool HasFrontEnd() const override { return hasFrontEnd; }
    void OpenPlainMessageWindow(const zk_wchar* text) override {
        // The mode changes together with the log entry, so code that polls GetMessageWindowMode
        // sees the window as open straight away.
        windows.push_back("plain " + Narrow(text));
        messageMode = 1;
    }
    void OpenMessageWindow(const zk_wchar* text, zk_uint32 firstValue, zk_uint32 secondValue) override {
        // With the text "hi" and the values 3 and 4 the entry reads "message hi 3 4".
        windows.push_back("message " + Narrow(text) + " " + std::to_string(firstValue) + " " +
                          std::to_string(secondValue));
        messageMode = 3;
    }
    void OpenOwnMessageWindow(const zk_wchar* text, zk_uint32 messageId, zk_uint32 secondValue) override {
        windows.push_back("own message " + Narrow(text) + " " + std::to_string(messageId) + " " +
                          std::to_string(secondValue));
        messageMode = 2;
    }
    zk_int32 GetMessageWindowMode() const override { return messageMode; }
    void CloseMessageWindow() override {
        windows.push_back("close message");
        messageMode = 0;
    }
    void OpenSummonWindow(zk_uint32 handle, const zk_wchar* name, zk_int32 kind) override {
        windows.push_back("summon " + std::to_string(handle) + " " + Narrow(name) + " " + std::to_string(kind));
        summonOpen = true;
    }
    // Shares the open flag with the summon window, so IsSummonWindowOpen answers true for either
    // and CloseSummonWindow closes either.
    void OpenOwnSignWindow(const zk_wchar* name, zk_int32 kind) override {
        windows.push_back("own sign " + Narrow(name) + " " + std::to_string(kind));
        summonOpen = true;
    }
    bool IsSummonWindowOpen() const override { return summonOpen; }
    void CloseSummonWindow() override {
        windows.push_back("close summon");
        summonOpen = false;
    }
    bool IsOnlineSetUp() const override { return online; }
    void RetrieveOwnBloodstain(zk_uint32 handle) override { retrieved.push_back(handle); }
    // Activity 23 is the one that can be allowed; any other number is refused whatever the switch
    // says.
    bool CanStartActivity(zk_int32 activity) const override { return activity == 23 && activityAllowed; }
    bool GetOwnMessageEntry(zk_int32 index, zk_uint32* handle, zk_uint32* messageId) const override {
        // The negative test comes first because the cast to an unsigned size would turn -1 into a
        // huge number.
        if (index < 0 || static_cast<zk_size_t>(index) >= ownMessages.size()) return false;
        *handle = ownMessages[static_cast<zk_size_t>(index)].first;
        *messageId = ownMessages[static_cast<zk_size_t>(index)].second;
        return true;
    }
    bool HasPlayerData() const override { return hasPlayerData; }
    // Null stands for no player data, which differs from a player whose name is empty.
    const zk_wchar* GetPlayerName() const override { return hasPlayerData ? playerName.c_str() : nullptr; }
    bool GetSavedPosition(zk_int32* mapId, Vector4* position, zk_float32* yaw) const override {
        if (!hasSaved) return false;
        *mapId = savedMap;
        *position = savedPosition;
        *yaw = savedYaw;
        return true;
    }
    bool GetGameFlag6() const override { return flag6; }
    bool GetGeneratorEntry(zk_uint32 entryHandle, SignGeneratorEntry* out) const override {
        auto it = generators.find(entryHandle);
        if (it == generators.end()) return false;
        *out = it->second;
        return true;
    }
    bool GetGeneratorCharacter(zk_uint32 entryHandle, zk_int32* characterId) const override {
        auto it = generatorCharacters.find(entryHandle);
        if (it == generatorCharacters.end()) return false;
        *characterId = it->second;
        return true;
    }

private:
    // Backs the pointer returned by FilterText, which would dangle if the text were a local.
    std::u16string filtered;
};

// The sign manager's side: slots handed out in order (none past `slots`), released and switched
// slots recorded, ended uses recorded and passed back to a callback (as the sign manager's
// EndSignUse ends the owning controller's use).
class FakeSignSetHost : public SignSetHost {
public:
    // An upper limit for new slots. Lowering it during a test refuses further requests but does
    // not take away slots already held.
    zk_uint32 slots = 20;
    std::map<zk_uint32, zk_uint32> held;  // slot -> handle
    std::vector<std::pair<zk_uint32, zk_uint32>> released;
    std::vector<std::pair<zk_uint32, bool>> touchables;
    std::vector<std::pair<zk_uint32, zk_int32>> ended;
    std::function<void(zk_uint32)> onEnd;
    std::vector<Vector4> exclusionCentres;  // 1.0 around each
    // What the host answers for a slot held by the asking handle; tests can change it to steer the
    // sign's state.
    zk_int32 interactState = 3;

    // Searches from 0 upward, so a released slot is the next one reused if it is the lowest free
    // one. The position, yaw and remaining arguments play no part in the choice.
    zk_uint32 AcquireSignSlot(zk_uint32 handle, zk_int32, const Vector4&, zk_float32, zk_uint32, bool) override {
        for (zk_uint32 slot = 0; slot < slots; ++slot)
            if (held.find(slot) == held.end()) {
                held[slot] = handle;
                return slot;
            }
        return kNoSlot;
    }
    void ReleaseSignSlot(zk_uint32 slot, zk_uint32 handle) override {
        // Logged whether or not the slot was held, so a double release would show up as two
        // entries. Erasing a missing key does nothing.
        released.push_back({slot, handle});
        held.erase(slot);
    }
    void SetSignSlotTouchable(zk_uint32 slot, bool on) override { touchables.push_back({slot, on}); }
    zk_int32 GetSignSlotInteractState(zk_uint32 slot, zk_uint32 handle) const override {
        auto it = held.find(slot);
        // The handle must match as well as the slot. A sign asking about a slot that has since
        // gone to another handle gets 1, the same answer as for an empty slot.
        return it != held.end() && it->second == handle ? interactState : 1;
    }
    void EndSignUse(zk_uint32 handle, zk_int32 reason) override {
        // The entry is written before the callback runs, so the callback already finds it in the
        // list. The callback is optional, and calling an empty std::function would throw, hence
        // the test.
        ended.push_back({handle, reason});
        if (onEnd) onEnd(handle);
    }
    bool IsInMessageExclusionArea(const Vector4& p) const override {
        for (const Vector4& c : exclusionCentres) {
            const zk_float32 dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
            // Squared distance is compared with the squared radius, which is 1 either way, so no
            // root is needed. A point exactly 1.0 away is outside.
            if (dx * dx + dy * dy + dz * dz < 1.0f) return true;
        }
        return false;
    }
};

// An allocator that forwards to the default heap and fails the allocation numbered `failAt`
// (counting from 1; 0 never fails).
class FailingSignAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    FailingSignAllocator() : ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator>(ZKKR::GetDefaultHeap()) {}
    zk_int32 failAt = 0;
    // Counts attempts, including the one that fails. Set it back to 0 to number the allocations of
    // the next step from 1 again.
    zk_int32 count = 0;
    // Blocks handed out and not yet freed; 0 at the end of a test means nothing leaked.
    zk_int32 live = 0;
    // Plain and aligned requests share one counter, so failAt numbers them in a single sequence. A
    // plain request gets an alignment of 16.
    void* Allocate(zk_size_t size) override { return Take(size, 16); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override { return Take(size, alignment); }
    void Free(void* block) override {
        // Freeing null is passed on but not counted, or the live count would drop below the number
        // of real blocks.
        if (block != nullptr) --live;
        ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator>::Free(block);
    }

private:
    void* Take(zk_size_t size, zk_size_t alignment) {
        // The counter goes up before the comparison, so the first attempt is number 1 and a failAt
        // of 0 never matches. Since it keeps rising, one attempt fails and later ones go through
        // again.
        if (++count == failAt) return nullptr;
        void* block = ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator>::AllocateAligned(size, alignment);
        if (block != nullptr) ++live;
        return block;
    }
};

// Coordinates are stored as given, with no area origin applied. Whether they are area-relative, as
// for Create, or world positions, as for SignPlacementToLocal, depends on the function that
// receives them. The cell id is a fixed 7.
inline NetSvrSignPlacement PlaceAt(zk_int32 mapId, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 yaw = 0.0f) {
    NetSvrSignPlacement p;
    p.mapId = mapId;
    p.x = x;
    p.y = y;
    p.z = z;
    p.yaw = yaw;
    p.cellId = 7;
    return p;
}

}  // namespace SignSetTesting
