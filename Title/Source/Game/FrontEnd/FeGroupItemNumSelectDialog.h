// The number dialog: the player chooses a count between 1 and a maximum in the common number
// window (up and down by one, left and right by ten, the window's arrows, the wheel, clicks) and
// the count goes to the subclass. A step wraps at the ends only when its button was newly pressed
// this frame, so a held button stops there. FeGroupNpcMenuNumSelect is the dialog of trading an
// item with a non-player character: it keeps the item's key and the decided count for its owner.
//
// Contract: main thread only. The manager is the front end's (null, or no number window: the
// dialog opens no window and takes no steps). The parent keeps its input while the dialog shows.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

class FeCommonItemNumSelect;

class FeGroupItemNumSelectDialog : public FeGroupBase {
public:
    static constexpr zk_int32 kSoundValueChange = 4;
    static constexpr zk_int32 kLargeStep = 10;
    // Part paths in the number window's layout: the window body, its two arrows and its OK part.
    static constexpr zk_uint32 kPathBody[2] = {80060007, 80060006};
    static constexpr zk_uint32 kPathUpArrow[3] = {80060007, 80060006, 80060004};
    static constexpr zk_uint32 kPathDownArrow[3] = {80060007, 80060006, 80060003};
    static constexpr zk_uint32 kPathOk[4] = {80060007, 99992544, 99992544, 99992544};

    explicit FeGroupItemNumSelectDialog(FeManager* manager) : m_manager(manager) {}
    ~FeGroupItemNumSelectDialog() override;

    bool IsBusy() const override { return true; }
    virtual zk_int32 GetMaxCount() { return 0; }
    virtual const zk_wchar* GetFirstText() { return nullptr; }
    virtual const zk_wchar* GetSecondText() { return nullptr; }
    virtual void OnCountCancelled() {}
    virtual void OnCountDecided(zk_int32 count) { (void)count; }

    // The layout variant and position the next OnOpen hands the window.
    void SetPlacement(zk_uint8 layoutVariant, zk_float32 x, zk_float32 y) {
        m_layoutVariant = layoutVariant;
        m_x = x;
        m_y = y;
    }
    zk_uint8 GetLayoutVariant() const { return m_layoutVariant; }
    zk_float32 GetPlacementX() const { return m_x; }
    zk_float32 GetPlacementY() const { return m_y; }
    // With a number window: the count starts at 1 of GetMaxCount and the window opens.
    void OnOpen() override;
    void OnClose() override;
    // The pointer, or the direction buttons, step the count (clamped and shown when it changed),
    // then decide, cancel and the other buttons as any group.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;

    // At the maximum: with wrap 1 and sound 4, else nothing; otherwise sound 4 and count + step.
    void Increase(zk_int32 step, bool wrap);
    // At 1: with wrap the maximum and sound 4, else nothing; otherwise sound 4 and count − step.
    void Decrease(zk_int32 step, bool wrap);
    // The window's arrows and the wheel step the count (answers whether they did); a fresh click
    // on OK decides, one outside the window's body cancels.
    bool HandlePointer(const FeMenuInput& input);

    zk_int32 GetCount() const { return m_count; }
    zk_int32 GetMaximum() const { return m_maximum; }
    FeManager* GetManager() const { return m_manager; }

private:
    FeCommonItemNumSelect* GetWindow() const;
    bool PointerOn(const zk_uint32* path, zk_uint32 depth, const FeMenuInput& input) const;
    void CloseWindow();

    FeManager* m_manager;
    zk_int32 m_maximum = 0;
    zk_int32 m_count = 0;
    zk_float32 m_x = 0.0f;
    zk_float32 m_y = 0.0f;
    zk_uint8 m_layoutVariant = 0;
};

// The item an NPC trade counts: a byte, a byte and two 16-bit values.
struct FeNpcMenuItemKey {
    zk_uint8 kind = 0;
    zk_uint8 flags = 0;
    zk_int16 item = -1;
    zk_int16 slot = 0;
};

class FeGroupNpcMenuNumSelect : public FeGroupItemNumSelectDialog {
public:
    FeGroupNpcMenuNumSelect(FeManager* manager, const FeTextId& firstText, const FeTextId& secondText,
                            zk_int32 maximum)
        : FeGroupItemNumSelectDialog(manager), m_firstText(firstText), m_secondText(secondText), m_maximum(maximum) {}

    // Keeps the item and the maximum; a maximum of 1 or less is decided at once (the count is the
    // maximum), else the decided count is none (0).
    void Prepare(const FeNpcMenuItemKey& key, zk_int32 maximum);

    zk_int32 GetMaxCount() override { return m_maximum; }
    const zk_wchar* GetFirstText() override { return m_firstText.GetText(); }
    const zk_wchar* GetSecondText() override { return m_secondText.GetText(); }
    void OnCountCancelled() override { m_decided = 0; }
    void OnCountDecided(zk_int32 count) override { m_decided = count; }

    const FeNpcMenuItemKey& GetItemKey() const { return m_key; }
    zk_int32 GetDecidedCount() const { return m_decided; }

private:
    FeNpcMenuItemKey m_key;
    zk_int32 m_decided = 0;
    FeTextId m_firstText;
    FeTextId m_secondText;
    zk_int32 m_maximum;
};
