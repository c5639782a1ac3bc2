/*
 * Runs registered talks one at a time from a per-frame Update. The talks wait in a list threaded
 * through each controller's own m_next, and the first one that is not idle becomes m_current once
 * the front end is idle and the cooldown has run out. The list holds plain pointers, so a talk has
 * to be unregistered before its controller is destroyed. A map has to be added before its talks,
 * because Register hands them that map's table, and RemoveMap takes it back. The lower half holds
 * the small game queries the rest is built on, which give a neutral answer when a game object is
 * absent.
 */
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"

#include <algorithm>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Demo/DemoVoiceQueue.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventTalkManagerDetail {
// The player's event bit that asks to skip a line.
constexpr zk_int32 kSkipInputBit = 27;

const EventManager* Events() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}
}  // namespace EventTalkManagerDetail

// The room is only a reservation: a fifth map makes the vector reallocate. That disturbs nobody,
// since FindMapTable and Register copy the table out instead of keeping a pointer to an entry.
EventTalkManager::EventTalkManager() { m_maps.reserve(kMapRoom); }

EventTalkManager::~EventTalkManager() { UnlinkAll(); }

// Only the links and the two heads are cleared. No talk is ended, no voice is stopped and the
// front end is not told, so a caller that needs the message closed, as Clear does, has to do that
// itself.
void EventTalkManager::UnlinkAll() {
    for (EventTalkCtrl* ctrl = m_registered; ctrl != nullptr;) {
        // The next link is read before it is cleared; otherwise the walk would stop after the
        // first talk.
        EventTalkCtrl* next = ctrl->m_next;
        ctrl->m_next = nullptr;
        ctrl = next;
    }
    m_registered = nullptr;
    m_current = nullptr;
}

void EventTalkManager::Reset() {
    UnlinkAll();
    // Clear gives the vector's storage back, so the room is reserved again for the next map. With
    // enough storage still held this does nothing.
    m_maps.reserve(kMapRoom);
    ClearPartner();
}

void EventTalkManager::Clear() {
    SetActive(false);
    if (FeManager* frontEnd = GetFrontEnd()) {
        frontEnd->CloseTalk();
        // The backdrop is up both while the HUD is hidden and while its restore wait runs, so
        // either state takes it down. This has to read m_hudState before it is set to kHudNone
        // below.
        if (m_hudState != kHudNone) frontEnd->HideTalkBackdrop();
    }
    m_hudState = kHudNone;
    m_hudTimer = 0.0f;
    UnlinkAll();
    // Swapping with an empty temporary also releases the capacity, which clear() would keep.
    std::vector<MapTalk>().swap(m_maps);
    ClearPartner();
}

void EventTalkManager::AddMap(zk_int32 mapKey, const ParamTable& table) {
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return;
    MapTalk map;
    map.mapKey = mapKey;
    // Only a table whose every row holds a whole talk row is read: lines are read by index.
    if (table.IsLoaded() && table.GetSize() != ParamTable::kSizeUnknown &&
        ParamTable::CheckRowSize(table.GetData(), table.GetSize(), EventTalkRow::kSize))
        map.table = table;
    // The map is listed even when its table was refused, so GetMapCount counts it, but Register
    // turns its talks away. A key added twice gives two entries: lookups use the first, and
    // RemoveMap erases both.
    m_maps.push_back(map);
    frontEnd->LoadMapTexts(mapKey);
}

void EventTalkManager::RemoveMap(zk_int32 mapKey) {
    for (EventTalkCtrl* ctrl = m_registered; ctrl != nullptr;) {
        // Unregister clears m_next, so the following talk has to be remembered first.
        EventTalkCtrl* next = ctrl->m_next;
        if (ctrl->GetMapKey() == mapKey) {
            // Its table goes with the map: the talk ends before it can read it again.
            ctrl->End(EventTalkCtrl::kEndCancelled);
            Unregister(ctrl);
            // Register gave the talk its own ParamTable, so erasing the map's entry alone would
            // leave this one behind.
            ctrl->m_table = ParamTable();
        }
        ctrl = next;
    }
    if (FeManager* frontEnd = GetFrontEnd()) frontEnd->ReleaseMapTexts(mapKey);
    m_maps.erase(std::remove_if(m_maps.begin(), m_maps.end(), [mapKey](const MapTalk& map) { return map.mapKey == mapKey; }),
                 m_maps.end());
}

ParamTable EventTalkManager::FindMapTable(zk_int32 mapKey) const {
    for (const MapTalk& map : m_maps)
        if (map.mapKey == mapKey) return map.table;
    return ParamTable();
}

