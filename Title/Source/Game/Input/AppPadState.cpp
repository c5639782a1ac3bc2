/*
 * AppPadState turns one device reading into a word of action bits and eight floats, then finds
 * presses, releases and repeats by comparing with the previous update. It keeps two parallel sets:
 * buttons holds pad and keyboard input, clickButtons the same plus mouse clicks and wheel. Mouse
 * events collect in mouseFlags and wheelTotal between updates and are used up by an update in
 * keyboard play. AppPadManager updates two device states, the first also taking the keyboard, and
 * then merges them into a third, which callers read like the others.
 */
#include "Title/Source/Game/Input/AppPadState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace AppPadStateParts {

constexpr zk_uint64 Bit(zk_int32 n) { return zk_uint64(1) << n; }
// Bits from kEdgeBits upward get no edges or repeats, although they may be set in buttons. The
// shift needs kEdgeBits below 64.
constexpr zk_uint64 kEdgeMask = (zk_uint64(1) << AppPadState::kEdgeBits) - 1;
// The mouse action table's rows: left, right, middle click, left and right double-click, wheel
// away from and towards the user.
constexpr zk_int32 kMouseRowKeys[7] = {0, 1, 2, 11, 12, 6, 7};
constexpr zk_float32 kDoubleClickSeconds = 0.2f;

// Maps a configured key to its row in m_mouseActions, for example key 11 to row 3 and key 6 to row
// 5. Keys that are not mouse actions give -1.
zk_int32 RowOfKey(zk_int32 key) {
    for (zk_int32 row = 0; row < 7; ++row)
        if (kMouseRowKeys[row] == key) return row;
    return -1;
}

zk_float32 SecondsSince(zk_uint64 then) {
    const zk_uint64 now = ZKKR::GetPerformanceCounter();
    const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
    // The values are unsigned, so a clock that has not moved past then must be caught before the
    // subtraction wraps to a huge time.
    if (now <= then || frequency == 0) return 0.0f;
    return static_cast<zk_float32>(static_cast<double>(now - then) / static_cast<double>(frequency));
}

}  // namespace AppPadStateParts

void AppPadState::Clear() {
    // A negative index makes Update deliver empty input until Build assigns a pad.
    padIndex = -1;
    buttons = pressed = repeat = released = 0;
    std::fill(std::begin(floats), std::end(floats), 0.0f);
    std::fill(std::begin(counters), std::end(counters), 0);
    clickButtons = clickPressed = clickRepeat = clickReleased = 0;
    std::fill(std::begin(clickFloats), std::end(clickFloats), 0.0f);
    std::fill(std::begin(clickCounters), std::end(clickCounters), 0);
    mask = ~zk_uint64(0);
    // Both start as connected, so a fresh state does not look like a pad that was just plugged in.
    connected = previouslyConnected = 1;
    rumbleLeft = rumbleRight = 0.0f;
    rumbleEnabled = 1;
    mouseX = mouseY = wheelTotal = 0;
    mouseFlags = 0;
    previousMouseX = previousMouseY = mouseDx = mouseDy = 0;
    heldClick[0] = heldClick[1] = heldClick[2] = 0;
    lastLeftPress = lastRightPress = 0;
    clickPending = 0;
    std::memset(m_mouseActions, kNoAction, sizeof(m_mouseActions));
}

// Values within 0.36 of the centre become 0, and the rest is stretched so that output starts at 0
// on the zone's edge and still reaches 1: 0.2 gives 0, 0.68 gives 0.5, -0.68 gives -0.5 and 1
// gives 1.
zk_float32 AppPadState::DeadZone(zk_float32 v) {
    if (v > 0.0f) {
        const zk_float32 w = (v - 0.36f) / 0.64f;
        return w > 0.0f ? w : 0.0f;
    }
    if (v < 0.0f) {
        const zk_float32 w = (v + 0.36f) / 0.64f;
        return w < 0.0f ? w : 0.0f;
    }
    return 0.0f;
}

