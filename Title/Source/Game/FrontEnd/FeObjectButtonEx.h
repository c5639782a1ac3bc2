// The standard button item: up to four layout objects (main, link, focus, hit) that show its
// states through layout animations chosen by its flag word; a press (decide, or a click on it)
// animates it, may latch it and opens its linked group; it can blink while focused.
// FeObjectButton takes its objects from a warehouse slot entry and reads them live. "The focus
// object" below means the focus object, or the main object when there is none. O(1) per frame;
// main thread only.
#pragma once

#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

class FeComponentBase;
class FeGroupBase;
struct FeSlotEntry;

class FeObjectButtonEx : public FeObjectBase {
public:
    // Button flags.
    static constexpr zk_uint32 kFlagLatch = 0x1;            // a press latches and plays 126
    static constexpr zk_uint32 kFlagLinkFocusAnim = 0x2;    // entering focus: link plays 102
    static constexpr zk_uint32 kFlagLinkAnim = 0x4;         // unfocused refresh 103; leave and press animate the link
    static constexpr zk_uint32 kFlagLinkShow = 0x8;         // entering focus shows the link
    static constexpr zk_uint32 kFlagLinkHide = 0x10;        // leave, press and unfocused refresh hide the link
    static constexpr zk_uint32 kFlagNoLinkRefresh = 0x20;   // unfocused refresh plays no 101 on the link
    static constexpr zk_uint32 kFlagNoPress = 0x40;         // a press has no effect at all
    static constexpr zk_uint32 kFlagNoFocusAnim = 0x80;     // no focus, leave or press animations
    static constexpr zk_uint32 kFlagSilentOpen = 0x100;     // opening the linked group plays no sound
    static constexpr zk_uint32 kFlagOpenSound = 0x200;      // ... plays 100000008 instead of 2
    static constexpr zk_uint32 kFlagDeniedPress = 0x400;    // a press plays 126 without latching
    static constexpr zk_uint32 kFlagNormalShowsFocus = 0x800;  // entering normal shows the focus object with 103
    static constexpr zk_uint32 kFlagBlink = 0x80000000u;    // main, focus and link blink while focused

    // Layout animations.
    static constexpr zk_uint32 kAnimClose = 101;
    static constexpr zk_uint32 kAnimLinkFocus = 102;
    static constexpr zk_uint32 kAnimNormal = 103;
    static constexpr zk_uint32 kAnimLinkReturn = 104;
    static constexpr zk_uint32 kAnimFocus = 105;
    static constexpr zk_uint32 kAnimLeave = 107;
    static constexpr zk_uint32 kAnimPress = 108;
    static constexpr zk_uint32 kAnimLatch = 126;
    static constexpr zk_uint32 kAnimLinkOpen = 133;
    static constexpr zk_int32 kSoundOpen = 2;
    static constexpr zk_int32 kSoundOpenAlternative = 100000008;
    // 8/15 s and 4/15 s in single precision: shown for the first half of every period.
    static constexpr zk_float32 kBlinkPeriod = 0.5333333611488342f;
    static constexpr zk_float32 kBlinkHalf = 0.2666666805744171f;

    FeObjectButtonEx(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* linkedGroup, FeComponentBase* main,
                     FeComponentBase* link, FeComponentBase* focus, FeComponentBase* hit);

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // False when disabled or when the main object is hidden; else the hit object's hit test.
    bool HitTest(zk_float32 x, zk_float32 y) const override;
    bool IsEnabled() const override { return m_enabled != 0; }
    void Tick() override { m_previousLatch = m_latch; }
    void UpdateFocused(zk_float32 frameTime, const FeMenuInput& input) override;
    void ShowHidden() override;
    void ShowNormal() override;
    void ShowFocused() override;
    void LeaveHidden() override;
    void LeaveFocused() override;
    void RefreshAppearance() override;

    virtual FeComponentBase* GetValue() const { return nullptr; }
    virtual FeComponentBase* GetMainObject() const { return m_main; }
    virtual FeComponentBase* GetLinkObject() const { return m_link; }
    virtual FeComponentBase* GetFocusObject() const { return m_focus; }
    virtual FeComponentBase* GetHitObject() const { return m_hit; }
    // The press: animations, the latch, then the linked group opened with its sound.
    virtual void OnPressed();
    virtual void PlayDeniedAnimation();

    // Clears the latch and shows the focus state again (focused or left) when there is a focus
    // object.
    void ResetLatch();
    // Animation 101 on the focus object.
    void PlayClose();
    // The hit object, else the focus object, else the main object.
    FeComponentBase* FindHitObject() const;

    zk_uint32 GetButtonFlags() const { return m_buttonFlags; }
    void SetButtonFlags(zk_uint32 flags) { m_buttonFlags = flags; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    bool IsLatched() const { return m_latch != 0; }
    bool WasLatched() const { return m_previousLatch != 0; }
    FeGroupBase* GetLinkedGroup() const { return m_linkedGroup; }
    zk_float32 GetBlinkTimer() const { return m_blinkTimer; }

protected:
    FeComponentBase* FocusTarget() const;
    // Animation 133 on the link turns into 104 at the same share of time left; otherwise 101.
    void RunLinkAnimation();

private:
    void ShowFocusAnimations(bool show);

    zk_uint32 m_buttonFlags = 0;
    zk_uint8 m_latch = 0;
    zk_uint8 m_previousLatch = 0;
    zk_uint8 m_enabled = 1;
    FeGroupBase* m_linkedGroup;
    FeComponentBase* m_main;
    FeComponentBase* m_link;
    FeComponentBase* m_focus;
    FeComponentBase* m_hit;
    zk_float32 m_blinkTimer = 0.0f;
};

// A button over a warehouse slot entry: built with its first, second and third references as
// main, focus and link objects; its getters then read the entry live (value the fourth, link the
// third, focus the second, hit the sixth reference). The entry must outlive the button.
class FeObjectButton : public FeObjectButtonEx {
public:
    FeObjectButton(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupBase* linkedGroup, const FeSlotEntry* entry);

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    FeComponentBase* GetValue() const override;
    FeComponentBase* GetLinkObject() const override;
    FeComponentBase* GetFocusObject() const override;
    FeComponentBase* GetHitObject() const override;

private:
    const FeSlotEntry* m_entry;
};
