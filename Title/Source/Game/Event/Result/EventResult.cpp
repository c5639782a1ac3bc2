/*
 * Works through a small queue of result records, one at a time, as chains of jobs. The base class
 * keeps the queue and a four-state cycle (idle, begin, running, end), and blocks summons while a
 * record is in work or closing is under way. The derived class looks up a parameter row by record
 * type and play mode, builds a chain from both and steps it each frame until it is gone. The jobs
 * hold a raw pointer back to the result object and call it for banners, messages, rewards,
 * penalties and the end of the visit. A record stays at the head of the queue until its chain is
 * done, so functor targets can still read it there.
 */
#include "Title/Source/Game/Event/Result/EventResult.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrResultStandIns.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"
#include "Title/Source/Game/Event/Result/EventResultJob.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventResultDetail {

// Banner kind by announcement index, which is the first byte of a result row. Index 0 stands for
// no announcement and maps to -1; index 6 maps to 9, for example.
constexpr zk_int32 kAnnouncementKinds[EventResult::kAnnouncementCount] = {-1, 3, 14, 18, 7, 19, 9, 12, 10, 2};
// The announcement that is only shown to the character of word 4 (the killer).
constexpr zk_uint8 kKillerAnnouncement = 2;
// This and kWinAnnouncementIndex are indices into the table above, not banner kinds.
// ShowAnnouncement compares them with the index it was given.
constexpr zk_uint8 kDeathAnnouncement = 1;
constexpr zk_uint8 kWinAnnouncementIndex = 6;
constexpr zk_int32 kModeTableRows = 18;
// Byte offsets in a mode row. A row may end before either of them, so ReadModeTableRow checks the
// row's length before it reads there.
constexpr zk_size_t kModeWaitAt = 40;
constexpr zk_size_t kModeByte46At = 46;
// Player-session roles the own death looks for.
constexpr zk_int32 kPenaltyMemberRole = 5;
// Counts only when the own mode has role 0, while kPenaltyMemberRole counts only when the own mode
// row has a nonzero byte8.
constexpr zk_int32 kOwnerPenaltyMemberRole = 6;

EventManager* Events() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// Null for a null character as well as for one that is not a PlayerCtrl, since dynamic_cast passes
// null through. Callers can hand in GetLocalPlayer() unchecked.
PlayerGameData* GameDataOf(CharacterCtrl* character) {
    PlayerCtrl* player = dynamic_cast<PlayerCtrl*>(character);
    return player != nullptr ? player->GetGameData() : nullptr;
}

// The sound ids of the result jingles (category 1): the event music's two variants.
constexpr zk_uint32 kJingleVariant = 0;
constexpr zk_uint32 kJingleVariantAlternate = 1;

}  // namespace EventResultDetail

// ---- EventResultBase

EventResultBase::~EventResultBase() {
    // m_sessionHold is set only after HoldSession raised both blocks, so they are lowered here
    // only if this object raised them. A result that stopped while closing still has its hold at
    // this point, because Update returns early once stopped.
    if (m_sessionHold != 0) {
        m_sessionHold = 0;
        // Virtual calls from a destructor reach only this class's own hooks; the real ones.
        if (NetIsOnlineSetUp()) {
            if (NetSummonManager* summons = NetGetSummonManager()) {
                summons->LowerSummonBlock();
                summons->LowerSecondBlock();
            }
        }
    }
    if (m_resultSound != 0) {
        if (Sound::AppSoundManager* sound = dynamic_cast<Sound::AppSoundManager*>(Sound::GetSoundManager()))
            sound->SetMusicRequest(m_resultSound, false);
        m_resultSound = 0;
    }
}

// RemoveHead keeps the queue packed, so the first empty slot lies behind the last record and
// records run in the order they came. Nothing is added once closing has begun, and a record that
// finds no empty slot is dropped without notice.
void EventResultBase::AddRecord(const RESULT_INFO& record) {
    if (m_closing != 0) return;
    for (RESULT_INFO& slot : m_queue) {
        if (slot.type == 0) {
            slot = record;
            return;
        }
    }
}

