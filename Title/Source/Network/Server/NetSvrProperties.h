// The online properties (sub-manager 11): the player's online counters, the per-area lock table
// and the multiplay penalty control; saves them with the game and answers the limit questions of
// the multiplayer features.
//
// Contract: main thread only. Counters 4 and 5 are held at 99999999 and store nothing while
// frozen; the counters live from one Close to the next and travel with the online save record.
// Every operation is O(1) except the lock table's (at most 50 entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/MultiplayPenaltyList.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"

class NetSvrManager;
struct NetSvrOnlineSaveRecord;

// What the properties ask of the game and the multiplayer layer; the defaults answer as offline
// play without tables does.
class INetSvrPenalty;

class INetSvrPropertiesHost {
public:
    virtual ~INetSvrPropertiesHost() {}
    // The character type's row of the character-type table: bit 0 of column 9 (the outcome
    // trait) and the byte of column 8; false and 0 for a type without a row.
    virtual bool HasOutcomeTrait(zk_int32 characterType) {
        (void)characterType;
        return false;
    }
    virtual zk_uint8 GetTraitByte(zk_int32 characterType) {
        (void)characterType;
        return 0;
    }
    // The multiplayer layer's current-player role value.
    virtual zk_int32 GetCurrentPlayerRole() { return 0; }
    // The role tables allow counter 4 for the player's role and that character's.
    virtual bool AllowsCounter4(const void* character) {
        (void)character;
        return false;
    }
    // The current network parameter block's limit of a category (32-bit for 0 and 1, a byte for
    // 2) and its two flag bytes; false without a block.
    virtual bool GetCategoryLimit(zk_int32 category, zk_uint32* limit) {
        (void)category;
        (void)limit;
        return false;
    }
    virtual bool GetParamFlag(zk_int32 index) {
        (void)index;
        return false;
    }
    // The player character holds special-effect state 100180 with value 4 (false without one).
    virtual bool HasCoolTimeEffect() { return false; }
    // What the lock table asks: no multiplay flow runs, the local identity, the server notice of
    // a penalty, and the penalty time of the current penalty parameters.
    virtual bool IsMultiplayIdle() { return true; }
    virtual zk_uint32 GetLocalIdentity() { return 0; }
    virtual void NotifyPenalty(zk_uint32 playerId) { (void)playerId; }
    virtual zk_float32 GetPenaltyTime() { return 0.0f; }
    // The multiplay penalty the properties reset, tick, save and load (null: none; the properties
    // then keep its saved bytes themselves).
    virtual INetSvrPenalty* GetPenalty() { return nullptr; }
    // The multiplay penalty control's answer for a character type, mode (0 requests, 1 joins)
    // and value; true without a multiplayer layer.
    virtual bool PenaltyAllows(zk_int32 characterType, zk_int32 mode, zk_int32 value) {
        (void)characterType;
        (void)mode;
        (void)value;
        return true;
    }
};

// The multiplay penalty control's saved state: its 16-bit value (byte 1146), penalty time (1148)
// and flag (bit 0 of byte 1160), and the penalty counter the handles read.
struct NetSvrPenaltyControl {
    zk_uint16 value = 0;
    zk_float32 time = 0.0f;
    bool flag = false;
    PenaltyCounterRecord counter;
    void Reset() { *this = NetSvrPenaltyControl(); }
};

class NetSvrProperties : public AbstractNetSvrSubManager, private IMultiplayPenaltyServices {
public:
    static constexpr zk_int32 kId = 11;
    static constexpr zk_int32 kCounterCap = 99999999;
    static constexpr zk_uint8 kOfflineDeathCap = 255;
    static constexpr zk_int32 kTypeCount = 20;
    static constexpr zk_int32 kCategoryCount = 3;
    // Player-status items the properties mark or answer.
    static constexpr zk_int32 kItemOutcomes = 33;
    static constexpr zk_int32 kItemMultiplayMode = 21;
    static constexpr zk_int32 kItemAreaLock = 14;
    static constexpr zk_int32 kItemCoolTime = 22;
    static constexpr zk_int32 kItemCoolTimeFlag1 = 26;
    static constexpr zk_int32 kItemCoolTimeFlag2 = 27;

    // manager: the online manager whose status items it marks, whose online state it asks and
    // whose notify interface it takes the bell from (null: none of them). host null: offline.
    NetSvrProperties(NetSvrManager* manager, INetSvrPropertiesHost* host);
    ~NetSvrProperties() override;