void AppPadState::BuildMouseActions(const KeyConfigEntry* entries, zk_int32 count) {
    std::memset(m_mouseActions, kNoAction, sizeof(m_mouseActions));
    for (zk_int32 i = 0; entries != nullptr && i < count; ++i) {
        const zk_int32 row = AppPadStateParts::RowOfKey(entries[i].key);
        if (row < 0) continue;
        zk_int32 column = 0;
        // The columns must agree with ModifierColumn. A modifier not listed here lands in the
        // plain column 0.
        switch (entries[i].modifier) {
        case 43: column = 1; break;
        case 42: column = 2; break;
        case 44: column = 3; break;
        default: break;
        }
        // When two entries share a row and column, the later one wins.
        m_mouseActions[row][column] = static_cast<zk_uint8>(entries[i].action);
    }
    // Runs after all entries are placed, since the plain action may come later in the list than
    // the modified ones.
    for (auto& row : m_mouseActions)
        for (zk_int32 column = 1; column < 4; ++column)
            if (row[column] == 0) row[column] = row[0];
}

// The low three bits of mouseFlags are the buttons held, and 0x08, 0x10 and 0x20 mark new presses.
// A button-up clears just the held bit, so a press released before the next Update is still seen
// there. The modifier bits stay set if the key was held at any event since the flags were last
// cleared.
void AppPadState::OnMouseEvent(const AppMouseEvent& event) {
    switch (event.kind) {
    case 1: mouseFlags &= ~1u; break;
    case 3:
    case 4:
        // The press mark is set on the change from up to held, so a repeated down message for a
        // held button adds no second press.
        if ((mouseFlags & 2u) == 0) mouseFlags |= 0x10u;
        mouseFlags |= 2u;
        break;
    case 5: mouseFlags &= ~2u; break;
    case 6:
    case 7:
        if ((mouseFlags & 4u) == 0) mouseFlags |= 0x20u;
        mouseFlags |= 4u;
        break;
    case 8: mouseFlags &= ~4u; break;
    case 9:
        mouseX = event.x;
        mouseY = event.y;
        break;
    case 10: wheelTotal += event.wheel; break;
    default:
        if ((mouseFlags & 1u) == 0) mouseFlags |= 0x08u;
        mouseFlags |= 1u;
        break;
    }
    if (event.flags & 1u) mouseFlags |= 0x40u;
    if (event.flags & 2u) mouseFlags |= 0x80u;
    if (event.flags & 4u) mouseFlags |= 0x100u;
    if (event.flags & 8u) mouseFlags |= 0x200u;
}

// Control wins over Shift, and Shift over the third modifier: with 0x200 and 0x100 both set the
// result is column 1.
zk_int32 AppPadState::ModifierColumn() const {
    if (mouseFlags & 0x200u) return 1;
    if (mouseFlags & 0x100u) return 2;
    if (mouseFlags & 0x400u) return 3;
    return 0;
}

zk_uint64 AppPadState::ActionBit(zk_int32 row) const {
    const zk_uint8 action = m_mouseActions[row][ModifierColumn()];
    // Values of 64 and above mean no action here, and the test also keeps the shift within the
    // word.
    return action < 64 ? AppPadStateParts::Bit(action) : 0;
}

