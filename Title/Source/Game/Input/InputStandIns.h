// Stand-ins for the services the application input uses that are built later: the platform's
// software-keyboard service (gamepad text input), the GUI system's edit box, its root window and
// its timer (which blinks the edit box's caret), and the application's pad settings record.
// Each is the interface the input code calls plus a headless fake whose behaviour tests control
// through InputStandInControl. Delete a stand-in here when its service lands.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKTypeKey.h"

namespace ZKRF {
class MethodOverloadSet;
}

// What a software-keyboard request asks for.
struct TextInputRequest {
    std::u16string description;
    zk_uint32 mode = 0;
    zk_uint32 maxLength = 0;
};

// One request to the process-wide software-keyboard service. Prepare answers false while active;
// Show asks the platform to show its gamepad text input and becomes active when it did; GetStatus
// answers 2 or 3 once the input was submitted or dismissed; TakeText, only while active and at
// status 2 or 3, ends the request and copies the text; Dismiss closes the platform input.
class SoftwareKeyboardRequest {
public:
    bool Prepare(const TextInputRequest& request);
    bool Show();
    zk_int32 GetStatus() const;
    bool TakeText(std::u16string& text);
    void Dismiss();
    bool IsActive() const { return m_active; }
    const TextInputRequest& GetRequest() const { return m_request; }

private:
    bool m_active = false;
    TextInputRequest m_request;
};

// The GUI system's root window, in which widgets are created; null while there is no GUI.
struct GuiRootWindow {};
GuiRootWindow* GetGuiRootWindow();

namespace GuiFramework {
// The GUI system's timer: the GUI steps it with the frame time and, once a whole interval has
// passed, it calls the method it was connected to (a reflected method found by name, one float
// argument: the elapsed time) and starts the next interval. A repeat count of -1 never ends.
// Reference-counted, created with one reference. One tick per step at most, so a long step costs
// one call.
class GUITimer {
public:
    GUITimer(zk_float32 interval, zk_int32 repeatCount);
    void AddRef() { ++m_references; }
    void Release();
    // method may be null (nothing is called).
    void Connect(ZKRF::ZKInstancePair target, ZKRF::MethodOverloadSet* method);
    void Advance(zk_float32 seconds);
    void SetElapsed(zk_float32 elapsed) { m_elapsed = elapsed; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    zk_float32 GetInterval() const { return m_interval; }
    zk_int32 GetRepeatCount() const { return m_repeatCount; }
    zk_int32 GetReferenceCount() const { return m_references; }

private:
    ~GUITimer() = default;
    zk_float32 m_interval;
    zk_int32 m_repeatCount;
    zk_float32 m_elapsed = 0.0f;
    zk_int32 m_references = 1;
    ZKRF::ZKInstancePair m_target{nullptr, nullptr};
    ZKRF::MethodOverloadSet* m_method = nullptr;
};
}  // namespace GuiFramework

// The GUI system's single-line edit box: reference-counted (created with one reference); alive
// while bit 0x40000000 of its flags is set; committed when bit 4 of its second flags is set.
//
// Its caret blinks: gaining the focus, placing the caret and every key or character the box
// handles (Enter excepted) show the caret and start a 0.5 s interval afresh, at whose end the
// timer calls "BlinkCaret" by name; losing the focus drops the timer and hides the caret.
class SimpleEditBox {
public:
    static constexpr zk_uint32 kCaretShownBit = 0x1u;
    static constexpr zk_uint32 kFocusLostBit = 0x4u;
    static constexpr zk_uint32 kAliveBit = 0x40000000u;
    static constexpr zk_uint32 kCommittedBit = 0x10u;
    static constexpr zk_float32 kBlinkInterval = 0.5f;
    static constexpr zk_int32 kEnterKey = 0x0D;

    SimpleEditBox(GuiRootWindow* parent, zk_int16 left, zk_int16 top, zk_int16 right, zk_int16 bottom,
                  zk_uint32 maxLength, const std::u16string& initialText);
    bool IsAlive() const { return (m_flags & kAliveBit) != 0; }
    bool IsCommitted() const { return (m_flags2 & kCommittedBit) != 0; }
    void GetText(std::u16string& text) const { text = m_text; }
    void SetRect(zk_int32 x, zk_int32 y, zk_int32 width, zk_int32 height);
    void SetFocus();
    void KillFocus();
    // A click or drag that places the caret.
    void PlaceCaret() { RestartBlink(); }
    // A key (virtual-key number) or character the box handles.
    void HandleKey(zk_int32 key);
    void HandleChar(zk_wchar character);
    // The blink timer's handler, reached by name: shows a hidden caret, hides a shown one. The
    // elapsed time is not read.
    void BlinkCaret(zk_float32 elapsed);
    zk_uint32 GetStateWord() const { return m_flags; }
    bool IsCaretShown() const { return (m_flags & kCaretShownBit) != 0; }
    GuiFramework::GUITimer* GetBlinkTimer() const { return m_blinkTimer; }
    void ScaleContents(zk_float32 sx, zk_float32 sy);
    void Detach() { m_flags &= ~kAliveBit; }
    void AddRef() { ++m_references; }
    void Release();

    // What the fake records, for tests.
    zk_int32 x = 0, y = 0, width = 0, height = 0;
    zk_float32 scaleX = 1.0f, scaleY = 1.0f;
    zk_uint32 maxLength = 0;
    bool IsFocused() const { return m_focused; }
    void Commit(const std::u16string& text) {
        m_text = text;
        m_flags2 |= kCommittedBit;
    }

private:
    ~SimpleEditBox();
    void RestartBlink();

    zk_uint32 m_flags = 0;  // the state word
    zk_uint32 m_flags2 = 0;
    zk_int32 m_references = 1;
    bool m_focused = false;
    std::u16string m_text;
    GuiFramework::GUITimer* m_blinkTimer = nullptr;  // one reference
};

// The application's pad settings as the game reads them: only the index of the active pad (the
// record's fifth word), which the rumble manager hands to the pad manager. The fake answers
// InputStandInControl's padSettings (index 0, the first pad's state, which the game reads).
struct AppPadSettings {
    zk_int32 activePadIndex = 0;
};
const AppPadSettings& GetPadSettings();

// Names the edit box's runtime class "SimpleEditBox" and registers its reflected method
// "BlinkCaret" (no result, one float). Once; later calls do nothing.
void RegisterGuiStandInReflection();

// Test control of the fakes above.
namespace InputStandInControl {
struct State {
    // The software-keyboard service: whether the platform shows its text input, its status and
    // the text entered; how often Dismiss closed it.
    bool platformShows = true;
    zk_int32 status = 0;
    std::u16string enteredText;
    zk_int32 dismissCount = 0;
    // The GUI: whether a root window exists, whether new edit boxes are born alive, the live
    // boxes and the last one made.
    bool hasGui = true;
    bool boxesAlive = true;
    zk_int32 liveBoxes = 0;
    SimpleEditBox* lastBox = nullptr;
    // The pad settings.
    AppPadSettings padSettings;
};
State& Get();
void Reset();
}  // namespace InputStandInControl