void EventResultBase::SetState(zk_uint8 state) {
    // Asking for the current state does nothing. This matters for kIdle: a second call while idle
    // must not remove a record that has not begun.
    if (state == m_state) return;
    if (state == kIdle) {
        // Going idle is what consumes the record, so a handler must not call RemoveHead itself as
        // well. When closing, the first return to idle also stops the object for good, and records
        // still queued are not run.
        RemoveHead();
        if (m_closing != 0) m_stopped = 1;
    }
    m_timer = 0.0f;
    m_state = state;
}

bool EventResultBase::IsQueued(zk_int32 type) const {
    for (const RESULT_INFO& slot : m_queue)
        if (slot.type == type) return true;
    return false;
}

zk_int32 EventResultBase::GetQueuedCount() const {
    zk_int32 count = 0;
    for (const RESULT_INFO& slot : m_queue) count += slot.type != 0 ? 1 : 0;
    return count;
}

// Shifts each record one slot forward and clears the last one. Types 5, 12, 0 become 12, 0, 0.
// Clearing the last slot keeps a full queue from showing its final record twice.
void EventResultBase::RemoveHead() {
    for (zk_int32 i = 0; i + 1 < kQueueSize; ++i) m_queue[i] = m_queue[i + 1];
    m_queue[kQueueSize - 1] = RESULT_INFO();
}

// True means the state was just set to idle and the calling handler must return at once. It covers
// a state that is active although its head record is empty.
bool EventResultBase::DropEmptyHead(const RESULT_INFO& head) {
    if (head.type != 0 || m_state == kIdle) return false;
    SetState(kIdle);
    return true;
}

void EventResultBase::Update(zk_float32 frameTime) {
    m_timer += frameTime;
    if (m_stopped != 0) return;
    // Still true between two records, since the next head already has a type, so the hold does not
    // drop and rise again in between.
    const bool wanted = m_closing != 0 || m_state != kIdle || m_queue[0].type != 0;
    // The flag changes only when HoldSession succeeded. If online play or the summon manager is
    // not there, the same change is tried again next frame, and raises and lowers stay paired.
    // This runs before the cutscene test, so a cutscene pauses the handlers but not the hold.
    if (wanted != (m_sessionHold != 0) && HoldSession(wanted)) m_sessionHold = wanted ? 1 : 0;
    if (IsCutScenePlaying()) return;
    // A copy: the handlers may remove the head while they read it.
    const RESULT_INFO head = m_queue[0];
    switch (m_state) {
        case kIdle:
            if (head.type == 0) break;
            m_timer = 0.0f;
            // Set directly and followed by OnBegin in the same call, so a new record does not lose
            // a frame between idle and begin.
            m_state = kBegin;
            OnBegin(frameTime, head);
            break;
        case kBegin:
            OnBegin(frameTime, head);
            break;
        case kRunning:
            OnRun(frameTime, head);
            break;
        case kEnd:
            OnEnd(frameTime, head);
            break;
        default:
            break;
    }
}

void EventResultBase::OnSessionEvent(NetSessionEventRecord notice) { (void)notice; }

// The base handlers only clear away empty heads. With a real record they leave the state as it is,
// so a derived class has to move it on with SetState or the queue stands still.
void EventResultBase::OnBegin(zk_float32 frameTime, const RESULT_INFO& head) {
    (void)frameTime;
    DropEmptyHead(head);
}

void EventResultBase::OnRun(zk_float32 frameTime, const RESULT_INFO& head) {
    (void)frameTime;
    DropEmptyHead(head);
}

void EventResultBase::OnEnd(zk_float32 frameTime, const RESULT_INFO& head) {
    (void)frameTime;
    DropEmptyHead(head);
}

// At most one result sound is on through this object: the old one is turned off before the new one
// starts. Id 0 means none, so passing 0 just ends the current sound. The destructor turns off
// whatever m_resultSound still names.
void EventResultBase::SwitchResultSound(zk_uint8 id) {
    if (m_resultSound != 0) SetSoundState(m_resultSound, false);
    m_resultSound = id;
    if (id != 0) SetSoundState(id, true);
}

void EventResultBase::PlayResultJingle(bool alternate) {
    SwitchResultSound(0);
    PlayJingle(alternate);
}

