// A recording world for the ghost replay tests: answers from public fields, keeps the ghosts it
// made and what they were handed. Transforms pack int16 x, y, z and yaw in milliradians.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Ghost/GhostReplayWorld.h"

namespace GhostTest {

// What the world knows about one ghost. A new one counts as appeared, so it can start playing at
// the next update, but it is not faded out until a test says so, which keeps a leaving ghost in
// place.
struct GhostCharacter {
    GhostCreateRequest request;
    bool appeared = true;
    bool fading = false;
    bool fadedOut = false;
    zk_float32 fadeSeconds = 0.0f;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 yaw = 0.0f;
    zk_float32 velocity[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 turnRate = 0.0f;
    // Kept in order of delivery, so a test can compare the whole sequence.
    std::vector<std::pair<zk_uint32, bool>> applied;  // type, passed
};

// Tests change the fields between updates. The maps stand for parameter tables, where a missing
// key means that there is no such row.
class World : public GhostReplayWorld {
public:
    CharacterCtrl* player = nullptr;
    bool online = true;
    zk_uint32 session[2] = {1, 2};
    zk_int16 playerX = 0;
    bool placementValid = true;
    // Fills all 12 bytes of a captured placement. ResolvePlacement reads the first as the area and
    // fails on 0, so this must not be 0 when a placement has to resolve.
    zk_uint8 placementByte = 7;
    zk_uint32 onlineId = 0x1234;
    bool onlinePlaySetUp = true;
    zk_int32 sessionState = 0;
    bool signPositionOk = true;
    bool canStart = true;
    zk_int32 ghostLimitCount = 0;
    bool regionFirst = false;
    bool regionSecond = false;
    std::map<zk_int32, zk_int32> weaponCategories;
    std::map<zk_int32, zk_int32> armourKinds;
    bool createFails = false;

    std::map<GhostCharacterId, GhostCharacter> ghosts;
    std::vector<GhostCharacterId> destroyed;
    // Counts upwards and is not reset, so the id of a destroyed ghost is not given out again.
    GhostCharacterId nextGhost = 1;

    CharacterCtrl* GetPlayerCharacter() override { return player; }
    bool IsOnline() override { return online; }
    void GetSessionIdentity(zk_uint32 (&identity)[2]) override {
        identity[0] = session[0];
        identity[1] = session[1];
    }
    // Writes x alone and leaves y, z and yaw at zero.
    void CaptureTransform(CharacterCtrl*, zk_uint8 (&payload)[12]) override {
        std::memset(payload, 0, sizeof(payload));
        ZKUT::StoreLittleEndian16(payload, static_cast<zk_uint16>(playerX));
    }
    bool CapturePlacement(zk_uint8 (&packed)[12]) override {
        std::memset(packed, placementByte, sizeof(packed));
        return placementValid;
    }
    // Puts the same x at the front of the header as in the transform, so the header in an exported
    // replay shows which frame it was captured with.
    void CaptureFrameHeader(CharacterCtrl*, zk_uint8 (&header)[484]) override {
        std::memset(header, 0, sizeof(header));
        ZKUT::StoreLittleEndian16(header, static_cast<zk_uint16>(playerX));
    }
    zk_uint32 GetOnlineId() override { return onlineId; }
    bool IsOnlinePlaySetUp() override { return onlinePlaySetUp; }
    zk_int32 GetSessionState() override { return sessionState; }
    bool CheckSignPosition(const zk_uint8 (&)[12]) override { return signPositionOk; }
    // Sets the area and the first coordinate only; the rest of the output stays as the caller had
    // it.
    bool ResolvePlacement(const zk_uint8 (&packed)[12], GhostStartPlacement& out) override {
        if (packed[0] == 0) return false;
        out.area = packed[0];
        out.position[0] = 1.0f;
        return true;
    }
    bool CanStartGhost() override { return canStart; }
    zk_int32 GetGhostLimitCount() override { return ghostLimitCount; }
    // Each value is cast to int16 before it becomes a float, or negative ones would come out
    // large: the bytes FF FF mean -1, not 65535. A stored yaw of 500 becomes 0.5 radians.
    bool UnpackTransform(const zk_uint8* payload, zk_float32 (&position)[3], zk_float32& yaw) override {
        for (zk_int32 i = 0; i < 3; ++i)
            position[i] = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(payload + i * 2));
        yaw = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(payload + 6)) / 1000.0f;
        return true;
    }
    // Ignores the position: parameter 0 reads the first switch and any other value the second.
    bool IsInGhostRegion(zk_int32 parameter, const zk_float32 (&)[3]) override {
        return parameter == 0 ? regionFirst : regionSecond;
    }
    // Leaves the output untouched when there is no row, so the caller has to look at the result
    // first.
    bool GetWeaponCategory(zk_int32 weapon, zk_int32& category) override {
        auto found = weaponCategories.find(weapon);
        if (found == weaponCategories.end()) return false;
        category = found->second;
        return true;
    }
    bool GetArmourKind(zk_int32 armour, zk_int32& kind) override {
        auto found = armourKinds.find(armour);
        if (found == armourKinds.end()) return false;
        kind = found->second;
        return true;
    }
    GhostCharacterId CreateGhost(const GhostCreateRequest& request) override {
        if (createFails) return kNoGhostCharacter;
        // Indexing creates the entry with its defaults, and the request is then copied into it.
        // The id is advanced after that, so the returned one is the key just used.
        GhostCharacter& ghost = ghosts[nextGhost];
        ghost.request = request;
        for (zk_int32 i = 0; i < 3; ++i) ghost.position[i] = request.position[i];
        ghost.yaw = request.yaw;
        return nextGhost++;
    }
    // Lookups with at() throw for an unknown id, so a system that goes on using a destroyed ghost
    // fails the test instead of reading made-up values.
    bool HasFinishedAppearing(GhostCharacterId ghost) override { return ghosts.at(ghost).appeared; }
    void StartFadeOut(GhostCharacterId ghost, zk_float32 seconds) override {
        ghosts.at(ghost).fading = true;
        ghosts.at(ghost).fadeSeconds = seconds;
    }
    bool HasFadedOut(GhostCharacterId ghost) override { return ghosts.at(ghost).fadedOut; }
    // Notes the id before erasing the entry, because afterwards this list is the only trace of the
    // ghost. References to the entry end here.
    void DestroyGhost(GhostCharacterId ghost) override {
        destroyed.push_back(ghost);
        ghosts.erase(ghost);
    }
    // Reports an unknown ghost by returning false, unlike the calls that use at().
    bool GetGhostPlacement(GhostCharacterId ghost, zk_float32 (&position)[3], zk_float32& yaw) override {
        auto found = ghosts.find(ghost);
        if (found == ghosts.end()) return false;
        for (zk_int32 i = 0; i < 3; ++i) position[i] = found->second.position[i];
        yaw = found->second.yaw;
        return true;
    }
    // Stores the request without moving the ghost, so its position stays as created and the
    // expected velocities can be worked out by hand.
    void SteerGhost(GhostCharacterId ghost, const zk_float32 (&velocity)[3], zk_float32 turnRate) override {
        GhostCharacter& character = ghosts.at(ghost);
        for (zk_int32 i = 0; i < 3; ++i) character.velocity[i] = velocity[i];
        character.turnRate = turnRate;
    }
    // Keeps the type and whether the frame was passed; the payload is dropped.
    void ApplyGhostRecord(GhostCharacterId ghost, zk_uint32 type, const zk_uint8*, zk_uint32, bool passed) override {
        ghosts.at(ghost).applied.emplace_back(type, passed);
    }
};

}  // namespace GhostTest
