// The blood-message feature's view of the running game: the world's blood-message sign set, the
// map manager, the local player character, the current network parameter row, the area record of
// the player's map, and the server requests through the client interface's blood-message
// interface. Without a sign set, map manager or player character the answers are those of a
// world without them (nothing placed, no player, writing refused).
//
// Contract: main thread only; each answer is O(1) apart from the sign-set walks (O(signs)).
#pragma once

#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"

class NetSvrGameBloodMessage : public INetSvrBloodMessageGame {
public:
    static constexpr zk_uint8 kAreaMessagesBit = 2;

    // The current network parameter row: its bytes, false while it has not loaded. Every
    // parameter this feature reads comes through here.
    static bool CurrentParamRow(const zk_uint8*& data, zk_size_t& size);
    // The map id of the player's current map block (-1 without a map manager).
    static zk_int32 CurrentMapId();

    bool GetParamU32(zk_uint32 offset, zk_uint32& out) const override;
    bool GetParamByte(zk_uint32 offset, zk_uint8& out) const override;
    bool GetParamFloat(zk_uint32 offset, zk_float32& out) const override;
    bool IsInGame() const override;
    bool GetWritePlacement(NetSvrSignPlacement& placement, zk_uint8& floorIndex) const override;
    void RemoveSign(zk_uint32 handle) override;
    bool ReadServerMessageSign(zk_uint32 handle, BloodMessageInfo& out) const override;
    bool ReadMessageSign(zk_uint32 handle, BloodMessageInfo& out) const override;
    bool GetPlayerModeColumn1(zk_int32& out) const override;
    zk_int32 GetHp() const override;
    zk_int32 GetMaxHp() const override;
    void SetHp(zk_int32 hp) override;
    void RestartEffect(zk_int32 slot, zk_int32 effect, zk_int32 dummyPolygon) override;
    void ShowNetMessage(zk_int32 messageId) override;
    void SetSignRatingCount(zk_uint32 signHandle, zk_uint32 count) override;
    bool GetCellsAboutPlayer(zk_int32& mapId, std::vector<zk_uint32>& cells) const override;
    bool CanPlaceMessages() const override;
    zk_uint32 CountServerMessages(zk_uint32 cellId) const override;
    bool HasServerMessage(zk_uint32 messageId) const override;
    void MakeRoomForServerMessages(zk_uint32 count) override;
    void CreateServerMessage(const NetSvrSignPlacement& placement, zk_uint32 messageId, zk_uint32 ratingCount,
                             const BloodMessageContent& content, zk_uint8 floorIndex) override;
    void RemoveAllServerMessages() override;
    zk_uint32 GetOwnPlayerId() const override;
    bool IsAreaOnline() const override;
    void EnterWritingState() override;
    bool GetAreaOrigin(zk_int32 mapId, zk_float32 origin[3]) const override;
    zk_uint32 CreateOwnMessage(const NetSvrSignPlacement& placement, zk_uint8 floorIndex,
                               const BloodMessageContent& content) override;
    INetSvrJob* MakeListJob(zk_int32 mapNumber, const std::vector<NetSvrBloodMessageCellLimit>& limits,
                            zk_uint32 total, std::vector<App_BloodMessageData>* out) override;
    INetSvrJob* MakeCreateJob(zk_int32 mapNumber, zk_uint32 cellId, const NetSvrBloodMessageAppData& appData,
                              zk_uint32* newId) override;
    INetSvrJob* MakeRemoveJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) override;
    INetSvrJob* MakeEvaluateJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) override;
};