bool EventTalkManager::IsRegistered(const EventTalkCtrl* ctrl) const {
    for (const EventTalkCtrl* at = m_registered; at != nullptr; at = at->m_next)
        if (at == ctrl) return true;
    return false;
}

zk_int32 EventTalkManager::GetRegisteredCount() const {
    zk_int32 count = 0;
    for (const EventTalkCtrl* at = m_registered; at != nullptr; at = at->m_next) ++count;
    return count;
}

// Takes a talk only when its map's table is loaded and, for a talk made of lines, when that table
// has a row for the talk id. Other modes skip the row check. On refusal the controller is left
// unchanged.
bool EventTalkManager::Register(EventTalkCtrl* ctrl) {
    if (ctrl == nullptr || IsRegistered(ctrl)) return false;
    const auto found = std::find_if(m_maps.begin(), m_maps.end(),
                                    [ctrl](const MapTalk& map) { return map.mapKey == ctrl->GetMapKey(); });
    if (found == m_maps.end() || !found->table.IsLoaded()) return false;
    if (ctrl->GetMode() == EventTalkCtrl::kModeLines &&
        found->table.FindRowIndex(static_cast<zk_uint32>(ctrl->GetTalkId())) < 0)
        return false;
    ctrl->m_table = found->table;
    ctrl->m_next = nullptr;
    // tail points at the link to fill, which is m_registered itself for an empty list, so the
    // first talk needs no case of its own. Appending keeps registration order, and Update picks
    // the earliest waiting talk.
    EventTalkCtrl** tail = &m_registered;
    while (*tail != nullptr) tail = &(*tail)->m_next;
    *tail = ctrl;
    return true;
}

// Accepts null and talks that are not listed. For the current talk it also closes the front end's
// side and stops the voice, and a null m_current lets Update pick another talk. The HUD hold and
// the talk's table are not touched.
void EventTalkManager::Unregister(EventTalkCtrl* ctrl) {
    if (ctrl == nullptr) return;
    if (ctrl == m_current) {
        if (FeManager* frontEnd = GetFrontEnd()) {
            frontEnd->CloseTalk();
            if (ctrl->GetMode() == EventTalkCtrl::kModeMenu && frontEnd->IsTalkChoiceOpen()) frontEnd->CloseTalkChoice();
        }
        StopVoices(*ctrl);
        m_current = nullptr;
    }
    for (EventTalkCtrl** link = &m_registered; *link != nullptr; link = &(*link)->m_next) {
        if (*link != ctrl) continue;
        *link = ctrl->m_next;
        ctrl->m_next = nullptr;
        return;
    }
}

// Without a front end no talk may start, although EventWindowManager's own IsFrontEndIdle()
// answers true in that case.
bool EventTalkManager::CanStartTalk() const {
    const zk_int32 guides = GetKeyGuideState();
    if (guides == EventKeyGuideManager::kSingle || guides == EventKeyGuideManager::kSeveral) return false;
    const FeManager* frontEnd = GetFrontEnd();
    return frontEnd != nullptr && EventWindowManager::IsFrontEndIdle(*frontEnd);
}

// The order matters: far talks are cancelled first, then the cooldown moves, a talk is chosen and
// stepped, and last the HUD wait counts. A talk chosen here is stepped in the same frame. Without
// a player position the distance check is left out and no talk is cancelled.
void EventTalkManager::Update(zk_float32 frameTime) {
    Vector4 player;
    if (m_registered != nullptr && GetPlayerPosition(&player)) {
        for (EventTalkCtrl* ctrl = m_registered; ctrl != nullptr;) {
            EventTalkCtrl* next = ctrl->m_next;
            Vector4 speaker;
            if (GetSpeakerPosition(ctrl->GetSpeaker(), &speaker)) {
                const zk_float32 dx = speaker.x - player.x;
                const zk_float32 dy = speaker.y - player.y;
                const zk_float32 dz = speaker.z - player.z;
                const zk_float32 limit = ctrl->GetMaximumDistance();
                // Squares are compared, so no root is needed. With a limit of 5, offsets of 3, 0
                // and 4 give 25, which is not greater than 25: a player exactly at the limit keeps
                // the talk.
                if (dx * dx + dy * dy + dz * dz > limit * limit) ctrl->Cancel();
            } else {
                // A speaker that has gone (deleted, unloaded) would hold its talk, the HUD hold
                // and every later talk for good: its talk is cancelled.
                ctrl->Cancel();
            }
            ctrl = next;
        }
    }

    // The cooldown falls only in frames where a talk could start; in others it is raised back to
    // at least the common float. With 0.5 seconds, a window that closes is followed by half a
    // second of idle front end before the next talk is chosen.
    if (CanStartTalk()) {
        m_cooldown = std::max(m_cooldown - frameTime, 0.0f);
    } else {
        m_cooldown = std::max(m_cooldown, GetCommonFloat(kCooldownFloat));
    }

    if (m_current == nullptr && !(m_cooldown > 0.0f)) {
        for (EventTalkCtrl* ctrl = m_registered; ctrl != nullptr; ctrl = ctrl->m_next) {
            if (ctrl->IsIdle()) continue;
            m_current = ctrl;
            break;
        }
    }
    if (m_current != nullptr) StepCurrent(frameTime);

    if (m_hudState == kHudRestoring) {
        m_hudTimer -= frameTime;
        if (!(m_hudTimer > 0.0f)) {
            if (FeManager* frontEnd = GetFrontEnd()) frontEnd->HideTalkBackdrop();
            m_hudState = kHudNone;
        }
    }
}

