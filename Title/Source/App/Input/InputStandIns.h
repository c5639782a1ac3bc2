// Stand-ins for the services the application input uses that are built later: the platform's
// software-keyboard service (gamepad text input), the GUI system's edit box and its root window.
// Each is the interface the input code calls plus a headless fake whose behaviour tests control
// through InputStandInControl. Delete a stand-in here when its service lands.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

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

// The GUI system's single-line edit box: reference-counted (created with one reference); alive
// while bit 0x40000000 of its flags is set; committed when bit 4 of its second flags is set.
class SimpleEditBox {
public:
    static constexpr zk_uint32 kAliveBit = 0x40000000u;
    static constexpr zk_uint32 kCommittedBit = 0x10u;

    SimpleEditBox(GuiRootWindow* parent, zk_int16 left, zk_int16 top, zk_int16 right, zk_int16 bottom,
                  zk_uint32 maxLength, const std::u16string& initialText);
    bool IsAlive() const { return (m_flags & kAliveBit) != 0; }
    bool IsCommitted() const { return (m_flags2 & kCommittedBit) != 0; }
    void GetText(std::u16string& text) const { text = m_text; }
    void SetRect(zk_int32 x, zk_int32 y, zk_int32 width, zk_int32 height);
    void SetFocus() { m_focused = true; }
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
    zk_uint32 m_flags = 0;
    zk_uint32 m_flags2 = 0;
    zk_int32 m_references = 1;
    bool m_focused = false;
    std::u16string m_text;
};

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
};
State& Get();
void Reset();
}  // namespace InputStandInControl