    bool Initialize() override { return true; }
    bool Open() override { return true; }
    void Close() override;
    bool OnLogin() override { return true; }
    void OnLogout() override { m_categoryCounters[2] = 0; }
    void Update(float frameSeconds) override;
    void OnJobFinished(zk_int32, NetSvrJobResult) override {}
    zk_int32 GetId() override { return kId; }

    bool Save(NetSvrOnlineSaveRecord& record) const;
    bool Load(const NetSvrOnlineSaveRecord& record);

    // Character type -> category: 5 -> 0, 11 -> 1, 15 -> 2, every other -> 3.
    static zk_int32 CategoryOf(zk_int32 characterType);
    zk_int32 CountOutcome(zk_int32 characterType, zk_int32 channel);
    bool IsOutcomeAllowed(zk_int32 characterType, zk_int32 value);
    void RecordTypeOutcome(zk_int32 characterType, zk_int32 value);
    void CountTraitOutcome(zk_int32 characterType);
    void AddToCounter4(zk_int32 amount);
    void AddToCounter4ForCharacter(const void* character);
    zk_int32 GetOutcomeCount(zk_int32 characterType) const;
    zk_int32 GetTypeCount(zk_int32 characterType) const;
    zk_int32 GetCounter4() const { return m_counter4; }
    zk_int32 GetCounter5() const { return m_counter5; }
    void SetCounter4Frozen(bool frozen) { m_counter4Frozen = frozen; }
    void SetCounter5Frozen(bool frozen) { m_counter5Frozen = frozen; }
    zk_int32 GetCategoryCount(zk_int32 index) const;
    void ClearCategory(zk_int32 index);
    void SetMultiplayMode(zk_uint8 value);
    zk_uint8 GetMultiplayMode() const { return m_multiplayMode; }

    bool IsAreaLocked() const;
    bool AcceptsMultiplay(zk_int32 characterType, zk_int32 value, bool forced);
    bool AcceptsMultiplayRequest(zk_int32 characterType, zk_int32 value);
    void ReloadPenaltyParameters();
    bool GetParamFlag1() const;
    bool GetParamFlag2() const;

    void CountOfflineDeath();
    zk_uint8 GetOfflineDeathCount() const { return m_offlineDeaths; }
    // The player-status answers of the cool-time record: items 22, 26 and 27.
    bool GetCoolTimeItem22() const;
    zk_uint8 GetCoolTimeFlag1() const { return m_coolTimeFlags[0]; }
    zk_uint8 GetCoolTimeFlag2() const { return m_coolTimeFlags[1]; }
    // The cool-time reset effect, applied or removed: marks the item of the parameter's kind, then
    // item 22. The flags of items 26 and 27 are not changed.
    void ResetCoolTime(zk_int32 itemKind);

    zk_int32 GetOnlineCount() const { return m_onlineCount; }
    bool IsBellReceived() const { return m_bellReceived; }
    void ClearBellReceived() { m_bellReceived = false; }
    MultiplayPenaltyList& GetAreaLockTable() { return m_areaLocks; }
    NetSvrPenaltyControl& GetPenaltyControl() { return m_penalty; }
    void SetHost(INetSvrPropertiesHost* host) { m_host = host; }

private:
    INetSvrPropertiesHost& Host() const;
    void Mark(zk_int32 item);
    // IMultiplayPenaltyServices
    bool IsLoggedIn() override;
    bool IsMultiplayIdle() override { return Host().IsMultiplayIdle(); }
    zk_uint32 GetLocalIdentity() override { return Host().GetLocalIdentity(); }
    void NotifyPenalty(zk_uint32 playerId) override { Host().NotifyPenalty(playerId); }
    zk_float32 GetPenaltyTime() override { return Host().GetPenaltyTime(); }
    void MarkPlayerStatusChanged(zk_int32 item) override { Mark(item); }

    NetSvrManager* m_manager;
    INetSvrPropertiesHost* m_host;
    zk_int32 m_onlineCount = 0;
    MultiplayPenaltyList m_areaLocks;
    NetSvrPenaltyControl m_penalty;
    zk_uint8 m_coolTimeFlags[2] = {0, 0};
    zk_int32 m_outcomeCounters[3] = {0, 0, 0};
    zk_int32 m_counter4 = 0;
    bool m_counter4Frozen = false;
    zk_int32 m_counter5 = 0;
    bool m_counter5Frozen = false;
    zk_int32 m_typeCounters[kTypeCount] = {};
    zk_uint8 m_offlineDeaths = 0;
    zk_uint8 m_multiplayMode = 0;
    bool m_bellReceived = false;
    zk_int32 m_categoryCounters[kCategoryCount] = {0, 0, 0};
};
