// AppPadState: one pad's view for the game: 64 action bits with pressed, repeat and released
// edges, the two sticks after a dead zone, and, with keyboard play, keyboard bindings and mouse
// clicks turned into actions. It reads its pad and the keyboard through a PadStateSource (the
// device set, or a fake in tests) once per Update, which is O(entries + 46).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Input/AppMouseEvent.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"

// One reading of a pad device's mapped outputs.
struct PadReading {
    zk_uint64 bits = 0;          // the virtual digital inputs
    zk_float32 analog[6] = {};   // virtual analogs 0 to 5
};

// The device set as the pad states read it.
class PadStateSource {
public:
    virtual ~PadStateSource() {}
    // Updates the pad device with the index (0 to 3); false when it is absent or its update
    // failed. connected: the pad exists and its status is 0.
    virtual bool UpdatePad(zk_int32 pad, zk_float32 seconds, PadReading& reading, bool& connected) = 0;
    // Updates the keyboard device and answers its virtual bits (0 without a keyboard).
    virtual zk_uint64 UpdateKeyboard(zk_float32 seconds) = 0;
    virtual void SetRumble(zk_int32 pad, zk_uint16 left, zk_uint16 right) = 0;
    virtual void StopRumble(zk_int32 pad) = 0;
    virtual bool IsButtonSwap() = 0;
    // 1 normal; 2 right Y negated; 3 the two extra analogs turned into 0..1 trigger values.
    virtual zk_int32 GetMode() = 0;
    virtual const KeyConfigEntry* GetKeyConfigEntries() = 0;
    virtual zk_int32 GetKeyConfigCount() = 0;
    // Binds the keyboard anew with a changed key configuration; the entries above become a copy
    // of these.
    virtual void Rebind(const KeyConfigEntry* entries, zk_int32 count) = 0;
};

class AppPadState {
public:
    static constexpr zk_int32 kEdgeBits = 46;
    static constexpr zk_uint8 kNoAction = 45;
    static constexpr zk_int32 kRepeatFirst = 15;

    // Cleared: no pad, all ones mask, connected, rumble enabled, mouse table all kNoAction.
    AppPadState() { Clear(); }
    void Clear();

    // The stick dead zone: |v| up to 0.36 reads 0, the rest is rescaled to reach 1 at 1.
    static zk_float32 DeadZone(zk_float32 v);
    // One update of the held-button repeat for bits 0 to count-1 (pressed within down): a bit
    // repeats on its press and then every second update from the 16th on; a released bit's
    // counter is 0. The mouse buttons repeat the same way. Answers the repeat bits.
    static zk_uint64 StepRepeats(zk_uint64 down, zk_uint64 pressed, zk_int32* counterTable, zk_int32 count);

    // Rebuilds the mouse action table from the entries with mouse key codes.
    void BuildMouseActions(const KeyConfigEntry* entries, zk_int32 count);
    zk_uint8 GetMouseAction(zk_int32 row, zk_int32 column) const { return m_mouseActions[row][column]; }

    // One frame: rumble, the pad, keyboard play (state 0 only), clicks, edges.
    void Update(PadStateSource& source, zk_float32 seconds, bool rumbleAllowed, bool keyboardPlay, bool isFirst);
    void OnMouseEvent(const AppMouseEvent& event);
    void SetCursorPosition(zk_int32 x, zk_int32 y) {
        mouseX = x;
        mouseY = y;
    }
    void AddRumble(zk_float32 left, zk_float32 right) {
        rumbleLeft += left;
        rumbleRight += right;
    }
    void ResetClickState() {
        clickPending = 0;
        heldClick[0] = heldClick[1] = heldClick[2] = 0;
    }
    // Drops this update's edges (pressed, repeat, released, also of the click view) and the
    // buffered clicks and wheel. The held words stay, so a button still held is not pressed anew.
    void ResetInputState() {
        pressed = repeat = released = 0;
        clickPressed = clickRepeat = clickReleased = 0;
        wheelTotal = 0;
        ResetClickState();
    }

