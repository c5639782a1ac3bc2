/*
 * Gathers window events into button, position and wheel state, then turns that state into one
 * frame's words. ApplyEvent can run many times between two calls of Derive, which reads what has
 * gathered and clears the newly pressed buttons and the wheel total. Held buttons and the latest
 * position carry over.
 */
#include "Title/Source/Game/FrontEnd/FePointerState.h"

#include <cstdint>

#include "Title/Source/Game/FrontEnd/FeMenuInput.h"

void FePointerState::ApplyEvent(zk_int32 kind, zk_int32 x, zk_int32 y, zk_int32 amount) {
    switch (kind) {
    // A double click counts as a press; Press marks a button new only if it was not already held.
    case kButton1Down:
    case kButton1DoubleClick: Press(kButton1); break;
    case kButton1Up: Release(kButton1); break;
    case kButton2Down:
    case kButton2DoubleClick: Press(kButton2); break;
    case kButton2Up: Release(kButton2); break;
    case kButton3Down:
    case kButton3DoubleClick: Press(kButton3); break;
    case kButton3Up: Release(kButton3); break;
    case kMove:
        m_x = x;
        m_y = y;
        break;
    case kWheel:
        // Saturating: a flood of wheel events must not wrap the total's sign.
        if (amount > 0 && m_wheelTotal > INT32_MAX - amount) m_wheelTotal = INT32_MAX;
        else if (amount < 0 && m_wheelTotal < INT32_MIN - amount) m_wheelTotal = INT32_MIN;
        else m_wheelTotal += amount;
        break;
    default: break;
    }
}

void FePointerState::Derive(bool windowActive) {
    zk_uint32 state = 0;
    if (m_x != m_previousX || m_y != m_previousY) state |= FeInputBit::kPointerMoved;
    if (!windowActive) state |= FeInputBit::kPointerInactive;
    if (m_wheelTotal > 0) state |= FeInputBit::kWheelDown;
    if (m_wheelTotal < 0) state |= FeInputBit::kWheelUp;
    auto buttonBits = [](zk_uint8 buttons) {
        zk_uint32 bits = 0;
        if (buttons & kButton1) bits |= FeInputBit::kPointerButton1;
        if (buttons & kButton2) bits |= FeInputBit::kPointerButton2;
        return bits;
    };
    // A button pressed and released between two calls still shows: for button 1 this word has
    // 0x2000 while the held word lacks it.
    m_words[0] = buttonBits(m_newlyPressed) | state;
    m_words[1] = m_words[0];
    m_words[2] = buttonBits(m_held) | state;
    // Only the reported position goes to 0; m_x and m_y keep the last move.
    const zk_float32 x = windowActive ? static_cast<zk_float32>(m_x) : 0.0f;
    const zk_float32 y = windowActive ? static_cast<zk_float32>(m_y) : 0.0f;
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = x;
    m_position[3] = y;
    m_enabled = windowActive;
    m_newlyPressed = 0;
    m_wheelTotal = 0;
    m_previousX = m_x;
    m_previousY = m_y;
}
