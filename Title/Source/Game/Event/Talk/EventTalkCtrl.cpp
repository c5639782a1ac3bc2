/*
 * Runs one conversation through its manager and the front end. Setup stores the request, Begin
 * marks it started and registers it, and StepLines or StepMenu then moves it from requested to
 * talking. A line index of -1 means that no row has been entered yet, which is how both step
 * methods recognise their first pass. End tells the game that the talk is over but leaves it
 * registered; Cancel, FinishByMenu and Reset also unregister it.
 */
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/GameWorld.h"

bool EventTalkRow::Read(const void* data, zk_size_t size, EventTalkRow* out) {
    if (data == nullptr || out == nullptr || size < kSize) return false;
    const auto* bytes = static_cast<const zk_uint8*>(data);
    // The row is packed little-endian data, so fields are assembled from bytes and never read
    // through a struct pointer; bytes 14 and 15 holding 0x34 and 0x12 give nameSwap 0x1234.
    out->messageId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 0));
    out->voiceId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 4));
    out->reaction = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 8));
    out->lineKind = bytes[12];
    out->continues = bytes[13];
    out->nameSwap = static_cast<zk_uint16>(bytes[14] | (bytes[15] << 8));
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(bytes + 16);
    zk_float32 seconds;
    static_assert(sizeof(seconds) == sizeof(bits), "a row float is 32 bits");
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&seconds, &bits, sizeof(seconds));
    // A time that never runs out (or never compares) would hold the talk for good.
    out->displayTime = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return true;
}

EventTalkCtrl::~EventTalkCtrl() { Reset(); }

// Looked up anew on each call, with the manager given at construction taking precedence. Null is
// possible when there is no game world or event manager, so callers test the result.
EventTalkManager* EventTalkCtrl::Manager() const {
    if (m_manager != nullptr) return m_manager;
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetTalkManager() : nullptr;
}

void EventTalkCtrl::SetDefaults() {
    m_speaker = GameEntityHandle();
    m_table = ParamTable();
    m_mapKey = -1;
    m_nameId = 0;
    m_talkId = 0;
    m_voice = 0;
    m_lineIndex = -1;
    m_referenceDistance = 0.0f;
    m_maximumDistance = kDefaultMaximumDistance;
    m_lineTimeLeft = 0.0f;
    m_lineTime = 0.0f;
    m_state = kStateNone;
    m_endReason = kEndDone;
    m_mode = kModeLines;
    m_flags = 0;
    m_voiceSound = Sound::SoundObject();
}

bool EventTalkCtrl::Setup(zk_uint8 mode, zk_int32 nameId, zk_int32 talkId, zk_float32 referenceDistance,
                          zk_float32 maximumDistance, const CharacterCtrlBase* speaker, zk_int32 mapKey) {
    return Setup(mode, nameId, talkId, referenceDistance, maximumDistance, GameEntityHandle::FromCharacter(speaker),
                 mapKey);
}

bool EventTalkCtrl::Setup(zk_uint8 mode, zk_int32 nameId, zk_int32 talkId, zk_float32 referenceDistance,
                          zk_float32 maximumDistance, const GameEntityHandle& speaker, zk_int32 mapKey) {
    // Refused before any field is written, so a failed Setup leaves the previous talk as it was.
    if (speaker.IsEmpty()) return false;
    m_speaker = speaker;
    m_mode = mode;
    m_nameId = nameId;
    m_talkId = talkId;
    m_referenceDistance = referenceDistance;
    m_maximumDistance = maximumDistance;
    m_mapKey = mapKey;
    m_flags = 0;
    m_table = ParamTable();
    m_voice = 0;
    m_voiceSound = Sound::SoundObject();
    m_lineIndex = -1;
    m_lineTimeLeft = 0.0f;
    m_lineTime = 0.0f;
    // The end reason is not touched here; an earlier talk's reason stays readable until
    // ClearEndReason, End or SetDefaults changes it.
    m_state = kStateRequested;
    return true;
}

bool EventTalkCtrl::Begin() {
    if (IsStarted()) return false;
    EventTalkManager* manager = Manager();
    if (manager != nullptr) manager->NotifySpeaker(m_speaker, 0);
    // Set whatever the registration answers, so after a failed one a second Begin still returns
    // false until the flag is cleared.
    m_flags |= kFlagStarted;
    return manager != nullptr && manager->Register(this);
}

void EventTalkCtrl::SkipLine() {
    if (EventTalkManager* manager = Manager()) manager->StopVoices(*this);
    m_flags |= kFlagSkip;
}

