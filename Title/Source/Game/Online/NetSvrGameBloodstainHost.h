// The bloodstain feature's view of the running game: the local player character (hit points,
// dead flag, death kind, the death-record check, the carried currency and its keep flag, effect
// slots), the bloodstain sign set, the world's replay and save systems, and the current network
// parameter row and area flags, each read through one function so that the rows' owner can
// change in one place.
//
// Contract: main thread only; every answer is O(1) but the sign counts (O(signs)). Without a game
// world, a player character or a sign set each answers as a game without one.
#pragma once

#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"

// The current network parameter row (row 0 of "param:/NetworkParam.param") and the flag byte
// (byte 24) of the player's area's online parameter record, for the online features' adapters.
struct NetParamRow;

namespace NetSvrGameParams {
// False (out untouched) when the row is missing or does not own the bytes.
bool ReadU32(zk_uint32 offset, zk_uint32& out);
bool ReadFloat(zk_uint32 offset, zk_float32& out);
// The row itself (empty while it is missing).
NetParamRow CurrentRow();
// 0 while the game has no network parameters or the area no record.
zk_uint8 AreaFlags();
// The flag byte of a map's area row (the default row, id 0, for a map without one); false (flags
// untouched) while there is no such row.
bool AreaFlagsOf(zk_uint32 mapId, zk_uint8& flags);
inline constexpr zk_uint8 kAreaBloodstains = 1;
inline constexpr zk_uint8 kAreaGhosts = 4;
}  // namespace NetSvrGameParams

class NetSvrGameBloodstainHost : public INetSvrBloodstainHost {
public:
    bool HasReplaySystem() override;
    bool HasSaveLoadSystem() override;
    bool HasPlayerCharacter() override;
    zk_int32 GetPlayerHitPoints() override;
    bool IsPlayerDead() override;
    bool IsDeathRecordable() override;
    zk_uint32 GetCarriedCurrency() override;
    void SetCarriedCurrency(zk_uint32 value) override;
    bool IsCurrencyKept() override;
    bool GetGameManagerFlag(zk_int32 flag) override;
    void GetDeathPlacement(NetSvrSignPlacement& out) override;
    void CreateOwnBloodstain(const NetSvrSignPlacement& place) override;
    bool FindSign(zk_uint32 handle) override;
    void RemoveSign(zk_uint32 handle) override;
    void StartPlayerEffect(zk_int32 effect, zk_int32 slot, zk_int32 dummyPolygon) override;
    void PlaySound(zk_int32 sound) override;
    void ShowNotice(zk_int32 notice) override;
    void RequestSave(zk_int32 code) override;
    void EndAllReplays() override;

    bool MaySignsBeShown() override;
    bool IsBloodstainAreaOn() override;
    bool IsInGame() override;
    zk_int32 GetPlayerDeathKind() override;
    bool GetParamU32(zk_uint32 offset, zk_uint32& out) override;
    bool GetParamFloat(zk_uint32 offset, zk_float32& out) override;
    zk_uint32 GetOwnPlayerId() override;
    bool HasSignSet() override;
    zk_uint32 CountServerBloodstains(zk_int32 mapId, zk_uint32 cellId) override;
    bool HasServerBloodstain(zk_uint32 stainId) override;
    void MakeRoomForServerBloodstains(zk_uint32 count) override;
    void CreateServerBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) override;
    void CreateHiddenBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) override;
    void RemoveServerBloodstains() override;
    bool IsServerBloodstainHandle(zk_uint32 handle) override;
    bool ReadServerBloodstain(zk_uint32 handle, zk_uint32& stainId, NetSvrSignPlacement& place) override;
    void RequestSignUseEnd() override;
    void GetPlayerPlacementLifted(NetSvrSignPlacement& out) override;
    zk_uint32 ExportDeathReplay(zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                                NetSvrSignPlacement& start) override;
    void PlayDeathReplay(const zk_uint8* data, zk_uint32 size) override;
    bool IsDeathReplayActive() override;
    void EndDeathReplays() override;
};
