// The blood-message controller: own messages (10) and others (100: the server's and the map's
// developer messages), the write probe that keeps the last place where a message may be written,
// and the use of a message, which opens the front end's message window.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Sign/SignSetCommonCtrl.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"

class BloodMessageSetCtrl : public SignSetCommonCtrl, public IBloodMessageSetCtrl {
public:
    // The standing record's flags a place to write needs.
    static constexpr zk_uint32 kWriteFlags = 0xC9;

    BloodMessageSetCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host);
    ~BloodMessageSetCtrl() override;

    void Update(zk_float32 dt) override;
    bool Use(SignHandle handle) override;
    void OnUseEnded(zk_uint32 type) override;
    bool OwnsType(zk_uint32 type) const override { return type == kSignTypeOwnMessage || type == kSignTypeMessage; }
    SignSet* CreateSet(zk_int32 kind, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                       zk_uint32 lastSerial) override;
    // Drops the probe's place and resets both sets.
    virtual void ResetSets();

    BloodMessageParam* CreateDeveloperMessage(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 group,
                                              zk_int32 messageId) override;
    BloodMessageParam* CreateOwnMessage(zk_uint32* out, const NetSvrSignPlacement& where,
                                        const PlayerMessageContent& content, zk_uint32 secondValue) override;
    BloodMessageParam* CreateServerMessage(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 firstValue,
                                           zk_uint32 secondValue, const PlayerMessageContent& content) override;
    bool IsEnabled(const BloodMessageParam* record) const override;
    void SetEnabled(BloodMessageParam* record, bool on) override;
    void RemoveSign(BloodMessageParam* record) override;
    void GetHandle(zk_uint32* out, const BloodMessageParam* record) const override;
    zk_uint32 GetFirstValue(const BloodMessageParam* record) const override;
    zk_uint32 GetSecondValue(const BloodMessageParam* record) const override;
    void SetSecondValue(BloodMessageParam* record, zk_uint32 value) override;
    void GetPlacement(NetSvrSignPlacement* out, const BloodMessageParam* record) const override;
    zk_uint8 GetFloorIndex(const BloodMessageParam* record) const override;
    void GetMessageContent(PlayerMessageContent* out, const BloodMessageParam* record) const override;
    BloodMessageParam* FindSign(zk_uint32 handle) override;
    void CollectServerSigns(std::vector<BloodMessageParam*>* out) override;
    zk_uint32 CountSigns() const override { return CountLiveSigns(); }
    void CountServerSignsByCell(zk_int32 mapId, SignCellCounts* counts) override { CountByCell(mapId, counts); }
    zk_uint32 MakeRoomForServerSigns(zk_uint32 n) override { return MakeRoomInOthers(n); }
    bool GetWritePlacement(NetSvrSignPlacement* out, zk_uint32* floorIndex) override;

    SignHandle GetSignInUse() const { return m_inUse; }
    bool IsProbeValid() const { return m_probeValid; }

private:
    void RunProbe(bool forced);

    SignHandle m_inUse = 0;
    NetSvrSignPlacement m_probe;
    zk_uint32 m_probeFloor = 0;
    bool m_probeValid = false;
};
