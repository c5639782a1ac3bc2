// The sign sets' view of the running game: the game manager's map manager, its hit query, the
// local player, the network parameter block, the front end's windows and the online manager. Each
// query answers "none" while the part of the game it reads is missing.
//
// Contract: main thread only; holds no state but the cached standing record.
#pragma once

#include "Title/Source/Game/Sign/SignWorld.h"

class SignGameWorld : public SignWorld {
public:
    bool HasMapManager() const override;
    zk_int32 FindAreaIndex(zk_int32 mapId) const override;
    zk_int32 GetAreaMapId(zk_int32 areaIndex) const override;
    bool GetAreaOrigin(zk_int32 areaIndex, Vector4* out) const override;
    bool GetAreaReadyFlag(zk_int32 areaIndex, zk_int32 which) const override;
    zk_int32 GetFloorShown(zk_int32 areaIndex, zk_uint32 floorIndex) const override;
    zk_uint32 GetCellId(zk_int32 mapId, const Vector4& local) const override;
    bool HasHitQuery() const override;
    bool CastRay(const Vector4& from, const Vector4& to, zk_uint32 filter, SignRayHit* hit) const override;
    bool GetPlayerPosition(Vector4* out) const override;
    bool GetStandingRecord(bool refresh, SignStandingRecord* out) override;
    bool GetNetworkParamInt(zk_uint32 offset, zk_int32* out) const override;
    bool GetNetworkParamFloat(zk_uint32 offset, zk_float32* out) const override;
    zk_int32 FindMapMessageIndex(zk_int32 mapId, zk_int32 messageId) const override;
    const zk_wchar* GetMapMessageText(zk_int32 mapId, zk_int32 index) const override;
    const zk_wchar* BuildMessageText(const PlayerMessageContent& content) override;
    const zk_wchar* FilterText(const zk_wchar* text) override;
    const zk_wchar* GetCharacterName(zk_int32 characterId) const override;
    bool GetCharacterRowValue(zk_int32 characterId, zk_int32* out) const override;
    bool HasFrontEnd() const override;
    void OpenPlainMessageWindow(const zk_wchar* text) override;
    void OpenMessageWindow(const zk_wchar* text, zk_uint32 firstValue, zk_uint32 secondValue) override;
    void OpenOwnMessageWindow(const zk_wchar* text, zk_uint32 messageId, zk_uint32 secondValue) override;
    zk_int32 GetMessageWindowMode() const override;
    void CloseMessageWindow() override;
    void OpenSummonWindow(zk_uint32 handle, const zk_wchar* name, zk_int32 kind) override;
    void OpenOwnSignWindow(const zk_wchar* name, zk_int32 kind) override;
    bool IsSummonWindowOpen() const override;
    void CloseSummonWindow() override;
    bool IsOnlineSetUp() const override;
    void RetrieveOwnBloodstain(zk_uint32 handle) override;
    bool CanStartActivity(zk_int32 activity) const override;
    bool GetOwnMessageEntry(zk_int32 index, zk_uint32* handle, zk_uint32* messageId) const override;
    bool HasPlayerData() const override;
    const zk_wchar* GetPlayerName() const override;
    bool GetSavedPosition(zk_int32* mapId, Vector4* position, zk_float32* yaw) const override;
    bool GetGameFlag6() const override;
    bool GetGeneratorEntry(zk_uint32 entryHandle, SignGeneratorEntry* out) const override;
    bool GetGeneratorCharacter(zk_uint32 entryHandle, zk_int32* characterId) const override;
};
