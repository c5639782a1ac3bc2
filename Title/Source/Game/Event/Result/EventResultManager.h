// The result manager: from map start to map end it owns the queue of event results (EventResult)
// and the phantom-return notices (EventPhantomReturn), decides which result a character's death
// produces, and listens to the multiplayer session (player events and session notices). Results
// given between maps wait and are replayed in order at the next start; at most as many wait as the
// queue can take, since a replay would drop the rest.
//
// Contract: main thread only. AddResult and the death decision are O(8); the arena comparison is
// O(session members).
#pragma once

#include <vector>

#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"
#include "Title/Source/Game/Event/Result/EventResult.h"
#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Network/Session/NetEventListener.h"

class CharacterCtrlBase;
class PlayerCtrl;
struct ChrMatchCounters;

class EventResultManager : public EventSubManager, public NetEventListener {
public:
    // Result types the manager produces itself.
    static constexpr zk_int32 kOwnDeath = 1;
    static constexpr zk_int32 kPlayerEvent = 3;
    static constexpr zk_int32 kArenaWin = 26;
    static constexpr zk_int32 kArenaLoss = 27;
    static constexpr zk_int32 kArenaUndecided = 28;
    static constexpr zk_uint8 kArenaRole = 3;
    static constexpr zk_int32 kPendingCapacity = EventResultBase::kQueueSize;

    EventResultManager() = default;
    ~EventResultManager() override;

    // Map start: makes the queue and the notices with the local player's mode, listens to the
    // session when online play is set up, replays what waited, sets active.
    void Start() override;
    // Map end: clears active and the last killer, stops listening, destroys the notices, then the
    // queue.
    void Stop() override;
    void Update(zk_float32 frameTime) override;

    void AddResult(const EventResultBase::RESULT_INFO& result);
    void OnCharacterDead(CharacterCtrlBase* victim, CharacterCtrlBase* killer);
    bool IsResultQueued(zk_int32 type) const { return m_result != nullptr && m_result->IsQueued(type); }
    bool IsResultRunning() const { return m_result != nullptr && m_result->IsBusy(); }
    // A visitor left the world (lengths of -1: zero-terminated texts); nothing while stopped.
    void AddPhantomReturnNotice(zk_uint8 mode, const zk_wchar* playerId, zk_int32 idLength, const zk_wchar* name,
                                zk_int32 nameLength, zk_uint8 flag) {
        if (m_phantomReturn != nullptr) m_phantomReturn->AddNotice(mode, playerId, idLength, name, nameLength, flag);
    }
    void RemovePhantomReturnId(const zk_wchar* playerId, zk_int32 length) {
        if (m_phantomReturn != nullptr) m_phantomReturn->RemoveReportedId(playerId, length);
    }
    // Empties both pending lists and releases their storage.
    void ClearRequests();
    static PlayerCtrl* AsPlayerCtrl(CharacterCtrlBase* character);

    // ---- The session's listener operations.
    void OnPlayerEvent(zk_uint32 word) override;
    void OnSessionEvent(NetSessionEventRecord notice) override;

    // The result type of a death by the victim's mode (0: none). victimByte8: byte 8 of the
    // victim's mode row; affiliation: the local player's covenant; hostVictim: online and the
    // victim is the session host's character.
    static zk_int32 DeathResultType(zk_uint8 victimMode, bool killerIsLocal, zk_uint8 localMode, bool victimByte8,
                                    zk_int32 affiliation, bool hostVictim);
    // (value - low) / (high - low), 0 when high equals low.
    static zk_float64 ArenaRatio(const ChrMatchCounters& counters);

    // The arena's decision against the session's members, queued (28 when nothing decides).
    void ArenaComparison();

    EventResult* GetResult() const { return m_result; }
    EventPhantomReturn* GetPhantomReturn() const { return m_phantomReturn; }
    zk_uint32 GetLastKiller() const { return m_lastKiller; }
    zk_uint32 GetPendingResultCount() const { return static_cast<zk_uint32>(m_pendingResults.size()); }

protected:
    // The queue the manager makes at start (tests make their own kinds).
    virtual EventResult* CreateResult(zk_uint8 mode, ZKKR::ZKAllocator* allocator);

private:
    void DestroyObjects();

    ZKKR::ZKAllocator* m_allocator = nullptr;
    EventResult* m_result = nullptr;
    EventPhantomReturn* m_phantomReturn = nullptr;
    zk_uint32 m_lastKiller = 0;
    bool m_listening = false;
    std::vector<EventResultBase::RESULT_INFO> m_pendingResults;
    std::vector<EventResultBase::RESULT_INFO> m_pendingPhantomReturn;
};