// Tells single from double clicks for the left (0) and right (1) button. A press first waits as
// pending: a second press 0.15 s later yields the double-click action at once, while without one
// the click action comes with the first update at 0.2 s or later. Single clicks are thus delayed
// by design of this wait. The caller must have set clickButtons for this update already, as bits
// are only added.
void AppPadState::Clicks(zk_int32 button, zk_uint64& pressTime, zk_int32 clickRow, zk_int32 doubleRow) {
    const zk_uint32 pendingBit = button == 0 ? 1u : 2u;
    const bool pressedNow = (mouseFlags & (0x08u << button)) != 0;
    zk_float32 t = AppPadStateParts::SecondsSince(pressTime);
    if (pressedNow) {
        if ((clickPending & pendingBit) != 0 && t < AppPadStateParts::kDoubleClickSeconds) {
            heldClick[button] = ActionBit(doubleRow);
            clickButtons |= heldClick[button];
            clickPending &= ~pendingBit;
        } else {
            clickPending |= pendingBit;
            pressTime = ZKKR::GetPerformanceCounter();
            // The time measured above belongs to an older press; left as it was, the test below
            // could fire the click immediately.
            t = 0.0f;
        }
    }
    if ((clickPending & pendingBit) != 0 && t >= AppPadStateParts::kDoubleClickSeconds) {
        heldClick[button] = ActionBit(clickRow);
        clickButtons |= heldClick[button];
        clickPending &= ~pendingBit;
    }
    // The action stays on while the button is held. If the button was already up when the click
    // was decided, the bit added above lasts this one update.
    if ((mouseFlags & (1u << button)) != 0)
        clickButtons |= heldClick[button];
    else
        heldClick[button] = 0;
}

void AppPadState::Edges(zk_uint64 now, zk_uint64 before, zk_uint64& pressedOut, zk_uint64& repeatOut,
                        zk_uint64& releasedOut, zk_int32* counterTable) {
    // With now 0110 and before 0011, pressed is 0100 and released is 0001; the bit held in both
    // gives neither.
    pressedOut = now & ~before & AppPadStateParts::kEdgeMask;
    releasedOut = before & ~now & AppPadStateParts::kEdgeMask;
    repeatOut = StepRepeats(now, pressedOut, counterTable, kEdgeBits);
}

// Repeats count updates, not seconds. A bit repeats on its press, again after kRepeatFirst + 1
// further updates, and then on every second update while held; release resets its counter.
// AppMouse uses this for its three buttons too, so counterTable needs count entries.
zk_uint64 AppPadState::StepRepeats(zk_uint64 down, zk_uint64 pressed, zk_int32* counterTable, zk_int32 count) {
    zk_uint64 repeats = 0;
    for (zk_int32 bit = 0; bit < count; ++bit) {
        const zk_uint64 b = AppPadStateParts::Bit(bit);
        if ((down & b) == 0) {
            counterTable[bit] = 0;
        } else if ((pressed & b) != 0) {
            counterTable[bit] = kRepeatFirst;
            repeats |= b;
        } else if (--counterTable[bit] < 0) {
            counterTable[bit] = 1;
            repeats |= b;
        }
    }
    return repeats;
}