bool EventResultBase::IsOnlineSetUp() const { return NetIsOnlineSetUp(); }

bool EventResultBase::IsCutScenePlaying() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetDemoWorldFlag() != 0;
}

// Returns whether the blocks were really changed; Update relies on this for m_sessionHold. Both
// blocks move together in each direction, matching what the destructor lowers.
bool EventResultBase::HoldSession(bool hold) {
    if (!IsOnlineSetUp()) return false;
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return false;
    if (hold) {
        summons->RaiseSummonBlock();
        summons->RaiseSecondBlock();
    } else {
        summons->LowerSummonBlock();
        summons->LowerSecondBlock();
    }
    return true;
}

void EventResultBase::SetSoundState(zk_uint8 id, bool on) {
    if (Sound::AppSoundManager* sound = dynamic_cast<Sound::AppSoundManager*>(Sound::GetSoundManager()))
        sound->SetMusicRequest(id, on);
}

void EventResultBase::PlayJingle(bool alternate) {
    using namespace EventResultDetail;
    if (Sound::AppSoundManager* sound = dynamic_cast<Sound::AppSoundManager*>(Sound::GetSoundManager()))
        sound->PlayEventMusic(alternate ? kJingleVariantAlternate : kJingleVariant);
}

// ---- EventResult

EventResult::EventResult(zk_uint8 mode, ZKKR::ZKAllocator* allocator) : m_mode(mode), m_allocator(allocator) {}

// The jobs carry a raw pointer to this object, so the chain is let go while the object is still
// whole.
EventResult::~EventResult() { m_job.Reset(); }

// Decodes a raw row byte by byte, so its alignment does not matter. With a null or short row the
// output holds defaults and false is returned. Byte 2 is signed: 0xFF gives a covenant change of
// -1, which ChargeCovenant later subtracts as 1.
bool EventResult::ParseRow(const void* row, zk_size_t size, ResultRow* out) {
    if (out == nullptr) return false;
    *out = ResultRow();
    if (row == nullptr || size < kRowSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(row);
    out->announcement = bytes[0];
    out->messageKind = bytes[1];
    out->covenantChange = static_cast<zk_int8>(bytes[2]);
    out->multiPlayResult = bytes[3];
    out->messageId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 4));
    out->rewardDraw = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 8));
    out->alternateRewardDraw = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 12));
    out->refreshAfterReward = bytes[16];
    return true;
}

// The index may come straight from a row byte, so values outside the table give -1, which
// ShowAnnouncement treats as nothing to show.
zk_int32 EventResult::AnnouncementKind(zk_int32 index) {
    if (index < 0 || index >= kAnnouncementCount) return -1;
    return EventResultDetail::kAnnouncementKinds[index];
}

// A mode without a readable row gives 0, the same as a real role 0. Callers that test for role 0
// therefore treat an unknown mode like that role.
zk_uint8 EventResult::ModeRole() const {
    ModeRow row;
    return ReadModeRow(m_mode, &row) ? row.role : 0;
}

// The base runs first, so a chain built by OnBegin gets its first step in the same frame. Jobs are
// not stepped during a cutscene, so their waits do not count down then.
void EventResult::Update(zk_float32 frameTime) {
    EventResultBase::Update(frameTime);
    if (IsStopped() || IsCutScenePlaying() || !m_job) return;
    FeJobUpdateContext context;
    StepJobPointer(m_job, frameTime, context);
}

void EventResult::OnSessionEvent(NetSessionEventRecord notice) {
    EventResultBase::OnSessionEvent(notice);
    const NetOnlineManager* online = NetGetOnlineManager();
    // Type 26 has no case in BuildTypeJob, so what this record does comes from its parameter row
    // alone.
    if (online != nullptr && online->IsInSession() && notice.kind == 2 && ModeRole() == 3) {
        RESULT_INFO record;
        record.type = 26;
        AddRecord(record);
    }
}

