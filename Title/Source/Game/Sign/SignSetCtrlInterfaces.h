// The typed interfaces of the three sign-set controllers as the online feature managers, the map's
// message locations, the enemy generators and the events reach them through the sign manager. An
// out handle receives 0 when the operation fails; a null record reads as "none" (0, empty).
//
// Contract: main thread only.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

struct SignParam;
struct BloodMessageParam;
struct BloodstainParam;
struct SummonSignParam;

// Counts of server signs by cell id.
using SignCellCounts = std::map<zk_uint32, zk_int32>;

class IBloodMessageSetCtrl {
public:
    virtual ~IBloodMessageSetCtrl() = default;
    virtual BloodMessageParam* CreateDeveloperMessage(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 group,
                                                      zk_int32 messageId) = 0;
    virtual BloodMessageParam* CreateOwnMessage(zk_uint32* out, const NetSvrSignPlacement& where,
                                                const PlayerMessageContent& content, zk_uint32 secondValue) = 0;
    virtual BloodMessageParam* CreateServerMessage(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 firstValue,
                                                   zk_uint32 secondValue, const PlayerMessageContent& content) = 0;
    virtual bool IsEnabled(const BloodMessageParam* record) const = 0;
    virtual void SetEnabled(BloodMessageParam* record, bool on) = 0;
    virtual void RemoveSign(BloodMessageParam* record) = 0;
    virtual void GetHandle(zk_uint32* out, const BloodMessageParam* record) const = 0;
    virtual zk_uint32 GetFirstValue(const BloodMessageParam* record) const = 0;
    virtual zk_uint32 GetSecondValue(const BloodMessageParam* record) const = 0;
    virtual void SetSecondValue(BloodMessageParam* record, zk_uint32 value) = 0;
    virtual void GetPlacement(NetSvrSignPlacement* out, const BloodMessageParam* record) const = 0;
    virtual zk_uint8 GetFloorIndex(const BloodMessageParam* record) const = 0;
    virtual void GetMessageContent(PlayerMessageContent* out, const BloodMessageParam* record) const = 0;
    virtual BloodMessageParam* FindSign(zk_uint32 handle) = 0;
    virtual void CollectServerSigns(std::vector<BloodMessageParam*>* out) = 0;
    virtual zk_uint32 CountSigns() const = 0;
    virtual void CountServerSignsByCell(zk_int32 mapId, SignCellCounts* counts) = 0;
    virtual zk_uint32 MakeRoomForServerSigns(zk_uint32 n) = 0;
    // False until the write probe has found a place; else the probe is refreshed and its placement
    // and floor index written.
    virtual bool GetWritePlacement(NetSvrSignPlacement* out, zk_uint32* floorIndex) = 0;
};

class IBloodstainSetCtrl {
public:
    virtual ~IBloodstainSetCtrl() = default;
    virtual BloodstainParam* CreateOwnBloodstain(zk_uint32* out, const NetSvrSignPlacement& where) = 0;
    virtual BloodstainParam* CreateServerBloodstain(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 value) = 0;
    virtual BloodstainParam* CreateHiddenBloodstain(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 value) = 0;
    virtual void RemoveSign(BloodstainParam* record) = 0;
    virtual void GetHandle(zk_uint32* out, const BloodstainParam* record) const = 0;
    virtual void GetPlacement(NetSvrSignPlacement* out, const BloodstainParam* record) const = 0;
    virtual zk_uint32 GetValue(const BloodstainParam* record) const = 0;
    virtual BloodstainParam* FindSign(zk_uint32 handle) = 0;
    virtual void CollectServerSigns(std::vector<BloodstainParam*>* out) = 0;
    virtual void CollectHiddenBloodstainsInArea(std::vector<BloodstainParam*>* out, zk_int32 areaIndex) = 0;
    virtual zk_uint32 CountSigns() const = 0;
    virtual void CountServerSignsByCell(zk_int32 mapId, SignCellCounts* counts) = 0;
    virtual zk_uint32 MakeRoomForServerSigns(zk_uint32 n) = 0;
    virtual void RequestEnd() = 0;
    // Where the player's own bloodstain goes; map id -1 when there is no place.
    virtual void GetDeathPlacement(NetSvrSignPlacement* out) = 0;
};

class ISummonSignSetCtrl {
public:
    virtual ~ISummonSignSetCtrl() = default;
    virtual SummonSignParam* CreateOwnSign(zk_uint32* out, zk_uint32 kind, const NetSvrSignPlacement& where,
                                           const zk_uint8 (&identity)[16], zk_uint32 floor) = 0;
    virtual SummonSignParam* CreateServerSign(zk_uint32* out, zk_uint32 kind, const NetSvrSignPlacement& where,
                                              zk_uint32 firstValue, zk_uint32 secondValue,
                                              const zk_uint8 (&identity)[16], zk_uint32 thirdValue, zk_uint32 floor,
                                              const zk_wchar* name) = 0;
    // From an enemy-generator entry (its kind-4 entity handle).
    virtual SummonSignParam* CreateCharacterSign(zk_uint32* out, zk_uint32 generatorEntryHandle) = 0;
    virtual void RemoveSign(SummonSignParam* record) = 0;
    virtual void Disable(SummonSignParam* record) = 0;
    virtual bool IsDisabled(const SummonSignParam* record) const = 0;
    virtual void Enable(SummonSignParam* record) = 0;
    virtual bool IsVisible(const SummonSignParam* record) const = 0;
    virtual void GetHandle(zk_uint32* out, const SummonSignParam* record) const = 0;
    virtual void GetPlacement(NetSvrSignPlacement* out, const SummonSignParam* record) const = 0;
    virtual zk_uint32 GetFirstValue(const SummonSignParam* record) const = 0;
    virtual zk_uint32 GetSecondValue(const SummonSignParam* record) const = 0;
    virtual zk_uint32 GetOrigin(const SummonSignParam* record) const = 0;
    virtual zk_uint32 GetKind(const SummonSignParam* record) const = 0;
    // The identity bytes for origins 1 and 2, else all 0.
    virtual void GetPlayerIdentity(zk_uint8 (&out)[16], const SummonSignParam* record) const = 0;
    // The kind-4 entity handle of an origin-3 sign's generator entry, else 0.
    virtual void GetGeneratorEntry(zk_uint32* out, const SummonSignParam* record) const = 0;
    virtual zk_uint32 GetThirdValue(const SummonSignParam* record) const = 0;
    virtual zk_uint8 GetFloorIndex(const SummonSignParam* record) const = 0;
    virtual SummonSignParam* FindSign(zk_uint32 handle) = 0;
    virtual void CollectServerSignsInArea(zk_int32 mapId, std::vector<SummonSignParam*>* out) = 0;
    virtual void CollectCharacterSignsInArea(zk_int32 mapId, std::vector<SummonSignParam*>* out) = 0;
    virtual zk_uint32 CountSigns() const = 0;
    // Moves a sign of the others set into the own set (its touchable bit cleared); false when not
    // found or the own set is full.
    virtual bool AdoptSign(zk_uint32 handle) = 0;
    virtual bool GetPlacePlacement(NetSvrSignPlacement* out, zk_uint32* floorHandle) = 0;
    virtual void SetKind(SummonSignParam* record, zk_uint32 kind) = 0;
    virtual zk_int32 GetSpecialCharacterId(const SummonSignParam* record) const = 0;
};