// Steps the current talk once. A talk found idle is reset and dropped, and the next one is chosen
// by a later Update at the earliest. Lines and menus are stepped only while the speaker resolves
// and the table is loaded.
void EventTalkManager::StepCurrent(zk_float32 frameTime) {
    EventTalkCtrl* talk = m_current;
    if (talk->IsIdle()) {
        talk->Reset();
        m_current = nullptr;
        return;
    }
    Vector4 speaker;
    const bool steps = GetSpeakerPosition(talk->GetSpeaker(), &speaker) && talk->GetTable().IsLoaded();
    if (talk->GetMode() == EventTalkCtrl::kModeMenu) {
        if (steps) talk->StepMenu();
        // Only a menu this talk opened answers it: the front end keeps the last menu's answer.
        const EventWindowManager* windows = GetWindowManager();
        // StepMenu may have unregistered this talk or changed its state, so both are checked
        // again. While the window kind is still kTalkMenu the choice is open and its answer is not
        // read yet.
        if (m_current != talk || talk->GetState() != EventTalkCtrl::kStateTalking ||
            (windows != nullptr && windows->GetKind() == EventWindowManager::kTalkMenu))
            return;
        // Answer 1 finishes the talk with true and 2 with false. The other results, 0 and 3,
        // finish nothing.
        const zk_int32 answer = windows != nullptr ? windows->GetTalkMenuAnswer() : 0;
        if (answer == 1) {
            talk->FinishByMenu(true);
        } else if (answer == 2) {
            talk->FinishByMenu(false);
        }
        return;
    }
    EventTalkRow row;
    // The skip comes before StepLines, so the step of this same frame already works on the skipped
    // line. Lines of kind kText do not react to the input.
    if (IsSkipRequested() && talk->GetCurrentRow(&row) && row.lineKind != EventTalkRow::kText) talk->SkipLine();
    if (steps) talk->StepLines(frameTime);
}

// Called during the restore wait, this shows the backdrop again and drops the countdown, because
// Update counts only in kHudRestoring. A talk that follows quickly therefore keeps the HUD hidden.
void EventTalkManager::HideHud() {
    if (m_hudState == kHudHidden) return;
    if (FeManager* frontEnd = GetFrontEnd()) frontEnd->ShowTalkBackdrop();
    m_hudState = kHudHidden;
}

// Repeated calls during the wait return early, so they do not restart the timer.
void EventTalkManager::RestoreHud() {
    if (m_hudState == kHudRestoring) return;
    m_hudTimer = GetCommonFloat(kCooldownFloat);
    m_hudState = kHudRestoring;
}

// ---- What the talks ask of the game

FeManager* EventTalkManager::GetFrontEnd() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

EventWindowManager* EventTalkManager::GetWindowManager() const {
    const EventManager* events = EventTalkManagerDetail::Events();
    return events != nullptr ? events->GetWindowManager() : nullptr;
}

// The 0.0f answer without an event manager means no added cooldown and a HUD that returns at the
// next countdown.
zk_float32 EventTalkManager::GetCommonFloat(zk_int32 index) const {
    const EventManager* events = EventTalkManagerDetail::Events();
    return events != nullptr ? events->GetEventCommonFloat(index) : 0.0f;
}

bool EventTalkManager::GetPlayerPosition(Vector4* out) const {
    const GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    if (player == nullptr || out == nullptr) return false;
    player->GetPosition(out);
    return true;
}

bool EventTalkManager::GetSpeakerPosition(const GameEntityHandle& speaker, Vector4* out) const {
    const CharacterCtrlBase* character = speaker.GetCharacter();
    if (character == nullptr || out == nullptr) return false;
    character->GetPosition(out);
    return true;
}

