// The key binding page: six categories of rows, each row one game action. Rows of the first
// category choose a mouse button from a short list; the others capture a key press through the
// input reception. The page works on a copy of the input system's bindings, marks the bindings
// that conflict and hands the copy back when the player leaves without conflicts.
//
// Contract: main thread only; the host outlives the page. The conflict check is O(bindings^2)
// (at most 100); a reception frame polls 73 keys.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingBase.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"

// The key rules of the binding page, apart from any page.
namespace FeKeyBindingRules {
inline constexpr zk_int32 kNoKey = 255;
inline constexpr zk_int32 kUnassignedKey = 13;
inline constexpr zk_int32 kModShift = 42;
inline constexpr zk_int32 kModControl = 43;
inline constexpr zk_int32 kModAlt = 44;
inline constexpr zk_int32 kMouseKeyLimit = 54;
// The modifier a key code stands for (0 for other keys); the conflict bit of a modifier (0 for
// none).
zk_int32 ModifierOfKey(zk_int32 code);
zk_uint8 ConflictBitOfModifier(zk_int32 modifier);
// The conflict bits of the pair (0: no conflict); paired: L's paired action is R's action.
zk_uint8 Conflict(const KeyConfigEntry& left, const KeyConfigEntry& right, bool paired);
// The pairs the reception never takes.
bool IsRefusedPair(zk_int32 code, zk_int32 modifier);
}  // namespace FeKeyBindingRules

// Receives one key press for the binding page: it polls the keyboard each frame, waits until the
// key that opened it is released, and closes when every key it saw held is released again.
class FeGroupInputReception : public FeGroupBase {
public:
    static constexpr zk_int32 kPolledKeyCount = 73;

    class Listener {
    public:
        virtual ~Listener() = default;
        // A pair (code, modifier) was chosen (or reset to (255, 0)).
        virtual void OnKeyPair(zk_int32 code, zk_int32 modifier) = 0;
    };

    FeGroupInputReception(Listener* listener, FeSystemSettingHost* host);

    void OnOpen() override;
    void OnClose() override;
    bool IsBusy() const override { return false; }
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    // One poll of the keyboard (the frame's step).
    void Poll();
    bool IsOpen() const { return m_open; }
    zk_int32 GetCode() const { return m_code; }
    zk_int32 GetModifier() const { return m_modifier; }
    static const zk_int32* PolledKeys();

private:
    Listener* m_listener;
    FeSystemSettingHost* m_host;
    zk_int32 m_code = 255;
    zk_int32 m_modifier = 0;
    bool m_anyHeld = false;
    bool m_releasedOnce = false;
    bool m_open = false;
    // The previous poll's state, by position in the polled key list (the key codes reach 182).
    zk_uint8 m_keyState[kPolledKeyCount] = {};
};

namespace FrontendEx {
class FexCommandSelectJob;
}

class FeGroupInGameSystemSettingKeyboard : public FeGroupInGameSystemSettingCategoryBase,
                                           private FeGroupInputReception::Listener {
public:
    static constexpr zk_int32 kTitle = 40300;            // win32OnlyMessage
    static constexpr zk_int32 kSeparator = 10209;        // win32OnlyMessage
    static constexpr zk_int32 kConflictNotice = 10500;   // win32OnlyMessage
    static constexpr zk_int32 kConflictQuestion = 10503; // win32OnlyMessage
    static constexpr zk_int32 kConflictColour = 20001;
    static constexpr zk_int32 kMaxBindings = FeSystemSettingHost::kMaxBindings;
    static constexpr zk_int32 kMouseListCount = 29;

    explicit FeGroupInGameSystemSettingKeyboard(FeInGameMenuWarehouse* warehouse,
                                                FeSystemSettingHost* host = nullptr);

    void OnOpen() override;
    void OnDecide() override;
    // While a capture runs the reception polls and the page takes no input.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void LoadDefaults() override;
    void Apply() override {}
    zk_uint8* GetValue(zk_int32 row) override;
    void OnCellRefreshed(zk_int32 row, Cell& cell) override;
    bool IsCapturing() const { return m_capturing; }

    // Assigns (code, modifier) to the focused row's binding and reruns the check.
    void AssignKey(zk_int32 code, zk_int32 modifier);
    // Sets the conflict bytes of every pair; true when any conflict exists.
    bool CheckConflicts();
    // The binding the focused row edits (null when none).
    KeyConfigEntry* FocusedBinding();
    // The text of a binding ("%s%s%s" with the separator for a modifier).
    ZKTX::ZKWString BindingText(const KeyConfigEntry& binding) const;
    // The mouse list's entry i (code, modifier) and the choice of one.
    static KeyConfigEntry MouseListEntry(zk_int32 index);
    void ChooseMouseEntry(zk_int32 index);
    // The mouse button window over the page's popup window: titled with the row's label, one
    // entry per mouse list entry (its binding text), the cursor on the focused binding's entry;
    // each entry chooses its index. Empty on a row without a mouse binding or without the front
    // end's dynamic heap.
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> BuildMouseWindow();
    // The end of a capture: the notice of the last assignment's conflict bits, then cleared.
    void FinishCapture();

    zk_int32 GetBindingCount() const { return m_count; }
    const KeyConfigEntry* GetBindings() const { return m_bindings; }
    const zk_uint8* GetConflicts() const { return m_conflicts; }
    zk_uint8 GetLastConflictBits() const { return m_lastConflict; }
    zk_uint8 GetSliderValue() const { return m_slider; }
    FeGroupInputReception& GetReception() { return m_reception; }

protected:
    void LeavePage() override;
    void OnAnswer(zk_int32 tag, bool yes) override;
    // A mouse window closed without a choice: the edit marker goes.
    void OnPopupClosed() override;

private:
    static constexpr zk_int32 kQuestionConflict = 20;
    void OnKeyPair(zk_int32 code, zk_int32 modifier) override;
    void LoadBindings();
    KeyConfigEntry* FindBinding(zk_int32 action, bool mouse);

    KeyConfigEntry m_bindings[kMaxBindings] = {};
    zk_uint8 m_conflicts[kMaxBindings] = {};
    zk_int32 m_count = 0;
    zk_uint8 m_slider = 50;
    zk_uint8 m_lastConflict = 0;
    bool m_capturing = false;
    FeGroupInputReception m_reception;
};