void EventTalkCtrl::End(zk_uint8 reason) {
    // Makes a repeated End harmless: the first call clears the started flag, so the notices below
    // go out once and the first reason is kept.
    if (!IsStarted()) return;
    if (EventTalkManager* manager = Manager()) {
        // Reaction -1 with message 0 is what StepMenu also sends when it has no row.
        if (manager->IsCharacterSpeaker(m_speaker)) manager->SendSpeakerReaction(m_speaker, -1, 0);
        manager->RestoreHud();
        if (FeManager* frontEnd = manager->GetFrontEnd()) frontEnd->CloseTalk();
        manager->NotifySpeaker(m_speaker, 1);
        manager->StopVoices(*this);
        // The partner may by now be another speaker, whose talk must keep it.
        if (!m_speaker.IsEmpty() && manager->GetPartner() == m_speaker) manager->ClearPartner();
        manager->SuppressKeyGuides(kGuideSuppressTime);
    }
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagStarted);
    m_endReason = reason;
    m_state = kStateNone;
    m_lineIndex = -1;
}

void EventTalkCtrl::Cancel() {
    End(kEndCancelled);
    if (EventTalkManager* manager = Manager()) manager->Unregister(this);
}

void EventTalkCtrl::FinishByMenu(bool firstAnswer) {
    End(firstAnswer ? kEndFirstAnswer : kEndSecondAnswer);
    if (EventTalkManager* manager = Manager()) manager->Unregister(this);
}

void EventTalkCtrl::Reset() {
    EventTalkManager* manager = Manager();
    if (manager != nullptr) manager->Unregister(this);
    // The reason depends on the state End is about to clear. SetDefaults has to come last, because
    // End still needs the speaker and the started flag.
    End(m_state == kStateRequested || m_state == kStateTalking ? kEndCancelled : kEndDone);
    SetDefaults();
}

zk_float32 EventTalkCtrl::GetDistanceRatio() const {
    const EventTalkManager* manager = Manager();
    // Written as a negated comparison so that a NaN reference distance also gives 1.0 instead of
    // reaching the division.
    if (!(m_referenceDistance > 0.0f) || manager == nullptr) return 1.0f;
    Vector4 player;
    Vector4 speaker;
    if (!manager->GetPlayerPosition(&player) || !manager->GetSpeakerPosition(m_speaker, &speaker)) return 1.0f;
    const zk_float32 dx = speaker.x - player.x;
    const zk_float32 dy = speaker.y - player.y;
    const zk_float32 dz = speaker.z - player.z;
    // With a reference distance of 2 and offsets of 3, 0 and 4 the distance is 5 and the ratio
    // 2.5.
    return std::sqrt(dx * dx + dy * dy + dz * dz) / m_referenceDistance;
}

bool EventTalkCtrl::ReadRow(zk_int32 index, EventTalkRow* out) const {
    if (index < 0 || !m_table.IsLoaded()) return false;
    const ParamRowView row = m_table.GetRow(index);
    // The size passed on is what remains of the table from this row, so a row cut off by the end
    // of the data is rejected by Read.
    return !row.IsEmpty() && EventTalkRow::Read(row.data, m_table.BytesFrom(row.data), out);
}

bool EventTalkCtrl::GetCurrentRow(EventTalkRow* out) const { return ReadRow(m_lineIndex, out); }

zk_int32 EventTalkCtrl::FindTalkRowIndex() const {
    return m_table.IsLoaded() ? m_table.FindRowIndex(static_cast<zk_uint32>(m_talkId)) : -1;
}

// First decides whether the current line still holds the talk, then enters the next row. The rows
// of a talk are consecutive: if its id is found at index 5 and that row continues, index 6
// follows, and a row whose continues is 0 ends the talk as done.
void EventTalkCtrl::StepLines(zk_float32 frameTime) {
    EventTalkManager* manager = Manager();
    FeManager* frontEnd = manager != nullptr ? manager->GetFrontEnd() : nullptr;
    if (frontEnd == nullptr) return;
    m_lineTime += frameTime;

    EventTalkRow row;
    if (m_lineIndex >= 0 && ReadRow(m_lineIndex, &row)) {
        if ((m_flags & kFlagSkip) != 0) {
            // A skipped line stays for the hold time counted from its start, so a skip late in a
            // line takes effect at once.
            if (m_lineTime <= manager->GetCommonFloat(kSkipHoldFloat)) return;
            if (manager->IsVoicePlaying(*this)) {
                manager->StopVoices(*this);
                // Gives the stop a step to take effect; the line is left only once no voice is
                // playing.
                return;
            }
        } else if (m_voice > 0) {
            if (manager->IsVoicePlaying(*this)) return;
            // The message was opened to outlast the voice by kVoiceTail, so it is closed here as
            // soon as the voice ends.
            frontEnd->CloseTalk();
        } else if (row.lineKind == EventTalkRow::kTextWithVoice || row.lineKind == EventTalkRow::kText) {
            // Only lines that show a message wait for it: a silent line of another kind would
            // otherwise hold the talk for good.
            if (frontEnd->IsTalkClosed()) return;
        }
        m_lineTimeLeft -= frameTime;
        // Either condition is enough to move on: a closed message, or the row's own time used up.
        if (!frontEnd->IsTalkClosed() && m_lineTimeLeft > 0.0f) return;
    }

    if (m_lineIndex == -1) {
        // The first line waits until voices still queued have drained; the talk remains in the
        // requested state meanwhile.
        if (!manager->IsVoiceQueueEmpty()) return;
        // An id that is not in the table gives -1, which StartLine turns into a cancelled end.
        m_lineIndex = FindTalkRowIndex();
        m_state = kStateTalking;
        manager->OnTalkStarted();
        if (ReadRow(m_lineIndex, &row) && row.lineKind != EventTalkRow::kVoiceOnly) manager->HideHud();
    } else {
        if (!ReadRow(m_lineIndex, &row)) {
            End(kEndCancelled);
            return;
        }
        if (row.continues == 0) {
            End(kEndDone);
            return;
        }
        ++m_lineIndex;
    }
    if (!StartLine()) return;
    // Reset only after the line has started, which also drops the time spent waiting for the voice
    // queue. Clearing the skip flag keeps one skip from running through the following lines.
    m_lineTime = 0.0f;
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagSkip);
}