void EventResult::OnBegin(zk_float32 frameTime, const RESULT_INFO& head) {
    (void)frameTime;
    if (DropEmptyHead(head)) return;
    ResultRow row;
    // Row ids are type * 100 plus the mode: type 12 in mode 3 reads row 1203, and if that is
    // missing or too short, the any-mode row of type 12. The product is formed in 64 bits so that
    // a huge type cannot overflow before the range test.
    const zk_int64 base = static_cast<zk_int64>(head.type) * 100;
    // Ids are 32-bit: a type from outside that would not fit has no row.
    const bool fits = base >= INT32_MIN && base + kAnyModeRow <= INT32_MAX;
    if (!fits || (!ReadResultRow(static_cast<zk_int32>(base + m_mode), &row) &&
                  !ReadResultRow(static_cast<zk_int32>(base + kAnyModeRow), &row)))
        row = ResultRow();
    // Done before the chain runs, so that no new records are taken while the last one plays out.
    if (row.multiPlayResult != kNetMultiPlayGoesOn) SetClosing();
    // Built even when no row was found, because the job that belongs to the type does not depend
    // on a row.
    m_job = BuildChain(head, row);
    SetState(kRunning);
}

void EventResult::OnRun(zk_float32 frameTime, const RESULT_INFO& head) {
    (void)frameTime;
    if (DropEmptyHead(head)) return;
    // An empty m_job is the only sign that the chain is over. It also covers a chain that could
    // not be allocated, so the record still ends instead of blocking the queue.
    if (!m_job) SetState(kEnd);
}

void EventResult::OnEnd(zk_float32 frameTime, const RESULT_INFO& head) {
    (void)frameTime;
    (void)head;
    SetState(kIdle);
}

// The step that depends on the record's type alone, run before anything from the row. Types
// without a case give an empty pointer, which the chain skips.
ZKUT::ZKReferencePointer<FeJob> EventResult::BuildTypeJob(const RESULT_INFO& head) {
    using Arg0 = JOB_MEMBER_FUNCTOR_ARG0<EventResult>;
    ZKKR::ZKAllocator* heap = m_allocator;
    switch (head.type) {
        case 1: {
            ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewOn<FixOrderJobSequence>(heap);
            if (!sequence) return ZKUT::ZKReferencePointer<FeJob>();
            // The death is reported and the save requested before the wait starts, so neither is
            // held back by it.
            sequence->Add(MakeFunctorJobOn(heap, Arg0{&EventResult::OnOwnDeath, this}));
            sequence->Add(FeNewOn<EventResultJob::WaitJob>(heap, kOwnDeathWait));
            return sequence;
        }
        case 4:
            return MakeFunctorJobOn(heap, Arg0{&EventResult::ResetPenaltyAfterReturn, this});
        case 5:
            return MakeFunctorJobOn(heap, Arg0{&EventResult::RekindleBonfire, this});
        case 12:
        case 24: {
            using Reward = JOB_MEMBER_FUNCTOR_ARG1<EventResult, RESULT_INFO>;
            // The functor keeps its own copy of the record, while RekindleBonfire reads the queue
            // head when it runs.
            return MakeFunctorJobOn(heap, Reward{&EventResult::RewardVisitorKill, head, this});
        }
        case 18:
            return FeNewOn<EventResultJob::WaitJob>(heap, head.word5);
        case 25:
            return MakeFunctorJobOn(heap, Arg0{&EventResult::DoNothing, this});
        default:
            return ZKUT::ZKReferencePointer<FeJob>();
    }
}

