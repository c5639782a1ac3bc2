// The steps a duel flow takes in the world once the opponents have met: the start dialog naming
// the opponent, the start item the duel consumes, and the arena's event. The flows of the
// multiplayer layer build them; what they touch of the world comes through INetSvrDuelGame.
//
// Contract: main thread only; every step is O(1). The jobs live on the online job allocator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

namespace NetIngameDuelJob {

inline constexpr zk_uint8 kDuelKind = 16;
inline constexpr zk_int32 kStartItem = 62100000;
inline constexpr zk_int32 kArenaEvent = 10;
inline constexpr zk_int32 kKindStartText = 1210121;
inline constexpr zk_int32 kOtherStartText = 1210122;

// Starts event n of the area's event table (failing when it cannot be found) and finishes once
// the event's state byte is 1 or 5; no time limit.
class CallEventJob : public NetJob::NetJobBase {
public:
    CallEventJob(zk_int32 areaIndex, zk_int32 eventNumber) : m_areaIndex(areaIndex), m_eventNumber(eventNumber) {}
    bool Start() override;
    void Update(float frameSeconds) override;

private:
    zk_int32 m_areaIndex;
    zk_int32 m_eventNumber;
};

// For the duel kind, one start item leaves the inventory (when there is one); always succeeds.
class ConsumeStartItem : public NetJob::ImmediateResultJob {
public:
    explicit ConsumeStartItem(zk_uint8 kind) : m_kind(kind) {}
    bool Execute() override;

private:
    zk_uint8 m_kind;
};

// Shows the start text of the kind formatted with the opponent's name; always succeeds. The
// handle is the flow's player-data handle of the opponent (not owned, read at start).
class ShowDuelStartDialogJob : public NetJob::ImmediateResultJob {
public:
    ShowDuelStartDialogJob(zk_uint8 kind, const void* opponent) : m_kind(kind), m_opponent(opponent) {}
    bool Execute() override;

private:
    zk_uint8 m_kind;
    const void* m_opponent;
};

// The arena event (10) of the map manager's current area, whose failure counts as success.
INetSvrJob* NewCallEventJob();
INetSvrJob* NewConsumeStartItem(zk_uint8 kind);
INetSvrJob* NewShowDuelStartDialogJob(zk_uint8 kind, const void* opponent);

}  // namespace NetIngameDuelJob
