/*
 * Turns character deaths, player events and arena comparisons into typed result records and hands
 * them to two consumers that live from Start to Stop: the result queue and the phantom-return
 * notices. AddResult is the common way in; while a consumer is absent, its records collect in a
 * pending list of its own, which Start replays in order. Deaths enter through OnCharacterDead,
 * which lets DeathResultType pick the type from the victim's mode. Update runs the queue first and
 * the notices second, and online it holds both back until its gate opens.
 */
#include "Title/Source/Game/Event/Result/EventResultManager.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace EventResultManagerDetail {

// The covenant whose members turn a visitor's death into result 22.
constexpr zk_int32 kHunterAffiliation = 8;
// A local player in this mode who kills the session host gets result 20 instead of 4.
constexpr zk_uint8 kHunterMode = 15;

// A null character, or one that is no CharacterCtrl, reads as mode 0, for which DeathResultType
// gives a result only when the victim is the host.
zk_uint8 ModeOf(const CharacterCtrlBase* character) {
    const CharacterCtrl* full = dynamic_cast<const CharacterCtrl*>(character);
    return full != nullptr ? full->GetMode() : 0;
}

// Without a player or game data the answer is -1, which never equals the covenant tested for
// result 22.
zk_int32 LocalAffiliation(CharacterCtrl* player) {
    PlayerCtrl* asPlayer = dynamic_cast<PlayerCtrl*>(player);
    const PlayerGameData* data = asPlayer != nullptr ? asPlayer->GetGameData() : nullptr;
    return data != nullptr ? data->GetAffiliation() : -1;
}

// Results: the first ones stay, as a replay into the full queue would drop the later ones.
void Keep(std::vector<EventResultBase::RESULT_INFO>& pending, const EventResultBase::RESULT_INFO& record) {
    if (pending.size() < static_cast<zk_size_t>(EventResultManager::kPendingCapacity)) pending.push_back(record);
}

// The notices: only the last result counts for them, so the oldest makes room.
void KeepLatest(std::vector<EventResultBase::RESULT_INFO>& pending, const EventResultBase::RESULT_INFO& record) {
    if (pending.size() >= static_cast<zk_size_t>(EventResultManager::kPendingCapacity)) pending.erase(pending.begin());
    pending.push_back(record);
}

}  // namespace EventResultManagerDetail

EventResultManager::~EventResultManager() {
    // A listener that is gone must not stay listed.
    if (m_listening) NetRemoveEventListener(this);
    // Before the first Start both pointers are null, so the allocator that is still unset is not
    // used.
    DestroyObjects();
}

EventResult* EventResultManager::CreateResult(zk_uint8 mode, ZKKR::ZKAllocator* allocator) {
    // The object is placed on the allocator it is also given, and DestroyObjects must delete it
    // with the same one.
    return new (allocator) EventResult(mode, allocator);
}

void EventResultManager::Start() {
    if (m_allocator == nullptr) m_allocator = ZKKR::GetDefaultHeap();
    // A Start that follows another without a Stop deletes the old pair before making the new one.
    DestroyObjects();
    const zk_uint8 mode = EventPhantomReturn::GetLocalPlayerMode();
    m_result = CreateResult(mode, m_allocator);
    m_phantomReturn = new (m_allocator) EventPhantomReturn(mode);
    // m_listening records that the listener was really added, so Stop and the destructor remove it
    // only in that case.
    if (NetIsOnlineSetUp()) {
        NetAddEventListener(this);
        m_listening = true;
    }
    if (m_result != nullptr) {
        // At most eight records wait and the new queue has eight free slots, so the replay loses
        // none.
        for (const EventResultBase::RESULT_INFO& record : m_pendingResults) m_result->AddRecord(record);
        // Swapping with an empty temporary releases the storage, which clear() would keep.
        std::vector<EventResultBase::RESULT_INFO>().swap(m_pendingResults);
    }
    if (m_phantomReturn != nullptr) {
        for (const EventResultBase::RESULT_INFO& record : m_pendingPhantomReturn) m_phantomReturn->OnResult(record.type);
        std::vector<EventResultBase::RESULT_INFO>().swap(m_pendingPhantomReturn);
    }
    SetActive(true);
}

// The pending lists are left alone. Results added after this go into them, because both pointers
// are null again, and wait for the next Start.
void EventResultManager::Stop() {
    SetActive(false);
    m_lastKiller = 0;
    if (m_listening) {
        NetRemoveEventListener(this);
        m_listening = false;
    }
    DestroyObjects();
}

void EventResultManager::DestroyObjects() {
    if (m_phantomReturn != nullptr) ZKKR::DeleteObject(m_phantomReturn, m_allocator);
    m_phantomReturn = nullptr;
    if (m_result != nullptr) ZKKR::DeleteObject(m_result, m_allocator);
    m_result = nullptr;
}