// The order is type job, texts, reward, waits, end of visit. The end has to come last, since
// EndVisit may hand over the result or request a map entry, and the texts and rewards should have
// been shown by then.
ZKUT::ZKReferencePointer<FeJob> EventResult::BuildChain(const RESULT_INFO& head, const ResultRow& row) {
    using namespace EventResultDetail;
    ZKKR::ZKAllocator* heap = m_allocator;
    // A job that was not made is left out (the sequences skip empty jobs).
    ZKUT::ZKReferencePointer<FixOrderJobSequence> chain = FeNewOn<FixOrderJobSequence>(heap);
    if (!chain) return ZKUT::ZKReferencePointer<FeJob>();

    chain->Add(BuildTypeJob(head));

    ZKUT::ZKReferencePointer<FixOrderJobSequence> texts = FeNewOn<FixOrderJobSequence>(heap);
    if (texts) {
        if (row.announcement != 0 && (row.announcement != kKillerAnnouncement || IsLocalPlayerEntity(head.word4))) {
            using Show = JOB_MEMBER_FUNCTOR_ARG2<EventResult, FE_TYPE_ENUM, bool>;
            texts->Add(MakeFunctorJobOn(
                heap, Show{&EventResult::ShowAnnouncement, static_cast<FE_TYPE_ENUM>(row.announcement), false, this}));
            // Holds the chain until the window system is free, so the message and the reward do
            // not come up over the announcement.
            texts->Add(FeNewOn<EventResultJob::WaitFeEndJob>(heap, this));
        }
        if (row.messageKind != 0) {
            using Message = JOB_MEMBER_FUNCTOR_ARG1<EventResult, MessageInfo>;
            texts->Add(MakeFunctorJobOn(
                heap, Message{&EventResult::ShowMessage, MessageInfo{row.messageKind, row.messageId}, this}));
            texts->Add(FeNewOn<EventResultJob::WaitJob>(heap, kMessageWait));
        }
        // An empty sequence nobody takes goes with its pointer.
        if (texts->GetCount() != 0) chain->Add(texts);
    }

    // The flag is read when the chain is built, not when the reward is shown. Either part may be
    // absent: a row with only a covenant change still gets a reward sequence, just without an item
    // draw.
    const zk_int32 draw = UseAlternateReward() ? row.alternateRewardDraw : row.rewardDraw;
    if (draw != 0 || row.covenantChange != 0) {
        ZKUT::ZKReferencePointer<FixOrderJobSequence> reward = FeNewOn<FixOrderJobSequence>(heap);
        if (reward) {
            if (draw != 0)
                reward->Add(FeNewOn<EventResultJob::Remunerate>(heap, this, draw, kRewardKind,
                                                                row.refreshAfterReward != 0));
            if (row.covenantChange != 0)
                reward->Add(FeNewOn<EventResultJob::ChargeVowContributeJob>(heap, this, row.covenantChange));
            chain->Add(reward);
        }
    }

    if (row.multiPlayResult == kNetMultiPlayEndAfterWait) {
        ModeRow mode;
        // Without a mode row the wait is 0 seconds, which WaitJob finishes on its first update.
        chain->Add(FeNewOn<EventResultJob::WaitJob>(heap, ReadModeRow(m_mode, &mode) ? mode.waitTime : 0.0f));
    }
    const NetMultiPlayResult multiPlay = static_cast<NetMultiPlayResult>(row.multiPlayResult);
    // Added for every result. The job itself ends at once unless the result is
    // kNetMultiPlayWaitSession and the mode had role 0 when the chain was built.
    chain->Add(FeNewOn<EventResultJob::WaitSessionJob>(heap, this, ModeRole() == 0, multiPlay));
    using End = JOB_MEMBER_FUNCTOR_ARG1<EventResult, NetMultiPlayResult>;
    chain->Add(MakeFunctorJobOn(heap, End{&EventResult::EndVisit, multiPlay, this}));
    return chain;
}

// ---- Functor targets

void EventResult::ShowAnnouncement(FE_TYPE_ENUM index, bool closeFirst) {
    using namespace EventResultDetail;
    if (GetLocalPlayer() == nullptr) return;
    zk_int32 kind = AnnouncementKind(index);
    if (kind < 0) return;
    // The variant is chosen once here and used for both the banner and the jingle, so they agree.
    // The sound tests below use the index, because the kind may have just been replaced.
    if (kind == kWinAnnouncement && GetBossResultByte() == 1) kind = kWinAnnouncementAlternate;
    ShowBanner(kind, closeFirst);
    if (index == kDeathAnnouncement) SwitchResultSound(kDeathSound);
    if (index == kWinAnnouncementIndex) PlayResultJingle(kind == kWinAnnouncementAlternate);
}

