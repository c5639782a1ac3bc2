// The scenes of the in-game menu's frame: FeSceneInGameMenu is the frame around the pages (it binds
// its layout objects into the warehouse's slots, steps the open pages every frame, shows the load
// indicator, and opens the gesture page or closes the whole menu with their sounds);
// FeSceneInGameMenuBg is the background of a page (two exist, scenes 29 and 11 of the menu
// layout, binding the same slots: the one started last wins).
//
// Contract: made, started and released by the in-game operator; main thread only. Every
// operation that needs a layout does nothing without one; a layout object that is missing leaves
// its slot word empty. Update is O(groups); BindObjects O(slots x path length).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeComponentBase;
class FeInGameMenuWarehouse;

class FeSceneInGameMenuBase : public FeSceneBase {
public:
    explicit FeSceneInGameMenuBase(FeInGameMenuWarehouse* warehouse) : m_warehouse(warehouse) {}

    // Finds the scene's layout objects and stores them in the warehouse's slots.
    virtual void BindObjects() = 0;
    FeInGameMenuWarehouse* GetWarehouse() const { return m_warehouse; }

protected:
    // The object at the id path under the scene's root (null when missing or without a layout).
    FeComponentBase* Find(const zk_uint32* path, zk_uint32 length) const;
    // Stores the object of the path into word of slot (not stored when the slot is outside the
    // table); answers the object.
    FeComponentBase* BindWord(zk_int32 slot, zk_int32 word, const zk_uint32* path, zk_uint32 length);

private:
    FeInGameMenuWarehouse* m_warehouse;
};

class FeSceneInGameMenu : public FeSceneInGameMenuBase {
public:
    // Groups stepped only while the menu-open flag is set, and groups never stepped by the frame.
    static constexpr zk_int32 kSoundGesturePage = 100000006;
    static constexpr zk_int32 kSoundClose = 100000007;
    static constexpr zk_int32 kCloseSaveCode = 10;
    static constexpr zk_uint32 kLabelSame = 103;
    static constexpr zk_uint32 kLabelLess = 152;
    static constexpr zk_uint32 kLabelMore = 153;
    static constexpr zk_uint32 kIndicatorId = 2010239;
    // Below this capacity the percentage is 0.
    static constexpr zk_float32 kCapacityEpsilon = 1.1920929e-7f;

    // What the load indicator shows: the three animation labels and the shown pair's values.
    struct LoadIndicator {
        zk_uint32 capacityLabel = kLabelSame;
        zk_uint32 amountLabel = kLabelSame;
        zk_uint32 percentageLabel = kLabelSame;
        zk_float32 amount = 0.0f;
        zk_float32 capacity = 0.0f;
        zk_float32 percentage = 0.0f;
    };

    explicit FeSceneInGameMenu(FeInGameMenuWarehouse* warehouse) : FeSceneInGameMenuBase(warehouse) {}
    // Runs CloseAll.
    ~FeSceneInGameMenu() override;

    // The allocator the groups are set up on when the scene starts (set before Attach).
    void SetGroupAllocator(ZKKR::ZKAllocator* allocator) { m_setupAllocator = allocator; }
    // On start: the base's rest, BindObjects, 101 (0, 0) on the main objects of slots 3, 6 and 12,
    // Setup (the group allocator, no layout) on every group of the group table, SetTexts.
    void Close() override;
    // ReleaseLayout, then Teardown on every group of the group table; every slot cleared; the
    // warehouse's root scene destroyed.
    void OnDetach(ZKKR::ZKAllocator* allocator) override;
    // The frame step: the warehouse's input, the groups (ids 5, 7, 14, 18, 20, 21 never; 13, 15 and
    // 16 while the menu-open flag is set; the others while active-next), the load indicator from
    // the preview and the current pair, then the preview cleared.
    void Update(zk_float32 dt) override;
    void BindObjects() override;
    void SetTexts();

    // Clears the menu-open flag; with a layout: every page's items hidden, the gesture top page
    // opened and sound 100000006. Always the player's notification (0, 1).
    void OpenGesturePage();
    // With a layout: every active page closed in ascending id, the own pages' slots given back, the
    // background rested, the gesture top page closed, every page's first-open hook re-armed, sound
    // 100000007 and a save request of code 10. Always the player's notification (0, 0) and the
    // icons of owner bit 1 released.
    void CloseAll();
    bool IsGesturePageOpen() const;
    bool IsMenuOpenFlagSet() const { return m_menuOpen; }
    // 1 once a settings page was opened through the scene (0 at construction).
    zk_int32 GetSettingsState() const { return m_settingsState; }
    void SetSettingsState(zk_int32 state) { m_settingsState = state; }
    void SetMenuOpenFlag(bool open) { m_menuOpen = open; }

    // Shows the indicator of the pairs and answers what it showed (a negative value turns the
    // comparison off; the preview pair is shown when both its values are 0 or more).
    LoadIndicator ShowLoadIndicator(zk_float32 previewCapacity, zk_float32 previewAmount, zk_float32 capacity,
                                    zk_float32 amount);
    // The indicator's percentage of a pair: ceil(float(amount / capacity x 1000)) x 0.1f, 0 below
    // kCapacityEpsilon.
    static zk_float32 LoadPercentage(zk_float32 amount, zk_float32 capacity);
    const LoadIndicator& GetLastLoadIndicator() const { return m_lastIndicator; }

private:
    void WriteIndicatorNumber(zk_uint32 element, zk_float32 value, zk_uint32 label, bool percent);

    ZKKR::ZKAllocator* m_setupAllocator = nullptr;
    LoadIndicator m_lastIndicator;
    zk_int32 m_settingsState = 0;
    bool m_menuOpen = true;
};

class FeSceneInGameMenuBg : public FeSceneInGameMenuBase {
public:
    static constexpr zk_uint32 kFrameId = 99993600;

    explicit FeSceneInGameMenuBg(FeInGameMenuWarehouse* warehouse) : FeSceneInGameMenuBase(warehouse) {}

    // On start: the base's rest, then BindObjects.
    void Close() override;
    // Slots 16 to 21.
    void BindObjects() override;
    // The position lies on the scene's frame element.
    bool IsPointerOnFrame(zk_float32 x, zk_float32 y) const;
};