void EventResultManager::ClearRequests() {
    std::vector<EventResultBase::RESULT_INFO>().swap(m_pendingResults);
    std::vector<EventResultBase::RESULT_INFO>().swap(m_pendingPhantomReturn);
}

void EventResultManager::Update(zk_float32 frameTime) {
    if (m_result == nullptr) return;
    // Offline there is no gate. Online, a mode without a table row counts as role 0, the world's
    // owner, whose results wait until the game is in play.
    if (NetIsOnlineSetUp()) {
        EventResult::ModeRow mode;
        const zk_uint8 role =
            EventResult::ReadModeTableRow(EventPhantomReturn::GetLocalPlayerMode(), &mode) ? mode.role : 0;
        if (role != 0) {
            // A visitor's result waits while the summon manager's flows hold the events.
            NetSummonManager* summons = NetGetSummonManager();
            // A closing queue passes even while the flows hold the events, so the result that ends
            // the visit can still play out.
            if (!m_result->IsClosing() && summons != nullptr && !summons->AreEventsFree()) return;
        } else {
            const GameWorld* game = GetGameWorld();
            if (game == nullptr || !game->IsInGame()) return;
        }
    }
    m_result->Update(frameTime);
    if (m_phantomReturn != nullptr) m_phantomReturn->Update(frameTime);
}

void EventResultManager::AddResult(const EventResultBase::RESULT_INFO& result) {
    using namespace EventResultManagerDetail;
    if (m_result != nullptr)
        m_result->AddRecord(result);
    else
        Keep(m_pendingResults, result);
    // The notices use only the type, and their pending list is separate because it drops the
    // oldest record where the other refuses the newest.
    if (m_phantomReturn != nullptr)
        m_phantomReturn->OnResult(result.type);
    else
        KeepLatest(m_pendingPhantomReturn, result);
    GameCallLog::AddValue("EventResultManager", "AddResult", result.type);
}

PlayerCtrl* EventResultManager::AsPlayerCtrl(CharacterCtrlBase* character) { return dynamic_cast<PlayerCtrl*>(character); }

// A host victim in mode 0 gives 20 when the killer is the local player in mode 15, otherwise 4. A
// mode 7 victim with byte 8 set gives 22 if the local covenant is 8, otherwise 12.
zk_int32 EventResultManager::DeathResultType(zk_uint8 victimMode, bool killerIsLocal, zk_uint8 localMode,
                                             bool victimByte8, zk_int32 affiliation, bool hostVictim) {
    using namespace EventResultManagerDetail;
    // Who killed the victim plays no part in this test; only the victim's row and the local
    // player's covenant count.
    const bool hunted = victimByte8 && affiliation == kHunterAffiliation;
    switch (victimMode) {
        case 0:
            if (!hostVictim) return 0;
            return killerIsLocal && localMode == kHunterMode ? 20 : 4;
        case 1:
        case 3:
            return 8;
        case 2:
        case 4:
            return 9;
        case 5:
            return killerIsLocal ? 25 : 10;
        case 6:
            return 11;
        case 7:
        case 8:
            return hunted ? 22 : 12;
        case 9:
        case 10:
            return hunted ? 22 : 24;
        case 11:
            return 13;
        case 12:
            return 14;
        case 13:
            return 15;
        case 14:
            return 16;
        case 15:
            return killerIsLocal ? 21 : 17;
        case 16:
        case 17:
            return 26;
        default:
            return 0;
    }
}

