// The front end's pointer as the window reports it: buttons held and newly pressed, the latest
// and previous position and the wheel total, gathered from window events between frames; once a
// frame Derive turns them into the three bit words and four position words the menus read, and
// starts the next frame's gathering. The front-end manager owns it. O(1) per event and frame,
// main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FePointerState {
public:
    // Event kinds as the window hands them over.
    enum EventKind : zk_int32 {
        kButton1Down = 0,
        kButton1Up = 1,
        kButton1DoubleClick = 2,
        kButton2Down = 3,
        kButton2DoubleClick = 4,
        kButton2Up = 5,
        kButton3Down = 6,
        kButton3DoubleClick = 7,
        kButton3Up = 8,
        kMove = 9,
        kWheel = 10,
    };
    // Bits of the held and newly-pressed bytes.
    static constexpr zk_uint8 kButton1 = 0x1;
    static constexpr zk_uint8 kButton2 = 0x2;
    static constexpr zk_uint8 kButton3 = 0x4;

    // One event: a button down or up, a move to (x, y), or a wheel step of amount; any other kind
    // is ignored.
    void ApplyEvent(zk_int32 kind, zk_int32 x, zk_int32 y, zk_int32 amount);
    // The frame's words from what gathered since the last call: the pressed word has the buttons
    // newly pressed (button 1 0x2000, button 2 0x8000), the held word those held, the repeat word
    // the pressed word's buttons; all three carry moved 0x10000 (the position changed since the
    // last frame), inactive 0x20000 (the window is not active: the position words are then 0) and
    // the wheel's 0x200000 (total above 0) or 0x100000 (below). Then the newly-pressed byte and
    // the wheel total clear and the latest position becomes the previous one.
    void Derive(bool windowActive);

    zk_uint32 GetPressedWord() const { return m_words[0]; }
    zk_uint32 GetRepeatWord() const { return m_words[1]; }
    zk_uint32 GetHeldWord() const { return m_words[2]; }
    // The four position words (x, y, x, y as floats), as Derive left them.
    const zk_float32* GetPositionWords() const { return m_position; }

    // The latest position and whether the pointer counts (the window was active at the last
    // Derive): what the player's pointer-button record reads.
    zk_int32 GetX() const { return m_x; }
    zk_int32 GetY() const { return m_y; }
    bool IsEnabled() const { return m_enabled; }

    zk_uint8 GetHeldButtons() const { return m_held; }
    zk_uint8 GetNewlyPressedButtons() const { return m_newlyPressed; }
    zk_int32 GetWheelTotal() const { return m_wheelTotal; }

private:
    void Press(zk_uint8 bit) {
        if ((m_held & bit) == 0) m_newlyPressed |= bit;
        m_held |= bit;
    }
    void Release(zk_uint8 bit) { m_held &= static_cast<zk_uint8>(~bit); }

    zk_uint8 m_held = 0;
    zk_uint8 m_newlyPressed = 0;
    bool m_enabled = true;
    zk_int32 m_x = 0;
    zk_int32 m_y = 0;
    zk_int32 m_previousX = 0;
    zk_int32 m_previousY = 0;
    zk_int32 m_wheelTotal = 0;
    zk_uint32 m_words[3] = {0, 0, 0};
    zk_float32 m_position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