void EventResult::ShowMessage(MessageInfo message) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return;
    const CharacterCtrlBase* named = nullptr;
    // Kind 1 has no name, kind 2 names the character in word3 of the queue head, and kind 3 names
    // the session's host. Kind 3 is dropped when not online, but a character that cannot be found
    // still gets the message, with no name to copy.
    switch (message.kind) {
        case 1:
            ShowMessageJob::ShowOnHud(frontEnd, message.id, nullptr);
            return;
        case 2:
            named = GameEntityHandle(static_cast<zk_uint32>(m_queue[0].word3)).GetCharacter();
            break;
        case 3:
            if (!IsOnlineSetUp()) return;
            if (const NetPlayerManager* players = NetGetPlayerManager()) named = players->FindCharacterById(kHostNetworkId);
            break;
        default:
            return;
    }
    // Another player's name: cut, with markup and control characters replaced, and only ever
    // the message's argument.
    FixedWString name;
    FixedWideString31::AssignShownName(&name, named != nullptr ? named->GetName() : nullptr, -1);
    ShowMessageJob::ShowOnHud(frontEnd, message.id, name.c_str());
}

void EventResult::EndVisit(NetMultiPlayResult result) {
    if (result == kNetMultiPlayGoesOn) return;
    // A visitor's end goes to the running flows as their result.
    NetSummonManager* summons = IsOnlineSetUp() ? NetGetSummonManager() : nullptr;
    // Only a nonzero role with a summon manager at hand passes its result on. A visitor whose
    // online service is gone takes the map entry path, like role 0.
    if (ModeRole() != 0 && summons != nullptr)
        summons->SetResult(result);
    else
        RequestMapEntry();
    SetClosing();
}

// Runs as the first job of a type 1 record: files the death report, raises the penalty if the
// session calls for it, then requests the save.
void EventResult::OnOwnDeath() {
    using namespace EventResultDetail;
    ModeRow mode;
    const bool hasMode = ReadModeRow(m_mode, &mode);
    const zk_uint8 role = hasMode ? mode.role : 0;
    EventManager* events = Events();
    zk_int32 words[2] = {0, 0};
    // The event manager keeps no death-report block byte: it counts as clear.
    if (IsOnlineSetUp() && NetGetSvrManager() != nullptr && (role == 0 || (hasMode && mode.byte46 == 1))) {
        words[0] = NetGetDeathReports().recordWords[0];
        words[1] = NetGetDeathReports().recordWords[1];
    }
    // A report is filed for each death. When the condition above fails, its two words are simply
    // 0.
    NetGetDeathReports().reported.push_back({words[0], words[1]});
    // A flag rather than a direct call, so the penalty is changed once however many members match.
    bool penaltyMember = false;
    const NetOnlineManager* online = NetGetOnlineManager();
    if (const std::vector<NetSessionPlayer>* players = online != nullptr ? online->GetSessionPlayers() : nullptr) {
        for (const NetSessionPlayer& member : *players) {
            if ((member.role == kPenaltyMemberRole && hasMode && mode.byte8 != 0) ||
                (member.role == kOwnerPenaltyMemberRole && role == 0))
                penaltyMember = true;
        }
    }
    if (penaltyMember) ChrChangePenaltyByStep(GetLocalPlayer(), 2);
    // The lock is reset before the save is requested, and the request comes after the penalty
    // change. Keep this order.
    if (events != nullptr) events->ResetSaveLock();
    const GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* save = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
        save->RequestSave(SaveRequestCode::OwnDeath);
}

// Applies step 1 where OnOwnDeath uses step 2, and only in modes whose byte8 is nonzero.
void EventResult::ResetPenaltyAfterReturn() {
    CharacterCtrl* player = GetLocalPlayer();
    ModeRow mode;
    if (player != nullptr && ReadModeRow(m_mode, &mode) && mode.byte8 != 0) ChrChangePenaltyByStep(player, 1);
}

void EventResult::RekindleBonfire() {
    if (ModeRole() == 0) return;
    const RESULT_INFO& head = m_queue[0];
    // The bonfire's handle is in word2 for type 5 and in word1 for other types. The head is still
    // this record, as it is removed only after the chain has ended.
    const GameEntityHandle handle(static_cast<zk_uint32>(head.type == 5 ? head.word2 : head.word1));
    if (handle.GetKind() != kGameEntityHandleMapEntity && handle.GetKind() != kGameEntityHandleMapHit) return;
    GameEntity* entity = handle.GetEntity();
    if (entity == nullptr) return;
    if (MapObjBonfireComponent* bonfire = entity->FindComponent<MapObjBonfireComponent>()) bonfire->RestoreFlame();
}

