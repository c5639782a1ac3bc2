// The summon-sign controller: own signs (3) and others (20: the server's and the enemy generators'
// character signs), the place probe that keeps the last place where a sign may be put down, and
// the use of a sign, which opens the front end's summon or own-sign window.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Sign/SignSetCommonCtrl.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"

// Joins the shared sign-set base to the summon-sign interface, so callers work with signs through
// records and handles while the base drives updates and uses. A handle names a sign across calls:
// the create functions write one out, GetHandle reads it from a record, and FindSign leads from a
// handle back to a record. Between calls the object itself holds the handle of the sign in use and
// the last probe result, which consists of a placement, a floor and a validity flag.
class SummonSignSetCtrl : public SignSetCommonCtrl, public ISummonSignSetCtrl {
public:
    // The standing record's flags a place for a sign needs.
    static constexpr zk_uint32 kPlaceFlags = 0xE9;

    SummonSignSetCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host);
    ~SummonSignSetCtrl() override;

    void Update(zk_float32 dt) override;
    bool Use(SignHandle handle) override;
    void OnUseEnded(zk_uint32 type) override;
    // Both ends belong to the range: 1 and 6 are accepted, 0 and 7 are not. The type is unsigned,
    // so a negative value converted on the way in becomes a large number and is refused too.
    bool OwnsType(zk_uint32 type) const override { return type >= 1 && type <= 6; }
    SignSet* CreateSet(zk_int32 kind, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                       zk_uint32 lastSerial) override;
    virtual void ResetSets();

    // The identity is a reference to an array, so the compiler accepts exactly 16 bytes and a
    // shorter buffer or a bare pointer does not compile.
    SummonSignParam* CreateOwnSign(zk_uint32* out, zk_uint32 kind, const NetSvrSignPlacement& where,
                                   const zk_uint8 (&identity)[16], zk_uint32 floor) override;
    SummonSignParam* CreateServerSign(zk_uint32* out, zk_uint32 kind, const NetSvrSignPlacement& where,
                                      zk_uint32 firstValue, zk_uint32 secondValue, const zk_uint8 (&identity)[16],
                                      zk_uint32 thirdValue, zk_uint32 floor, const zk_wchar* name) override;
    SummonSignParam* CreateCharacterSign(zk_uint32* out, zk_uint32 generatorEntryHandle) override;
    void RemoveSign(SummonSignParam* record) override;
    void Disable(SummonSignParam* record) override;
    bool IsDisabled(const SummonSignParam* record) const override;
    void Enable(SummonSignParam* record) override;
    bool IsVisible(const SummonSignParam* record) const override;
    void GetHandle(zk_uint32* out, const SummonSignParam* record) const override;
    void GetPlacement(NetSvrSignPlacement* out, const SummonSignParam* record) const override;
    zk_uint32 GetFirstValue(const SummonSignParam* record) const override;
    zk_uint32 GetSecondValue(const SummonSignParam* record) const override;
    zk_uint32 GetOrigin(const SummonSignParam* record) const override;
    zk_uint32 GetKind(const SummonSignParam* record) const override;
    void GetPlayerIdentity(zk_uint8 (&out)[16], const SummonSignParam* record) const override;
    void GetGeneratorEntry(zk_uint32* out, const SummonSignParam* record) const override;
    zk_uint32 GetThirdValue(const SummonSignParam* record) const override;
    // The result can only be 0 to 255, although the create functions take the floor as a 32-bit
    // value.
    zk_uint8 GetFloorIndex(const SummonSignParam* record) const override;
    SummonSignParam* FindSign(zk_uint32 handle) override;
    void CollectServerSignsInArea(zk_int32 mapId, std::vector<SummonSignParam*>* out) override;
    void CollectCharacterSignsInArea(zk_int32 mapId, std::vector<SummonSignParam*>* out) override;
    zk_uint32 CountSigns() const override { return CountLiveSigns(); }
    bool AdoptSign(zk_uint32 handle) override;
    bool GetPlacePlacement(NetSvrSignPlacement* out, zk_uint32* floorHandle) override;
    void SetKind(SummonSignParam* record, zk_uint32 kind) override;
    zk_int32 GetSpecialCharacterId(const SummonSignParam* record) const override;

    SignHandle GetSignInUse() const { return m_inUse; }
    bool IsProbeValid() const { return m_probeValid; }

private:
    void RunProbe(bool forced);

    SignHandle m_inUse = 0;
    // Has no initializer here, unlike the flag below that starts false, so read it only together
    // with m_probeValid.
    NetSvrSignPlacement m_probe;
    zk_uint32 m_probeFloor = 0;
    bool m_probeValid = false;
};