void AppPadState::Update(PadStateSource& source, zk_float32 seconds, bool rumbleAllowed, bool keyboardPlay,
                         bool isFirst) {
    using AppPadStateParts::Bit;
    if (padIndex < 0) {
        buttons = pressed = repeat = released = 0;
        clickButtons = clickPressed = clickRepeat = clickReleased = 0;
        std::fill(std::begin(floats), std::end(floats), 0.0f);
        std::fill(std::begin(clickFloats), std::end(clickFloats), 0.0f);
        return;
    }
    // Rumble: the right motor's value is halved, so it reaches at most 32767.
    if (rumbleAllowed && rumbleEnabled != 0 && (rumbleLeft > 0.0f || rumbleRight > 0.0f)) {
        const zk_float32 left = std::clamp(rumbleLeft, 0.0f, 1.0f);
        const zk_float32 right = std::clamp(rumbleRight, 0.0f, 1.0f);
        // Multiplying by 257 spreads 0 to 255 over the full 16 bits: 1.0 gives 255 * 257 = 65535,
        // and 0.5 gives 127 * 257 = 32639.
        const auto l = static_cast<zk_uint32>(static_cast<zk_int32>(left * 255.0f) * 257);
        const auto r = static_cast<zk_uint32>(static_cast<zk_int32>(right * 255.0f) * 257) / 2;
        source.SetRumble(padIndex, static_cast<zk_uint16>(l), static_cast<zk_uint16>(r));
        // A request lasts one update; unless it is added again, the next update stops the motors.
        rumbleLeft = rumbleRight = 0.0f;
    } else {
        source.StopRumble(padIndex);
    }

    // Saved before the words are rebuilt, as the edges at the end compare against them.
    const zk_uint64 before = buttons;
    const zk_uint64 clickBefore = clickButtons;
    previouslyConnected = connected;
    // Stays 0 when the pad cannot be read, so buttons held until then come out as released.
    buttons = 0;
    PadReading reading;
    bool isConnected = false;
    const bool updated = source.UpdatePad(padIndex, seconds, reading, isConnected);
    connected = isConnected ? 1 : 0;
    if (updated) {
        // Bits 0 to 15 and 18 to 25 are taken as they are. Bits 16 and 17 are left out because the
        // button swap may exchange them.
        constexpr zk_uint64 kDirect = 0xFFFFull | (0xFFull << 18);
        buttons = reading.bits & kDirect;
        zk_uint64 b16 = reading.bits & Bit(16), b17 = reading.bits & Bit(17);
        if (source.IsButtonSwap()) {
            const zk_uint64 t = b16;
            // With just bit 17 set, the shift moves it to bit 16, and bit 17 ends up clear.
            b16 = b17 >> 1;
            b17 = t << 1;
        }
        buttons |= b16 | b17;
        // The dead zone applies to the first four analogs. Analogs 4 and 5 go to floats 6 and 7
        // without it.
        for (zk_int32 i = 0; i < 4; ++i) floats[i] = DeadZone(reading.analog[i]);
        floats[4] = floats[5] = 0.0f;
        floats[6] = reading.analog[4];
        floats[7] = reading.analog[5];
        const zk_int32 mode = source.GetMode();
        if (mode == 2) floats[3] = -floats[3];
        if (mode == 3) {
            // Brings inputs between -1 and 1 into 0 to 1, the first of them reversed: analog 4 at
            // -1 gives 1, while analog 5 at -1 gives 0.
            floats[6] = (1.0f - reading.analog[4]) * 0.5f;
            floats[7] = (reading.analog[5] + 1.0f) * 0.5f;
        }
        // Applied before the mirroring below, so a masked button does not set its mirror bit
        // either.
        buttons &= mask;
    } else {
        std::fill(std::begin(floats), std::end(floats), 0.0f);
    }
    // Copies eight buttons to bits 33 to 40 in this order, for example bit 6 to 37 and bit 15 to
    // 40. Keyboard actions are added afterwards and are not mirrored.
    constexpr zk_int32 kMirrored[8] = {0, 1, 2, 3, 6, 7, 14, 15};
    for (zk_int32 i = 0; i < 8; ++i)
        if (buttons & Bit(kMirrored[i])) buttons |= Bit(33 + i);

    // Only the first state takes the keyboard, so the second pad's state stays free of it.
    if (keyboardPlay && isFirst) {
        const zk_uint64 keys = source.UpdateKeyboard(seconds);
        const KeyConfigEntry* entries = source.GetKeyConfigEntries();
        const zk_int32 count = source.GetKeyConfigCount();
        // The entry test reads the action's bit, not the entry's own key: two entries for one
        // action both count while either key is held.
        constexpr zk_int32 kStickFloat[8] = {1, 1, 0, 0, 3, 3, 2, 2};
        // Actions 18 to 25 push a stick float by a full step: 18 adds 1 to floats[1] and 19 takes
        // 1 away, so holding both leaves the pad's own value.
        constexpr zk_float32 kStickStep[8] = {1, -1, -1, 1, 1, -1, -1, 1};
        for (zk_int32 i = 0; entries != nullptr && i < count; ++i) {
            const KeyConfigEntry& entry = entries[i];
            // Keys up to 53 are skipped here; they include the mouse keys, which the click code
            // below handles. The range test keeps the shift valid.
            if (entry.key <= 53 || entry.action < 0 || entry.action >= 64) continue;
            if ((keys & Bit(entry.action)) == 0) continue;
            if (entry.modifier != 0 && (entry.modifier < 0 || entry.modifier >= 64 || (keys & Bit(entry.modifier)) == 0))
                continue;
            buttons |= Bit(entry.action);
            if (entry.action >= 18 && entry.action <= 25)
                floats[kStickFloat[entry.action - 18]] += kStickStep[entry.action - 18];
        }
        // Passes held keyboard modifiers to the mouse side. It must come before the click code,
        // which picks its action column from these flags.
        if (keys & Bit(44)) mouseFlags |= 0x400u;
        if (keys & Bit(43)) mouseFlags |= 0x200u;
        if (keys & Bit(42)) mouseFlags |= 0x100u;
        buttons &= mask;
    }

    // The click set starts as a copy, so mouse actions show up in clickButtons and never in
    // buttons.
    clickButtons = buttons;
    std::copy(std::begin(floats), std::end(floats), std::begin(clickFloats));
    if (keyboardPlay) {
        Clicks(0, lastLeftPress, 0, 3);
        Clicks(1, lastRightPress, 1, 4);
        // The middle button has no double-click row, so its action starts without the wait.
        if (mouseFlags & 0x20u) heldClick[2] = ActionBit(2);
        if (mouseFlags & 4u)
            clickButtons |= heldClick[2];
        else
            heldClick[2] = 0;
        // The wheel gives one action bit however many notches were turned; turns that cancel out
        // give none.
        if (wheelTotal > 0) clickButtons |= ActionBit(6);
        if (wheelTotal < 0) clickButtons |= ActionBit(5);
        mouseDx = mouseX - previousMouseX;
        mouseDy = mouseY - previousMouseY;
        previousMouseX = mouseX;
        previousMouseY = mouseY;
        wheelTotal = 0;
        // Keeps the held buttons; presses, drags and modifiers have served this update and must
        // not count again.
        mouseFlags &= 7u;
    }

    Edges(buttons, before, pressed, repeat, released, counters);
    // Separate counters, because a mouse click can start a repeat in this set that the first set
    // does not have.
    Edges(clickButtons, clickBefore, clickPressed, clickRepeat, clickReleased, clickCounters);
}