// Counts a kill only for role 0, only when the victim's own mode has a nonzero byte8, and only
// while the local player belongs to kVisitorHunterCovenant. If the victim's handle no longer
// resolves to a character, nothing is counted.
void EventResult::RewardVisitorKill(RESULT_INFO record) {
    if (ModeRole() != 0) return;
    const CharacterCtrl* victim =
        dynamic_cast<const CharacterCtrl*>(GameEntityHandle(static_cast<zk_uint32>(record.word3)).GetCharacter());
    ModeRow victimMode;
    if (victim == nullptr || !ReadModeRow(victim->GetMode(), &victimMode) || victimMode.byte8 == 0) return;
    PlayerGameData* data = EventResultDetail::GameDataOf(GetLocalPlayer());
    if (data != nullptr && data->GetAffiliation() == kVisitorHunterCovenant)
        data->AddAffiliationCounter(kVisitorHunterCovenant, 1);
}

// ---- What the jobs and the chain ask of the game

bool EventResult::IsWindowBusy() const {
    const EventWindowManager* windows = GetWindows();
    return windows != nullptr && !windows->IsWindowSystemFree();
}

void EventResult::ShowItemLotReward(zk_int32 draw, zk_int32 kind) {
    if (EventWindowManager* windows = GetWindows()) windows->ShowItemLotReward(EventItemDraw{draw, 0}, kind);
}

void EventResult::RefreshPlayerState() {
    if (CharacterCtrl* player = GetLocalPlayer()) player->RefreshAfterReward();
}

// The counters take positive amounts, so the sign picks the call: -3 becomes a subtraction of 3.
// The amounts from rows fit in a signed byte, so negating them cannot overflow. The covenant is
// the one the player has when the job runs.
void EventResult::ChargeCovenant(zk_int32 amount) {
    PlayerGameData* data = EventResultDetail::GameDataOf(GetLocalPlayer());
    if (data == nullptr || amount == 0) return;
    const zk_int32 affiliation = data->GetAffiliation();
    if (amount > 0)
        data->AddAffiliationCounter(affiliation, amount);
    else
        data->SubtractAffiliationCounter(affiliation, -amount);
}

bool EventResult::IsSessionMemberConnected() const { return NetIsOtherMemberConnected(); }

bool EventResult::ReadModeRow(zk_uint8 mode, ModeRow* out) const { return ReadModeTableRow(mode, out); }

bool EventResult::ReadModeTableRow(zk_uint8 mode, ModeRow* out) {
    using namespace EventResultDetail;
    // Modes 0 to 17 are accepted. On a false return the output is left untouched, so callers must
    // test the result before they use it.
    if (out == nullptr || mode >= kModeTableRows) return false;
    const ChrStandInTables& tables = GetChrStandInTables();
    const zk_uint8* row = static_cast<const zk_uint8*>(tables.FindRow(ChrStandInTables::kChrModeParam, mode));
    if (row == nullptr) return false;
    // The table keeps only rows of at least 12 bytes; the later fields are read where the row
    // holds them.
    const zk_size_t bytes = tables.GetRowBytes(ChrStandInTables::kChrModeParam, row);
    *out = ModeRow();
    out->role = row[1];
    out->byte8 = row[8];
    // Needs 44 bytes for the wait time and, below, 47 for byte 46; shorter rows keep the defaults.
    // The bits are copied rather than converted, so the word 0x3F800000 becomes 1.0.
    if (bytes >= kModeWaitAt + 4) {
        zk_uint32 word = ZKUT::LoadLittleEndian32(row + kModeWaitAt);
        std::memcpy(&out->waitTime, &word, sizeof(word));
    }
    if (bytes > kModeByte46At) out->byte46 = row[kModeByte46At];
    return true;
}

