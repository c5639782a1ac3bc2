// The HUD's talk subtitles (HUD slot 11): the line a character speaks (from the area's talk file),
// the speaker's name, and, when the conversation asks a question, two answer buttons the player
// moves between and decides on. A line stays for its time and then closes itself (auto-close) or
// stays until closed; an open choice holds menu-state category 8 (talk choice).
//
// Contract: main thread only; every operation is O(text length). Texts are copied into the
// layout's text fields. The manager given (null: the game's, found on use) gives the input and
// receives the menu-state switches; the game's talk-text option comes from the Game (none: on).
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

class AppPadState;
class FeManager;

class FeTalk : public FeSceneBase {
public:
    static constexpr zk_uint32 kLabelSpeak = 134;
    static constexpr zk_uint32 kLabelSpeakOther = 135;
    static constexpr zk_uint32 kLabelClose = 136;
    static constexpr zk_uint32 kLabelPressed = 108;
    static constexpr zk_uint32 kLabelSelected = 126;
    // Elements: the line holder with its line and second text, the name, the answer buttons and
    // the path from a button down to its label.
    static constexpr zk_uint32 kLineHolder = 1120002;
    static constexpr zk_uint32 kLine = 1120001;
    static constexpr zk_uint32 kSecondLine = 1120000;
    static constexpr zk_uint32 kName = 1120003;
    static constexpr zk_uint32 kFirstButton = 1120005;
    static constexpr zk_uint32 kSecondButton = 1120004;
    static constexpr zk_uint32 kButtonPath[3] = {1120007, 1120006, 99990002};
    static constexpr zk_uint32 kCaption = 99990002;
    static constexpr zk_int32 kNameCategory = 4;
    static constexpr zk_int32 kChoiceCategory = 0;
    static constexpr zk_int32 kMenuStateCategory = 8;
    // The pressed-edge bits that move between and decide on the answers: the first button's
    // (0x100000 of the low word, 0x8 of the high one), the second's, decide.
    static constexpr zk_uint64 kFirstBits = 0x100000ull | (0x8ull << 32);
    static constexpr zk_uint64 kSecondBits = 0x200000ull | (0x10ull << 32);
    static constexpr zk_uint64 kDecideBit = 0x10000ull;

    enum State : zk_int32 { kIdle = 0, kSpeaking = 1, kClosing = 2 };
    enum ChoiceState : zk_int32 { kChoiceNone = 0, kChoiceOpen = 1, kChoiceAnswered = 2 };

    class Game {
    public:
        virtual ~Game() = default;
        // The game settings' talk-text option (on without a settings record).
        virtual bool IsTalkTextOn() const { return true; }
    };

    explicit FeTalk(const Game* game = nullptr, FeManager* manager = nullptr) : m_game(game), m_manager(manager) {}
    ~FeTalk() override;
    void SetGame(const Game* game) { m_game = game; }

    // Set-up: the scene and both answer buttons rest, the texts are emptied.
    void Close() override;
    void Update(zk_float32 dt) override;

    // A line of the area's talk file for the seconds given; with the talk-text option off the
    // texts stay as they were and only the timing runs. Closes any choice.
    void Open(zk_int32 mapId, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool autoClose);
    // The line leaves (136 when it is speaking); closes any choice.
    void CloseTalk();
    // Not speaking and not closing (a line kept after its time counts as closed).
    bool IsClosed() const { return m_state == kIdle; }
    // The two answer buttons with texts of category 0.
    void ShowChoices(zk_int32 textA, zk_int32 textB);
    void CloseChoice();
    bool IsChoiceOpen() const { return m_choiceState != kChoiceNone; }
    zk_int32 GetChoiceResult() const { return m_answer; }

    zk_int32 GetState() const { return m_state; }
    zk_float32 GetTimeLeft() const { return m_timeLeft; }
    zk_int32 GetChoiceState() const { return m_choiceState; }
    zk_int32 GetCursor() const { return m_cursor; }
    bool HoldsMenuState() const { return m_category.Holds(); }

private:
    void SetButtonText(zk_uint32 button, const zk_wchar* text);
    void EmptyTexts();
    void UpdateChoice();
    const AppPadState* Input() const;
    FeManager* Manager() const;

    const Game* m_game;
    FeManager* m_manager;
    zk_int32 m_spare = 0;
    zk_int32 m_state = kIdle;
    zk_float32 m_timeLeft = 0.0f;
    zk_uint8 m_autoClose = 1;
    zk_int32 m_choiceState = kChoiceNone;
    zk_int32 m_cursor = 0;
    zk_int32 m_answer = 0;
    MenuStateCategoryHolder m_category;
};

// The talk's backdrop (HUD slot 12): a plain scene the front-end manager shows (102) and hides
// (104) around a conversation.
class FeTalkBack : public FeSceneBase {};