bool EventTalkCtrl::StartLine() {
    EventTalkManager* manager = Manager();
    FeManager* frontEnd = manager != nullptr ? manager->GetFrontEnd() : nullptr;
    EventTalkRow row;
    if (frontEnd == nullptr || !ReadRow(m_lineIndex, &row)) {
        End(kEndCancelled);
        return false;
    }
    if (row.lineKind == EventTalkRow::kTextWithVoice || row.lineKind == EventTalkRow::kText) {
        // With sound not running the line counts as unvoiced, so StepLines waits for the message
        // to close and not for a voice.
        m_voice = manager->IsSoundRunning() ? row.voiceId : 0;
        zk_float32 displayTime = manager->GetCommonFloat(kLineTimeFloat);
        // A voice of 2.5 seconds keeps its message up for 5.5.
        if (m_voice > 0) displayTime = manager->PlayVoice(*this, m_voice) + kVoiceTail;
        m_lineTimeLeft = row.displayTime;
        frontEnd->OpenTalk(m_mapKey, row.messageId, manager->SwapName(m_nameId), displayTime, true);
    } else if (row.lineKind == EventTalkRow::kVoiceOnly) {
        m_voice = row.voiceId;
        if (m_voice > 0) manager->PlayVoice(*this, m_voice);
        m_lineTimeLeft = row.displayTime;
    }
    // Set after the name above was looked up, so this row's swap does not affect the name shown
    // with its own message.
    if (row.nameSwap != 0) manager->SetNameSwapFlag(row.nameSwap);
    manager->SendSpeakerReaction(m_speaker, row.reaction, row.messageId);
    return true;
}

void EventTalkCtrl::StepMenu() {
    EventTalkManager* manager = Manager();
    FeManager* frontEnd = manager != nullptr ? manager->GetFrontEnd() : nullptr;
    EventWindowManager* windows = manager != nullptr ? manager->GetWindowManager() : nullptr;
    // While the talk menu is open there is nothing to step; the answer comes in through
    // FinishByMenu.
    if (frontEnd == nullptr || (windows != nullptr && windows->GetKind() == EventWindowManager::kTalkMenu)) return;
    if (m_lineIndex == -1) {
        EventTalkRow row;
        bool hasRow = false;
        // A menu talk may have no row at all: with an id of 0 or less it goes straight to the
        // menu, whereas a positive id missing from the table cancels it.
        if (m_talkId > 0) {
            m_lineIndex = FindTalkRowIndex();
            hasRow = ReadRow(m_lineIndex, &row);
            if (!hasRow) {
                End(kEndCancelled);
                return;
            }
            if (row.lineKind != EventTalkRow::kVoiceOnly) manager->HideHud();
            m_voice = row.voiceId;
            if (manager->IsSoundRunning() && m_voice > 0) manager->PlayVoice(*this, m_voice);
            m_lineTimeLeft = row.displayTime;
            m_lineTime = 0.0f;
            if (row.nameSwap != 0) manager->SetNameSwapFlag(row.nameSwap);
        }
        if (hasRow)
            manager->SendSpeakerReaction(m_speaker, row.reaction, row.messageId);
        else
            manager->SendSpeakerReaction(m_speaker, -1, 0);
    }
    if (m_state != kStateTalking) {
        // A menu that cannot open yet is tried again next step. The state stays requested, but a
        // row already entered is not played again because the line index is no longer -1.
        if (windows == nullptr || !windows->OpenTalkMenu()) return;
        m_state = kStateTalking;
        manager->OnTalkStarted();
    }
}