void AppPadManager::Build(const KeyConfigEntry* entries, zk_int32 count) {
    // The third state keeps index -1, as Merge alone fills its input.
    for (AppPadState& state : m_states) state.Clear();
    for (zk_int32 i = 0; i < 2; ++i) {
        m_states[i].padIndex = i;
        m_states[i].BuildMouseActions(entries, count);
    }
}

void AppPadManager::ReapplyKeyConfig(const KeyConfigEntry* entries, zk_int32 count) {
    // The mouse tables first: the entries may be the device set's own copy, which the rebind
    // replaces.
    for (zk_int32 i = 0; i < 2; ++i) m_states[i].BuildMouseActions(entries, count);
    if (m_source != nullptr) m_source->Rebind(entries, count);
}

// Indices 0 and 1 are the device states, 2 and -1 the merged one. Indices 3 and 4 go through
// m_assign, or straight to pads 0 and 1 while nothing is assigned. With m_assign {1, -1}, index 3
// gives 1 and index 4 gives -1, which GetState answers with the empty state.
zk_int32 AppPadManager::StateIndexOf(zk_int32 index) const {
    if (index == -1) return 2;
    if (index >= 0 && index <= 2) return index;
    if (index == 3 || index == 4) {
        if (m_assign[0] >= 0 || m_assign[1] >= 0) return m_assign[index - 3];
        return index - 3;
    }
    return -1;
}

const AppPadState& AppPadManager::GetState(zk_int32 index) const {
    const zk_int32 mapped = StateIndexOf(index);
    if (m_inputOff || mapped < 0 || mapped > 2) return m_empty;
    return m_states[mapped];
}

// The writable counterpart of GetState. It gives null where GetState gives the empty state, so
// rumble calls for such an index are dropped.
AppPadState* AppPadManager::Mapped(zk_int32 index) {
    const zk_int32 mapped = StateIndexOf(index);
    if (m_inputOff || mapped < 0 || mapped > 2) return nullptr;
    return &m_states[mapped];
}

