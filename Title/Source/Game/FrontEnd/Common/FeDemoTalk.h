// The cut-scene subtitle: a prologue text or a talk line shown for a time, then closed by itself
// (auto-close) or kept until the caller closes it. With the game's text display option off the
// timing runs and no text is written.
//
// Contract: owned by the common operator; main thread only; O(1) per update.
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Hud/FeTalk.h"

class FeDemoTalk : public FeSceneBase {
public:
    enum State : zk_int32 { kHidden = 0, kWaitingToHide = 1, kShowing = 2, kClosing = 3 };
    static constexpr zk_int32 kPrologueCategory = 25;
    static constexpr zk_uint32 kTexts = 80070005;
    static constexpr zk_uint32 kLine = 80070001;
    static constexpr zk_uint32 kSecondLine = 80070000;
    static constexpr zk_uint32 kNameLine = 80070002;
    static constexpr zk_uint32 kButton = 80070004;
    static constexpr zk_uint32 kMarkA = 80070006;
    static constexpr zk_uint32 kMarkB = 80070007;
    static constexpr zk_uint32 kCaption = 99990002;
    static constexpr zk_uint32 kLabelLeaving = 136;

    // game null: texts always show.
    explicit FeDemoTalk(const FeTalk::Game* game = nullptr) : m_game(game) {}

    void ShowPrologue(zk_int32 textId, zk_float32 seconds, bool autoClose);
    // The area's talk text of the id (the message repository's).
    void ShowTalk(zk_int32 mapId, zk_int32 textId, zk_float32 seconds, bool autoClose);
    void CloseTalk();
    bool IsIdle() const { return m_state == kHidden || m_state == kWaitingToHide; }
    void ButtonIn();
    void ButtonOut();
    void Close() override;
    void Update(zk_float32 dt) override;

    zk_int32 GetState() const { return m_state; }
    zk_float32 GetTimeLeft() const { return m_timeLeft; }
    // The text shown last (null when cleared).
    const zk_wchar* GetText() const { return m_text; }

private:
    void Show(const zk_wchar* text, zk_float32 seconds, bool autoClose);
    void ClearTexts();

    const FeTalk::Game* m_game;
    zk_int32 m_state = kWaitingToHide;
    zk_float32 m_timeLeft = 0.0f;
    zk_uint8 m_autoClose = 1;
    const zk_wchar* m_text = nullptr;
};
