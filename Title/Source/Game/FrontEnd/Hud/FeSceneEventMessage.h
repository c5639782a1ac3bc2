// A timed line of text over the game (two of them on the HUD, slots 20 and 21): shown with its
// text and a time (102), it closes itself (104) once the time has run out, or when asked to.
//
// Contract: main thread only; O(text length) per Show, O(1) per frame.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeSceneEventMessage : public FrontendEx::FexScene {
public:
    // The text field, under the root's box.
    static constexpr zk_uint32 kTextPath[4] = {99992544, 99992608, 99992608, 99990002};
    // Times shorter than this count as run out.
    static constexpr zk_float32 kMinimumTime = 1.1920929e-7f;

    void Update(zk_float32 dt) override;

    // Writes the text (null: the empty text), keeps the time and opens.
    void Show(const zk_wchar* text, zk_float32 seconds);
    // Leaves (104) unless the layout rests already.
    void CloseMessage();
    // The layout rests at 101 (true while detached).
    bool IsClosed() const;
    // Back to rest with no time left, without an animation.
    void Reset();
    zk_float32 GetTimeLeft() const { return m_timeLeft; }

private:
    zk_float32 m_timeLeft = 0.0f;
};