void AppPadManager::SetRumbleEnabled(zk_int32 index, bool on) {
    if (AppPadState* state = Mapped(index)) state->rumbleEnabled = on ? 1 : 0;
}

void AppPadManager::AddRumble(zk_int32 index, zk_float32 left, zk_float32 right) {
    if (AppPadState* state = Mapped(index)) state->AddRumble(left, right);
}

void AppPadManager::OnMouseEvent(const AppMouseEvent& event) {
    m_states[0].OnMouseEvent(event);
    m_states[1].OnMouseEvent(event);
}

void AppPadManager::SetCursorPosition(zk_int32 x, zk_int32 y) {
    m_states[0].SetCursorPosition(x, y);
    m_states[1].SetCursorPosition(x, y);
}

void AppPadManager::ResetClickState() {
    m_states[0].ResetClickState();
    m_states[1].ResetClickState();
}

void AppPadManager::ResetInputState() {
    for (AppPadState& state : m_states) state.ResetInputState();
}

void AppPadManager::Update(zk_float32 seconds, bool keyboardPlay) {
    if (m_source == nullptr) return;
    m_states[0].Update(*m_source, seconds, m_rumbleAllowed, keyboardPlay, true);
    m_states[1].Update(*m_source, seconds, m_rumbleAllowed, keyboardPlay, false);
    // Must follow both updates, since it combines their finished edges.
    Merge();
}

// Combines the assigned pads, or both when none is assigned. Edges are joined, not recomputed: a
// button held on one pad and newly pressed on the other is reported as pressed although the merged
// button was already down.
void AppPadManager::Merge() {
    zk_int32 participants[2] = {0, 1};
    zk_int32 count = 0;
    const bool assigned = m_assign[0] >= 0 || m_assign[1] >= 0;
    if (assigned) {
        for (zk_int32 a : m_assign)
            if (a >= 0 && a <= 1) participants[count++] = a;
    } else {
        count = 2;
    }
    AppPadState& merged = m_states[2];
    zk_uint64 words[8] = {};
    zk_float32 values[8] = {}, copies[8] = {};
    bool allConnected = true;
    for (zk_int32 p = 0; p < count; ++p) {
        const AppPadState& s = m_states[participants[p]];
        const zk_uint64 from[8] = {s.buttons, s.pressed, s.repeat, s.released,
                                   s.clickButtons, s.clickPressed, s.clickRepeat, s.clickReleased};
        for (zk_int32 w = 0; w < 8; ++w) words[w] |= from[w];
        for (zk_int32 f = 0; f < 8; ++f) {
            // The larger deflection wins with its sign, so -0.8 beats 0.5. On a tie the earlier
            // participant's value stays.
            if (std::fabs(s.floats[f]) > std::fabs(values[f])) values[f] = s.floats[f];
            if (std::fabs(s.clickFloats[f]) > std::fabs(copies[f])) copies[f] = s.clickFloats[f];
        }
        allConnected = allConnected && s.connected != 0;
    }
    merged.buttons = words[0];
    merged.pressed = words[1];
    merged.repeat = words[2];
    merged.released = words[3];
    merged.clickButtons = words[4];
    merged.clickPressed = words[5];
    merged.clickRepeat = words[6];
    merged.clickReleased = words[7];
    std::copy(std::begin(values), std::end(values), std::begin(merged.floats));
    std::copy(std::begin(copies), std::end(copies), std::begin(merged.clickFloats));
    merged.previouslyConnected = merged.connected;
    // With an assignment, one missing pad makes the merged state disconnected; without one it
    // always counts as connected.
    merged.connected = assigned ? (allConnected ? 1 : 0) : 1;
}

void AppPadManager::Teardown() {
    for (AppPadState& state : m_states) {
        // Has to come before Clear, which resets the index needed to stop the motors.
        if (m_source != nullptr && state.padIndex >= 0) m_source->StopRumble(state.padIndex);
        state.Clear();
    }
}
