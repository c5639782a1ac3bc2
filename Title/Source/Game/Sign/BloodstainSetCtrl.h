// The bloodstain controller: the own bloodstain (1) and others (100: the server's and the hidden
// ones), the touchable switch of server bloodstains, the ring of the last six places the player
// stood that gives the own bloodstain its place, and the use of a bloodstain.
//
// Contract: main thread only; Initialize fails when the ring cannot be allocated.
#pragma once

#include "Title/Source/Game/Sign/SignSetCommonCtrl.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"

class BloodstainSetCtrl : public SignSetCommonCtrl, public IBloodstainSetCtrl {
public:
    // The state-chart activity that makes server bloodstains touchable.
    static constexpr zk_int32 kTouchActivity = 23;
    static constexpr zk_uint32 kStandFlags = 0xC9;
    static constexpr zk_uint32 kHistoryCapacity = 6;

    // A place the player stood: x, y, z relative to the area origin times 32 and the yaw / pi
    // times 32767, as signed 16-bit values, and the map id.
    struct StandEntry {
        zk_int16 packed[4] = {0, 0, 0, 0};
        zk_int32 mapId = -1;
    };
    struct History {
        zk_uint32 capacity = 0;
        zk_uint32 head = 0;
        zk_uint32 count = 0;
        StandEntry* entries = nullptr;
    };

    BloodstainSetCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host);
    ~BloodstainSetCtrl() override;

    bool Initialize() override;
    void Finalize() override;
    void Update(zk_float32 dt) override;
    bool Use(SignHandle handle) override;
    void OnUseEnded(zk_uint32 type) override;
    bool OwnsType(zk_uint32 type) const override { return type >= 9 && type <= 11; }
    SignSet* CreateSet(zk_int32 kind, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                       zk_uint32 lastSerial) override;
    // Both sets reset.
    void ResetSets();

    BloodstainParam* CreateOwnBloodstain(zk_uint32* out, const NetSvrSignPlacement& where) override;
    BloodstainParam* CreateServerBloodstain(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 value) override;
    BloodstainParam* CreateHiddenBloodstain(zk_uint32* out, const NetSvrSignPlacement& where, zk_uint32 value) override;
    void RemoveSign(BloodstainParam* record) override;
    void GetHandle(zk_uint32* out, const BloodstainParam* record) const override;
    void GetPlacement(NetSvrSignPlacement* out, const BloodstainParam* record) const override;
    zk_uint32 GetValue(const BloodstainParam* record) const override;
    BloodstainParam* FindSign(zk_uint32 handle) override;
    void CollectServerSigns(std::vector<BloodstainParam*>* out) override;
    void CollectHiddenBloodstainsInArea(std::vector<BloodstainParam*>* out, zk_int32 areaIndex) override;
    zk_uint32 CountSigns() const override { return CountLiveSigns(); }
    void CountServerSignsByCell(zk_int32 mapId, SignCellCounts* counts) override { CountByCell(mapId, counts); }
    zk_uint32 MakeRoomForServerSigns(zk_uint32 n) override { return MakeRoomInOthers(n); }
    void RequestEnd() override { m_endRequest = 1; }
    void GetDeathPlacement(NetSvrSignPlacement* out) override;

    SignHandle GetSignInUse() const { return m_inUse; }
    bool IsEndRequested() const { return m_endRequest != 0; }
    bool AreServerBloodstainsTouchable() const { return m_touchable != 0; }
    const History* GetHistory() const { return m_history; }

private:
    void RecordStanding();

    SignHandle m_inUse = 0;
    zk_uint8 m_endRequest = 0;
    zk_uint8 m_touchable = 1;
    History* m_history = nullptr;
};