bool EventResult::ReadResultRow(zk_int32 id, ResultRow* out) const {
    const EventManager* events = EventResultDetail::Events();
    if (events == nullptr) return false;
    const ParamTable table = events->GetTable(EventManager::kResultEventParam).View();
    const void* row = table.FindRow(static_cast<zk_uint32>(id));
    // A row that is too short counts as missing, which lets OnBegin fall back to the any-mode row.
    return row != nullptr && ParseRow(row, table.GetRowBytes(row), out);
}

CharacterCtrl* EventResult::GetLocalPlayer() const { return LocalPlayerCharacter(); }

EventWindowManager* EventResult::GetWindows() const {
    EventManager* events = EventResultDetail::Events();
    return events != nullptr ? events->GetWindowManager() : nullptr;
}

FeManager* EventResult::GetFrontEnd() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

// 0 when the event or battle manager is missing, so the win banner keeps its normal kind.
zk_uint8 EventResult::GetBossResultByte() const {
    EventManager* events = EventResultDetail::Events();
    const EventBossBattleManager* battles = events != nullptr ? events->GetBossBattleManager() : nullptr;
    return battles != nullptr ? battles->GetResultByte() : 0;
}

bool EventResult::IsLocalPlayerEntity(zk_int32 handleWord) const {
    const CharacterCtrl* player = GetLocalPlayer();
    // The null test comes first because an unresolved handle also gives null, and two nulls must
    // not count as a match.
    return player != nullptr && GameEntityHandle(static_cast<zk_uint32>(handleWord)).GetCharacter() == player;
}

void EventResult::ShowBanner(zk_int32 kind, bool closeFirst) {
    if (EventWindowManager* windows = GetWindows()) windows->ShowAnnouncement(kind, closeFirst);
}

bool EventResult::UseAlternateReward() const { return NetGetOnlineParamFlag(); }

void EventResult::RequestMapEntry() {
    if (const EventManager* events = EventResultDetail::Events()) events->RequestMapEntry();
}

// ---- Jobs

namespace EventResultJob {

// Asks once per update whether the window system is free, and does not show or close anything
// itself.
void WaitFeEndJob::Update(zk_float32 frameTime, FeJobUpdateContext& context) {
    (void)frameTime;
    (void)context;
    if (HasEnded()) return;
    if (m_result == nullptr || !m_result->IsWindowBusy()) SetResult(kFinished);
}

void WaitJob::Update(zk_float32 frameTime, FeJobUpdateContext& context) {
    (void)context;
    if (HasEnded()) return;
    // A wait of 1 second with frames of 0.25 finishes on the fourth update. Zero and negative
    // times finish on the first.
    m_seconds -= frameTime;
    // NaN never counts down; it is done at once rather than never.
    if (m_seconds <= 0.0f || std::isnan(m_seconds)) SetResult(kFinished);
}

// The refresh follows the reward call, and the job finishes in one update whether or not a window
// manager was there to show the reward.
void Remunerate::Update(zk_float32 frameTime, FeJobUpdateContext& context) {
    (void)frameTime;
    (void)context;
    if (HasEnded()) return;
    if (m_result != nullptr) {
        m_result->ShowItemLotReward(m_draw, m_kind);
        if (m_refresh) m_result->RefreshPlayerState();
    }
    SetResult(kFinished);
}

void ChargeVowContributeJob::Update(zk_float32 frameTime, FeJobUpdateContext& context) {
    (void)frameTime;
    (void)context;
    if (HasEnded()) return;
    if (m_result != nullptr) m_result->ChargeCovenant(m_amount);
    SetResult(kFinished);
}

// Holds role 0 back until no other session member is connected. The result and the role were fixed
// when the chain was built; only the connection is asked for again on each update.
void WaitSessionJob::Update(zk_float32 frameTime, FeJobUpdateContext& context) {
    (void)frameTime;
    (void)context;
    if (HasEnded()) return;
    if (m_multiPlay != kNetMultiPlayWaitSession || !m_ownerMode) {
        SetResult(kFinished);
        return;
    }
    if (m_result == nullptr || !m_result->IsSessionMemberConnected()) SetResult(kFinished);
}

}  // namespace EventResultJob
