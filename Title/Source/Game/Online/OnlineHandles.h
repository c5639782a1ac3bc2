// The online services game code reaches outside the online layer: handles on the multiplay penalty
// list and the penalty counter the online properties keep, and the few questions put to the duel
// feature and the basic manager.
//
// Contract: main thread only; every operation is O(1) except the list's (at most 50 entries).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/MultiplayPenaltyList.h"

class NetBasicManager;
class NetSvrDuelManager;

// The duel questions put to the online manager's duel feature; empty (null) answers false.
class DuelManagerHandle {
public:
    explicit DuelManagerHandle(NetSvrDuelManager* duelManager) : m_duelManager(duelManager) {}
    bool CanStartDuel() const;
    // Starts the duel join in the arena of the value when a duel can start and nothing runs.
    bool RequestDuel(zk_int32 value) const;
    // False during a multiplay flow or when the player character may not cancel; otherwise the
    // matching stops and the join's rooms and permission are forgotten.
    bool CancelDuel() const;
    bool IsDuelBusy() const;
    bool IsMatchingComplete() const;
    bool IsEmpty() const { return m_duelManager == nullptr; }

private:
    NetSvrDuelManager* m_duelManager;
};

class PenaltyListHandle {
public:
    explicit PenaltyListHandle(MultiplayPenaltyList* list) : m_list(list) {}
    bool Add(zk_uint32 playerId) const { return m_list != nullptr && m_list->Add(playerId); }
    bool IsActive() const { return m_list != nullptr && m_list->IsActive(); }
    bool IsEmpty() const { return m_list == nullptr; }

private:
    MultiplayPenaltyList* m_list;
};

// The counter limit comes from the penalty parameters (0 without a current row).
class PenaltyCounterHandle {
public:
    explicit PenaltyCounterHandle(PenaltyCounterRecord* record) : m_record(record) {}
    void ResetCounter() const;
    bool IsCounterReached() const;
    bool IsForgivable() const;
    bool IsEmpty() const { return m_record == nullptr; }

private:
    PenaltyCounterRecord* m_record;
};

class NetBasicManagerHandle {
public:
    explicit NetBasicManagerHandle(NetBasicManager* basicManager) : m_basicManager(basicManager) {}
    bool IsLoggedIn() const;
    // 0-3: 1 queued or a phantom, 2 a running multiplay flow, 3 a negative queue, else 0.
    zk_int32 GetMultiplayRole() const;
    bool IsRole1() const { return GetMultiplayRole() == 1; }
    bool IsMultiplayState6() const;
    // Entry k of the service table; false for an empty handle or k outside the table.
    bool QueryService(zk_int32 k) const;
    bool IsEmpty() const { return m_basicManager == nullptr; }

private:
    NetBasicManager* m_basicManager;
};

// Each handle is empty when the object it stands for is missing.
DuelManagerHandle MakeDuelManagerHandle();
PenaltyListHandle MakePenaltyListHandle();
PenaltyCounterHandle MakePenaltyCounterHandle();
NetBasicManagerHandle MakeNetBasicManagerHandle();

// Adds n to the server manager's counter (an event-script command).
void AddToServerCounter(zk_int32 n);
inline constexpr zk_size_t kPenaltyParamsBytes = 56;
// The 56-byte penalty parameter block, or zeros without a current row.
void CopyPenaltyParams(zk_uint8 (&out)[kPenaltyParamsBytes]);
// Its penalty time (the float at byte 20), 0 without a current row.
zk_float32 CurrentPenaltyTime();

// flag non-zero: fallback. Otherwise the server manager's online state, or fallback without one.
bool QueryOnlineState(zk_int32 flag, bool fallback);

// The id record of the sign sets and the penalty control: four 16-bit ids then one byte.
struct SignIdRecord {
    zk_uint16 ids[4];
    zk_uint8 tail;
};
void ResetIdFields(SignIdRecord& record);

// The fields of an in-world sign's message record read here. Both top bits of the kind word mark
// a message looked up by number; otherwise the template data is composed.
struct SignMessageRecord {
    zk_uint32 kind = 0;
    zk_uint32 areaWord = 0;  // bits 8-13: the map's area index
    zk_uint16 messageNumber = 0;
    const zk_uint8* templateData = nullptr;
    zk_size_t templateSize = 0;
};
// The composer's buffer: at most 89 characters and the terminator.
inline constexpr zk_size_t kComposedMessageCapacity = 90;
// Looked up: the current message repository's map message of the record's number for the map of
// its area, "???" when it has none, "" without a repository. Composed: the message composer's
// text of the template data, "ERROR" when it can not compose it.
std::u16string GetMessageText(const SignMessageRecord& record);

namespace ZKNW {
struct NetworkServiceSettings;
}
// The network heap's allocator, size 0, word/buffer/flag 0 and the fifteen service defaults.
ZKNW::NetworkServiceSettings& MakeDefaultNetworkStartParams(ZKNW::NetworkServiceSettings& out);