// One death can add two results: first the local player's own death or arena loss, then the one
// chosen by the victim's mode. The order of the two calls is the order in which they are queued.
void EventResultManager::OnCharacterDead(CharacterCtrlBase* victim, CharacterCtrlBase* killer) {
    using namespace EventResultManagerDetail;
    if (victim == nullptr) return;
    EventResultBase::RESULT_INFO record;
    // The record may wait in the queue or between maps, so it carries handle words instead of
    // pointers.
    record.word3 = static_cast<zk_int32>(GameEntityHandle::FromCharacter(victim).GetWord());
    record.word4 = static_cast<zk_int32>(killer != nullptr ? GameEntityHandle::FromCharacter(killer).GetWord() : 0);
    CharacterCtrl* local = LocalPlayerCharacter();
    // Without the null test, a death with no killer and no local player would count as a local
    // kill, since null equals null.
    const bool killerIsLocal = local != nullptr && killer == local;
    const zk_uint8 victimMode = ModeOf(victim);
    EventResult::ModeRow victimRow;
    const bool hasVictimRow = EventResult::ReadModeTableRow(victimMode, &victimRow);

    if (local != nullptr && victim == local) {
        EventResultBase::RESULT_INFO own;
        // A mode without a row is treated as an ordinary death.
        own.type = hasVictimRow && victimRow.role == kArenaRole ? kArenaLoss : kOwnDeath;
        AddResult(own);
        // The local player's own result carries no handles; the killer is kept here instead, as 0
        // when there was none.
        m_lastKiller = static_cast<zk_uint32>(record.word4);
        const EventManager* events = GetGameWorld() != nullptr ? GetGameWorld()->GetEventManager() : nullptr;
        // The mark hides the prompts, and with them the front end's guide scene.
        if (EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr)
            guides->SetDeathMark();
    }

    const bool online = NetIsOnlineSetUp();
    // Only deaths of other players are passed on; the local player and characters that are no
    // PlayerCtrl are left out.
    if (online && victim != local && AsPlayerCtrl(victim) != nullptr) {
        const NetPlayerManager* players = NetGetPlayerManager();
        NetSummonManager* summons = NetGetSummonManager();
        zk_uint16 index = 0;
        const CharacterCtrl* asCharacter = dynamic_cast<const CharacterCtrl*>(victim);
        // The summon manager hears the death as an event of the victim's network id, reported
        // when the local player was the killer.
        if (players != nullptr && summons != nullptr && players->FindIdOfPlayer(asCharacter, &index))
            summons->OnEventResult(index, killerIsLocal);
    }

    const NetPlayerManager* table = NetGetPlayerManager();
    // Offline this is false, so a mode 0 victim adds no second result. The victim is not null
    // here, so a host id without a character cannot match.
    const bool hostVictim =
        online && table != nullptr && table->FindCharacterById(NetPlayerManager::kHostNetworkId) == victim;
    record.type = DeathResultType(victimMode, killerIsLocal, local != nullptr ? local->GetMode() : 0,
                                  hasVictimRow && victimRow.byte8 != 0, LocalAffiliation(local), hostVictim);
    if (record.type != 0) AddResult(record);
}

void EventResultManager::OnPlayerEvent(zk_uint32 word) {
    EventResult::ModeRow mode;
    const bool arena =
        EventResult::ReadModeTableRow(EventPhantomReturn::GetLocalPlayerMode(), &mode) && mode.role == kArenaRole;
    if (arena) {
        ArenaComparison();
        return;
    }
    // The event counts only when both halves of the word agree: 0x00050005 queues a result,
    // 0x00050006 does not. It goes straight to the queue, so the notices do not hear of it and
    // nothing is kept for a later Start.
    if ((word >> 16) == (word & 0xFFFFu) && m_result != nullptr) {
        EventResultBase::RESULT_INFO record;
        record.type = kPlayerEvent;
        m_result->AddRecord(record);
    }
}

// With low 10, high 30 and value 15 the ratio is 5 / 20 = 0.25.
zk_float64 EventResultManager::ArenaRatio(const ChrMatchCounters& counters) {
    // Counters come from peers: differences are taken wide, so no value overflows.
    const zk_float64 span = static_cast<zk_float64>(counters.high) - static_cast<zk_float64>(counters.low);
    if (span == 0.0) return 0.0;
    return (static_cast<zk_float64>(counters.value) - static_cast<zk_float64>(counters.low)) / span;
}

void EventResultManager::ArenaComparison() {
    EventResultBase::RESULT_INFO record;
    record.type = kArenaUndecided;
    const CharacterCtrl* local = LocalPlayerCharacter();
    const NetOnlineManager* onlineManager = NetGetOnlineManager();
    const std::vector<NetSessionPlayer>* players = onlineManager != nullptr ? onlineManager->GetSessionPlayers() : nullptr;
    if (local != nullptr && players != nullptr) {
        const zk_float64 own = ArenaRatio(local->matchCounters);
        for (const NetSessionPlayer& member : *players) {
            if (member.character == nullptr || member.character == local) continue;
            const zk_float64 theirs = ArenaRatio(member.character->matchCounters);
            // Ties are passed over and the first member with a different ratio decides. With an
            // own ratio of 0.5 against 0.5, 0.75 and 0.25, the 0.75 makes it a loss and the 0.25
            // is not looked at.
            if (theirs == own) continue;
            record.type = theirs > own ? kArenaLoss : kArenaWin;
            break;
        }
    }
    AddResult(record);
}

void EventResultManager::OnSessionEvent(NetSessionEventRecord notice) {
    if (m_result != nullptr) {
        m_result->OnSessionEvent(notice);
    }
    // Only notices of kind 3 carry an id for the phantom-return object. An empty text is passed as
    // null, and -1 marks a zero-terminated one.
    if (m_phantomReturn != nullptr && notice.kind == 3) m_phantomReturn->RemoveReportedId(notice.text.empty() ? nullptr : notice.text.c_str(), -1);
}