    bool IsDown(zk_int32 bit) const { return (buttons >> bit) & 1u; }
    bool IsPressed(zk_int32 bit) const { return (pressed >> bit) & 1u; }
    bool IsRepeat(zk_int32 bit) const { return (repeat >> bit) & 1u; }
    bool IsReleased(zk_int32 bit) const { return (released >> bit) & 1u; }

    zk_int32 padIndex;
    zk_uint64 buttons, pressed, repeat, released;
    // Left X, left Y, right X, right Y, two zeros, virtual analog 4, virtual analog 5.
    zk_float32 floats[8];
    zk_int32 counters[kEdgeBits];
    zk_uint64 clickButtons, clickPressed, clickRepeat, clickReleased;
    zk_float32 clickFloats[8];
    zk_int32 clickCounters[kEdgeBits];
    zk_uint64 mask;
    zk_uint8 connected, previouslyConnected;
    zk_float32 rumbleLeft, rumbleRight;
    zk_uint8 rumbleEnabled;
    zk_int32 mouseX, mouseY, wheelTotal;
    zk_uint32 mouseFlags;
    zk_int32 previousMouseX, previousMouseY, mouseDx, mouseDy;
    zk_uint64 heldClick[3];
    zk_uint64 lastLeftPress, lastRightPress;
    zk_uint32 clickPending;

private:
    static void Edges(zk_uint64 now, zk_uint64 before, zk_uint64& pressedOut, zk_uint64& repeatOut,
                      zk_uint64& releasedOut, zk_int32* counterTable);
    // The mouse table's column for the current modifier flags: Control, then Shift, then Alt.
    zk_int32 ModifierColumn() const;
    zk_uint64 ActionBit(zk_int32 row) const;
    void Clicks(zk_int32 button, zk_uint64& pressTime, zk_int32 clickRow, zk_int32 doubleRow);

    zk_uint8 m_mouseActions[7][4];
};

// Keeps the three pad states: 0 and 1 follow the first two pads, 2 merges them.
class AppPadManager {
public:
    explicit AppPadManager(PadStateSource* source) : m_source(source) {}

    // The three states cleared; 0 and 1 on pads 0 and 1 with their mouse tables from the entries.
    void Build(const KeyConfigEntry* entries, zk_int32 count);
    // The device set rebinds with the entries and both mouse action tables are rebuilt.
    void ReapplyKeyConfig(const KeyConfigEntry* entries, zk_int32 count);
    // The device set's copy of the key configuration.
    const KeyConfigEntry* GetKeyConfigEntries() const {
        return m_source != nullptr ? m_source->GetKeyConfigEntries() : nullptr;
    }
    zk_int32 GetKeyConfigCount() const { return m_source != nullptr ? m_source->GetKeyConfigCount() : 0; }
    void Update(zk_float32 seconds, bool keyboardPlay);
    // -1 gives 2; 0 to 2 themselves; 3 and 4 their assignments when either is set, else 0 and 1.
    zk_int32 StateIndexOf(zk_int32 index) const;
    const AppPadState& GetState(zk_int32 index) const;
    void SetAssignment(zk_int32 logical, zk_int32 state) { m_assign[logical == 3 ? 0 : 1] = state; }
    void SetRumbleEnabled(zk_int32 index, bool on);
    void AddRumble(zk_int32 index, zk_float32 left, zk_float32 right);
    void OnMouseEvent(const AppMouseEvent& event);
    void SetCursorPosition(zk_int32 x, zk_int32 y);
    void ResetClickState();
    // ResetInputState of the three states.
    void ResetInputState();
    void SetInputOff(bool off) { m_inputOff = off; }
    // Stops rumble on each state's pad and clears the states.
    void Teardown();

private:
    AppPadState* Mapped(zk_int32 index);
    void Merge();

    PadStateSource* m_source;
    AppPadState m_states[3];
    AppPadState m_empty;
    zk_int32 m_assign[2] = {-1, -1};
    bool m_rumbleAllowed = true;
    bool m_inputOff = false;
};
