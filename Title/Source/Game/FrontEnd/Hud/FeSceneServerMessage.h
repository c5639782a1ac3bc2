// A text the game server pushes, shown across the top of the screen: a text that fits its box
// shows for 10 seconds; a longer one scrolls through the box (marquee) and closes after three
// passes. A new text while one shows replaces it and starts the count again. One instance is on
// the HUD (slot 24), one on the common operator (which gets the server's pushes).
//
// Contract: main thread only; Show is O(text length) (one measurement), a frame O(1).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeComponentBase;

class FeSceneServerMessage : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kTextPath[2] = {99992544, 99990002};
    static constexpr zk_uint32 kMarqueeFlag = 1;
    static constexpr zk_float32 kScrollSpeed = 8.0f;
    static constexpr zk_float32 kFittingSeconds = 10.0f;
    // A scrolling text closes by its passes; the time only bounds it.
    static constexpr zk_float32 kScrollingSeconds = 1000.0f;
    static constexpr zk_int32 kPasses = 3;

    // Set-up: the text scrolls as a marquee at its speed; the box size is read.
    void Close() override;
    void Update(zk_float32 dt) override;

    // A null text is ignored.
    void Show(const zk_wchar* text);

    bool IsActive() const { return m_active != 0; }
    zk_float32 GetTimeLeft() const { return m_timeLeft; }
    zk_int32 GetPassesLeft() const { return m_passesLeft; }
    zk_float32 GetBoxWidth() const { return m_boxWidth; }
    zk_float32 GetBoxHeight() const { return m_boxHeight; }

private:
    FeComponentBase* TextField() const;

    zk_uint8 m_active = 0;
    zk_float32 m_timeLeft = 0.0f;
    zk_int32 m_passesLeft = 0;
    zk_float32 m_boxWidth = 0.0f;
    zk_float32 m_boxHeight = 0.0f;
};
