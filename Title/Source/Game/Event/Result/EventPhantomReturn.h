// The notices of visitors leaving the local world (sent home, dead, returned): one HUD message
// naming the visitor and, for some, a reward for the world's owner. Each visitor is reported at
// most once per session (its player id is remembered until the session ends), at most four
// notices wait (a fifth is dropped) and at most four ids are remembered (a fifth pushes out the
// oldest). The messages are held back while the last event result announces the same event.
// Notices play one at a time: the message with a 7.0 s wait, then the reward with a 1.0 s wait.
//
// Other players' names are outside input: a name reaches the HUD only as the message's text
// argument, cut to 31 UTF-16 units (never inside a surrogate pair) with the front end's tag and
// colour markup characters, control characters and lone surrogates replaced, so a name can carry
// neither markup nor format directives.
//
// Contract: main thread only; every operation is O(1) (fixed capacities of 4 and 31 characters).
#pragma once

#include "ClassLibrary/Core/Text/ZKFixedString.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

class FeManager;

// A wide text of at most 31 characters held inline.
typedef ZKTX::ZKFixedBasicString<zk_wchar, 32> FixedWString;

struct FixedWideString31 {
    // The text (length -1: up to its terminating zero; null: empty), cut to 31 units; a
    // surrogate pair that the cut would split is left out whole.
    static void Assign(FixedWString* out, const zk_wchar* text, zk_int32 length);
    // As Assign, then '<', '>' and '#' (the front end's tag and colour markup) become their
    // full-width forms, control characters spaces and lone surrogates U+FFFD: the form in which
    // another player's name may be shown.
    static void AssignShownName(FixedWString* out, const zk_wchar* text, zk_int32 length);
};

// The HUD message of a phantom-return notice, its text inserted as the message's argument.
class ShowMessageJob {
public:
    static constexpr zk_int32 kFinished = 2;
    // The in-game system texts, which hold the HUD messages of the event results and notices.
    static constexpr zk_int32 kMessageCategory = 1;
    ShowMessageJob(zk_int32 messageId, const FixedWString& text) : m_messageId(messageId), m_text(text) {}
    // The message's text as the HUD's event message: with an argument (null: none), the text's
    // string conversion takes it as plain text; the text itself is never a printf format, and a
    // message the texts do not hold shows nothing. Nothing without a front end.
    static void ShowOnHud(FeManager* frontEnd, zk_int32 messageId, const zk_wchar* argument);
    // Shows the message (nothing without a front end) and reports 2.
    zk_int32 Update(FeManager* frontEnd);
    zk_int32 GetResult() const { return m_result; }

private:
    zk_int32 m_result = 0;
    zk_int32 m_messageId;
    FixedWString m_text;
};

class EventPhantomReturn {
public:
    static constexpr zk_uint32 kNoticeCapacity = 4;
    static constexpr zk_uint32 kIdCapacity = 4;
    static constexpr zk_float32 kMessageWait = 7.0f;
    static constexpr zk_float32 kRewardWait = 1.0f;
    static constexpr zk_int32 kOwnerModeDraw = 10040;
    static constexpr zk_int32 kDrawParamWord = 106;
    static constexpr zk_int32 kDualModeMessage = 1222201;

    struct Notice {
        zk_uint8 mode = 0;
        FixedWString playerId;
        zk_uint8 flag = 0;
        zk_uint8 suppress = 0;
        zk_wchar name[32] = {};
    };
    // The bytes of a character-mode row the notices read: the class (byte 0), the role (byte 1,
    // 0 for the world's owner) and byte 8.
    struct ModeRow {
        zk_uint8 modeClass = 0;
        zk_uint8 role = 0;
        zk_uint8 byte8 = 0;
    };
    // One step of the playing chain.
    struct Step {
        enum Kind : zk_uint8 { kMessage, kWait, kReward };
        Kind kind = kWait;
        zk_int32 value = 0;
        zk_float32 seconds = 0.0f;
    };

    explicit EventPhantomReturn(zk_uint8 mode);
    virtual ~EventPhantomReturn();
    EventPhantomReturn(const EventPhantomReturn&) = delete;
    EventPhantomReturn& operator=(const EventPhantomReturn&) = delete;

    // The local player's character mode (0 without one).
    static zk_uint8 GetLocalPlayerMode();
    // 1 for result types 1, 3, 4, 6, 7, 14, 15, 18, 19, 26, 27 and 28, else 0 (also outside 0-28).
    static zk_uint8 SuppressOfResultType(zk_int32 type);
    void OnResult(zk_int32 resultType) { m_suppress = SuppressOfResultType(resultType); }
    // Lengths of -1: zero-terminated texts. Nothing for an id already reported this session.
    void AddNotice(zk_uint8 mode, const zk_wchar* playerId, zk_int32 idLength, const zk_wchar* name,
                   zk_int32 nameLength, zk_uint8 flag);
    void RemoveReportedId(const zk_wchar* playerId, zk_int32 length);
    void Update(zk_float32 frameTime);

    // The message of the notice (0: none).
    zk_int32 MessageOf(const Notice& notice) const;

    zk_uint8 GetMode() const { return m_mode; }
    zk_uint8 GetSuppress() const { return m_suppress; }
    zk_uint32 GetNoticeCount() const { return m_notices.size(); }
    const Notice& GetNotice(zk_uint32 index) const { return m_notices[index]; }
    zk_uint32 GetReportedCount() const { return m_reported.size(); }
    const FixedWString& GetReportedId(zk_uint32 index) const { return m_reported[index]; }
    bool IsPlaying() const { return m_stepCount != 0; }

protected:
    // What the notices ask of the game (tests answer in its place).
    virtual bool ReadModeRow(zk_uint8 mode, ModeRow* out) const;
    virtual bool IsSessionActive() const;
    virtual FeManager* GetFrontEnd() const;
    virtual zk_int32 GetDrawParamWord() const;
    // The reward's item draw (kind 1, no refresh), shown through the event windows.
    virtual void Remunerate(zk_int32 draw);

private:
    void ShowNext();
    void Push(Step::Kind kind, zk_int32 value, zk_float32 seconds);

    zk_uint8 m_mode;
    zk_uint8 m_suppress = 0;
    ZKUT::ZKFixedVector<Notice, kNoticeCapacity> m_notices;
    ZKUT::ZKFixedVector<FixedWString, kIdCapacity> m_reported;
    // The chain: at most a message, its wait, a reward and its wait.
    Step m_steps[4];
    zk_int32 m_stepCount = 0;
    zk_int32 m_stepAt = 0;
    zk_float32 m_waited = 0.0f;
    FixedWString m_messageText;
};