bool EventTalkManager::IsSkipRequested() const {
    const GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    const CharacterOperator* op = player != nullptr ? player->GetOperator() : nullptr;
    const ChrManipulator* input = op != nullptr ? op->GetManipulator() : nullptr;
    return input != nullptr && input->TestBit2(EventTalkManagerDetail::kSkipInputBit);
}

zk_int32 EventTalkManager::GetKeyGuideState() const {
    const EventManager* events = EventTalkManagerDetail::Events();
    const EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr;
    return guides != nullptr ? guides->GetDisplayState() : 0;
}

void EventTalkManager::SuppressKeyGuides(zk_float32 seconds) {
    const EventManager* events = EventTalkManagerDetail::Events();
    if (EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr)
        guides->SuppressFor(seconds);
}

zk_int32 EventTalkManager::SwapName(zk_int32 nameId) const { return SwapNpcName(nameId); }

void EventTalkManager::SetNameSwapFlag(zk_int32 nameSwapId) {
    const EventManager* events = EventTalkManagerDetail::Events();
    const auto* row = static_cast<const zk_uint8*>(events != nullptr ? events->FindNpcNameSwapRow(nameSwapId) : nullptr);
    if (row == nullptr) return;
    // The row's first four bytes are the flag id, low byte first: 10 27 00 00 reads as 0x2710,
    // which is 10000. An id of 0 sets no flag.
    const zk_uint32 flagId = ZKUT::LoadLittleEndian32(row);
    if (flagId != 0) SetEventFlag(flagId, true);
}

bool EventTalkManager::IsSoundRunning() const {
    const Sound::SoundManager* sounds = Sound::GetSoundManager();
    return sounds != nullptr && sounds->IsRunning();
}

// Starts the line's voice at the speaker, or at the origin when the speaker does not resolve, and
// returns its length. The length is returned even when no sound was taken; only a sound that was
// taken counts in m_voicesQueued.
zk_float32 EventTalkManager::PlayVoice(EventTalkCtrl& talk, zk_int32 voiceId) {
    Sound::SoundManager* sounds = Sound::GetSoundManager();
    if (sounds == nullptr || !sounds->IsRunning()) return 0.0f;
    // The voice bank is the map's: its top two bytes name it.
    const zk_uint32 key = static_cast<zk_uint32>(talk.GetMapKey());
    AppSoundID id;
    // For a map key of 0x0A010000 the two bytes are 10 and 1. The key is shifted as unsigned, so a
    // high top bit is not smeared into the result.
    id.SetVoiceId(static_cast<zk_int32>((key >> 24) & 0xFFu), static_cast<zk_int32>((key >> 16) & 0xFFu), voiceId);
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (GetSpeakerPosition(talk.GetSpeaker(), &position)) position.w = 1.0f;
    talk.GetVoiceSound() = sounds->PlaySoundAt(id, position, Sound::kGroupGame);
    if (!talk.GetVoiceSound().IsEmpty()) ++m_voicesQueued;
    return sounds->GetVoiceLength(id);
}

bool EventTalkManager::IsVoicePlaying(const EventTalkCtrl& talk) const { return talk.GetVoiceSound().IsPlaying(); }

void EventTalkManager::StopVoices(EventTalkCtrl& talk) {
    if (!talk.GetVoiceSound().IsEmpty()) talk.GetVoiceSound().Stop();
}

bool EventTalkManager::IsVoiceQueueEmpty() const {
    const DemoVoiceQueue* queue = GetVoiceQueue();
    return queue == nullptr || queue->IsEmpty();
}

const DemoVoiceQueue* EventTalkManager::GetVoiceQueue() const {
    const GameWorld* game = GetGameWorld();
    const DemoManager* demo = game != nullptr ? game->GetDemoManager() : nullptr;
    return demo != nullptr ? demo->GetVoiceQueue() : nullptr;
}

void EventTalkManager::NotifySpeaker(const GameEntityHandle& speaker, zk_int32 notice) {
    if (CharacterCtrlBase* character = speaker.GetCharacter()) character->GetTalkComponent()->OnTalkNotice(notice);
}

void EventTalkManager::SendSpeakerReaction(const GameEntityHandle& speaker, zk_int32 reaction, zk_int32 messageId) {
    if (CharacterCtrlBase* character = speaker.GetCharacter())
        character->GetTalkComponent()->React(reaction, messageId);
}

bool EventTalkManager::IsCharacterSpeaker(const GameEntityHandle& speaker) const {
    // A speaker that no longer resolves gives null, and dynamic_cast of null is null, so the
    // answer is false.
    return dynamic_cast<const CharacterCtrl*>(speaker.GetCharacter()) != nullptr;
}
