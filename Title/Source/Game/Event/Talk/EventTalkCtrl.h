// One talk of a non-player character: its speaker, the map's talk table it reads its lines from,
// the current line with its voice and timers, and its state (requested, talking, ended with a
// reason). A talk is set up and begun by its owner (an event script), which registers it with the
// talk manager; the manager runs one talk at a time and steps it: line by line (mode 0) or
// through the front end's talk menu (mode 1). Everything the talk asks of the game goes through
// its manager.
//
// Contract: main thread only. Every operation is O(1) but the row look-up, a binary search.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrlBase;
class EventTalkManager;

// A row of a map's talk table ("map:/param/NpcTalkParam_%s.param"), read field by field.
struct EventTalkRow {
    static constexpr zk_size_t kSize = 20;
    enum LineKind : zk_uint8 { kTextWithVoice = 0, kVoiceOnly = 1, kText = 2 };

    zk_int32 messageId = 0;
    zk_int32 voiceId = 0;
    zk_int32 reaction = 0;
    zk_uint8 lineKind = 0;
    zk_uint8 continues = 0;
    zk_uint16 nameSwap = 0;
    // Seconds; a value that is negative or not finite reads as 0.
    zk_float32 displayTime = 0.0f;

    // False (out untouched) for a missing row or one shorter than kSize.
    static bool Read(const void* data, zk_size_t size, EventTalkRow* out);
};

class EventTalkCtrl {
public:
    enum State : zk_uint8 { kStateNone = 0, kStateRequested = 1, kStateTalking = 2 };
    enum EndReason : zk_uint8 { kEndDone = 0, kEndCancelled = 1, kEndFirstAnswer = 2, kEndSecondAnswer = 3 };
    enum Mode : zk_uint8 { kModeLines = 0, kModeMenu = 1 };
    static constexpr zk_uint8 kFlagSkip = 0x1;
    static constexpr zk_uint8 kFlagStarted = 0x2;
    static constexpr zk_float32 kDefaultMaximumDistance = 10000.0f;
    // The common floats a line reads: the display time of a line without voice, and how long a
    // skipped line keeps showing.
    static constexpr zk_int32 kLineTimeFloat = 4;
    static constexpr zk_int32 kSkipHoldFloat = 13;
    // A voiced line's message shows this much longer than the voice.
    static constexpr zk_float32 kVoiceTail = 3.0f;
    // The key guides stay down this long after a talk.
    static constexpr zk_float32 kGuideSuppressTime = 0.5f;

    // manager: the talk manager this talk registers with; null: the game's.
    explicit EventTalkCtrl(EventTalkManager* manager = nullptr) : m_manager(manager) {}
    EventTalkCtrl(const EventTalkCtrl&) = delete;
    EventTalkCtrl& operator=(const EventTalkCtrl&) = delete;
    // Reset.
    virtual ~EventTalkCtrl();

    // False when the speaker has no handle; else the talk is requested (state 1) with no table,
    // line or voice yet.
    bool Setup(zk_uint8 mode, zk_int32 nameId, zk_int32 talkId, zk_float32 referenceDistance,
               zk_float32 maximumDistance, const CharacterCtrlBase* speaker, zk_int32 mapKey);
    bool Setup(zk_uint8 mode, zk_int32 nameId, zk_int32 talkId, zk_float32 referenceDistance,
               zk_float32 maximumDistance, const GameEntityHandle& speaker, zk_int32 mapKey);
    // False when already started; else the speaker is told the talk begins and the talk is
    // registered (the answer is the registration's).
    bool Begin();
    // Stops the speaker's voices and asks the line to end early.
    void SkipLine();
    // Only when started: the speaker, the HUD, the front end, the voice, the partner and the key
    // guides are told the talk is over; state 0 with the reason.
    void End(zk_uint8 reason);
    void Cancel();
    void FinishByMenu(bool firstAnswer);
    // Unregistered, ended (cancelled when it was requested or talking), every field back to its
    // default.
    void Reset();

    // The player's distance to the speaker over the reference distance; 1.0 without a positive
    // reference distance, player or speaker.
    zk_float32 GetDistanceRatio() const;
    // The row at the line index; false without one.
    bool GetCurrentRow(EventTalkRow* out) const;
    bool IsIdle() const { return m_state != kStateRequested && m_state != kStateTalking; }

    // One step of the current talk, from its manager's Update.
    void StepLines(zk_float32 frameTime);
    void StepMenu();

    const GameEntityHandle& GetSpeaker() const { return m_speaker; }
    const ParamTable& GetTable() const { return m_table; }
    zk_int32 GetMapKey() const { return m_mapKey; }
    zk_int32 GetNameId() const { return m_nameId; }
    zk_int32 GetTalkId() const { return m_talkId; }
    zk_int32 GetVoice() const { return m_voice; }
    zk_int32 GetLineIndex() const { return m_lineIndex; }
    zk_float32 GetReferenceDistance() const { return m_referenceDistance; }
    zk_float32 GetMaximumDistance() const { return m_maximumDistance; }
    zk_float32 GetLineTimeLeft() const { return m_lineTimeLeft; }
    zk_float32 GetLineTime() const { return m_lineTime; }
    zk_uint8 GetState() const { return m_state; }
    zk_uint8 GetEndReason() const { return m_endReason; }
    void ClearEndReason() { m_endReason = kEndDone; }
    zk_uint8 GetMode() const { return m_mode; }
    zk_uint8 GetFlags() const { return m_flags; }
    bool IsStarted() const { return (m_flags & kFlagStarted) != 0; }
    // The voice of the current line as the sound manager started it.
    Sound::SoundObject& GetVoiceSound() { return m_voiceSound; }
    const Sound::SoundObject& GetVoiceSound() const { return m_voiceSound; }

private:
    friend class EventTalkManager;
    EventTalkManager* Manager() const;
    bool ReadRow(zk_int32 index, EventTalkRow* out) const;
    // The row of the talk id's index in the table, or -1.
    zk_int32 FindTalkRowIndex() const;
    // Starts the line at the index; false when its row is missing (the talk has ended).
    bool StartLine();
    void SetDefaults();

    // The manager's list of registered talks.
    EventTalkCtrl* m_next = nullptr;
    EventTalkManager* m_manager;
    GameEntityHandle m_speaker;
    ParamTable m_table;
    zk_int32 m_mapKey = -1;
    zk_int32 m_nameId = 0;
    zk_int32 m_talkId = 0;
    zk_int32 m_voice = 0;
    zk_int32 m_lineIndex = -1;
    zk_float32 m_referenceDistance = 0.0f;
    zk_float32 m_maximumDistance = kDefaultMaximumDistance;
    zk_float32 m_lineTimeLeft = 0.0f;
    zk_float32 m_lineTime = 0.0f;
    zk_uint8 m_state = kStateNone;
    zk_uint8 m_endReason = kEndDone;
    zk_uint8 m_mode = kModeLines;
    zk_uint8 m_flags = 0;
    Sound::SoundObject m_voiceSound;
};
