// A menu group: a page, panel, list or dialog that is opened and closed in a tree of parents,
// stepped once a frame with the menu input, and turns that input into one hook call (decide,
// cancel, the extra buttons, a direction, the extra input) with its sounds. Opening a child can
// hide or show the parent's items and closing it re-opens the parent; a child dialog suspends its
// parent's input through the suspend request. Input starts the frame after Open: Update copies
// active-next into active-now at the end of the frame. Every hook is O(1) in the base; main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"

namespace ZKKR {
class ZKAllocator;
}
class FeLayoutSceneLinked;
class FeWarehouseBase;

class FeGroupBase {
public:
    // Flag word bits.
    static constexpr zk_uint32 kFlagShowParent = 0x01;   // open: parent ShowAllItems; close re-opens it
    static constexpr zk_uint32 kFlagCloseAtEdge = 0x02;  // a cursor move past an edge closes the group
    static constexpr zk_uint32 kFlagHideParent = 0x04;   // open: parent HideAllItems (wins over 0x01)
    static constexpr zk_uint32 kFlagClamp = 0x08;        // cursor moves stop at the edges
    static constexpr zk_uint32 kFlagDecideSound = 0x10;  // decide plays sound 2
    static constexpr zk_uint32 kFlagCancelSound = 0x20;  // cancel plays sound 3
    static constexpr zk_int32 kSoundDecide = 2;
    static constexpr zk_int32 kSoundCancel = 3;

    FeGroupBase() = default;
    virtual ~FeGroupBase() = default;
    FeGroupBase(const FeGroupBase&) = delete;
    FeGroupBase& operator=(const FeGroupBase&) = delete;

    // Builds the group's items (list groups) on the allocator; layout: the page's layout scene.
    virtual void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
        (void)allocator;
        (void)layout;
    }
    // One frame: HandleInput while active, OnActivate in the frame the group becomes active,
    // then active-now and input-suspended take the requested values.
    virtual void Update(zk_float32 frameTime, const FeMenuInput& input);
    virtual void ShowAllItems() {}
    virtual void UnfocusAll() {}
    virtual void SettleShownItems() {}
    virtual void HideAllItems() {}
    virtual void FocusItem(zk_int32 index) { (void)index; }
    virtual void FocusCurrentItems() {}
    virtual bool IsBusy() const { return true; }
    virtual void ReleaseItems(ZKKR::ZKAllocator* allocator) { (void)allocator; }
    // Unless suspended, exactly one hook for the input (decide, cancel, 0x4000, 0x400, 0x800, a
    // held direction, the extra input), then AfterInput.
    virtual void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input);
    virtual void AfterInput(zk_float32 frameTime) { (void)frameTime; }
    virtual void OnDirectionDefault(const FeMenuInput& input) { (void)input; }
    virtual void OnDirection(const FeMenuInput& input) { OnDirectionDefault(input); }
    virtual void OnExtraInput(const FeMenuInput& input) { (void)input; }
    virtual void OnDecide() {}
    virtual void OnCancel() {}
    virtual void OnButton400() {}
    virtual void OnButton4000() {}
    virtual void OnButton800() {}
    virtual void OnFirstOpen() {}
    virtual void SelectCurrentItem() {}
    virtual void OnActivate() {}
    virtual void ApplyItemStates() {}
    virtual void OnOpen() {}
    virtual void OnOpenPrepare() {}
    virtual void OnOpenBegin() {}
    virtual void OnRelease() {}
    virtual void OnClose() {}
    // When the whole menu closes: a page gives the warehouse's layout-object slots it filled back
    // (FeWarehouseBase::ClearSlots); nothing in the base.
    virtual void FlushRegisteredIds(FeWarehouseBase* warehouse) { (void)warehouse; }

    // Opens the group: SelectCurrentItem, active-next, the parent's items hidden or shown by the
    // flags, OnOpenBegin, OnOpenPrepare, OnFirstOpen the first time only, OnOpen,
    // ApplyItemStates.
    void Open();
    // HideAllItems, active-next cleared, OnClose, and with flag 0x01 or 0x04 the parent re-opened.
    void Close();
    // OnRelease, then the group's layout scene is destroyed and the link cleared.
    void ReleaseLayout();
    // ReleaseItems, then as ReleaseLayout.
    void Teardown(ZKKR::ZKAllocator* allocator);

    FeGroupBase* GetParent() const { return m_parent; }
    void SetParent(FeGroupBase* parent) { m_parent = parent; }
    zk_uint32 GetFlags() const { return m_flags; }
    void SetFlags(zk_uint32 flags) { m_flags = flags; }
    FeLayoutSceneLinked* GetLayoutScene() const { return m_scene; }
    void SetLayoutScene(FeLayoutSceneLinked* scene) { m_scene = scene; }
    // What child dialogs set and clear on their parent; takes effect at the end of the frame.
    void RequestInputSuspend(bool suspend) { m_inputSuspendRequest = suspend ? 1 : 0; }
    bool IsInputSuspended() const { return m_inputSuspended != 0; }
    bool IsActiveNext() const { return m_activeNext != 0; }
    bool IsActive() const { return m_activeNow != 0; }
    bool IsFirstOpenDone() const { return m_firstOpenDone != 0; }
    // The next Open runs OnFirstOpen again.
    void ClearFirstOpenDone() { m_firstOpenDone = 0; }

protected:
    // The base dispatch of HandleInput once not suspended: one hook, its sound, AfterInput.
    void DispatchInput(zk_float32 frameTime, const FeMenuInput& input);

private:
    FeLayoutSceneLinked* m_scene = nullptr;
    FeGroupBase* m_parent = nullptr;
    zk_uint32 m_flags = 0;
    zk_uint8 m_inputSuspended = 0;
    zk_uint8 m_inputSuspendRequest = 0;
    zk_uint8 m_activeNext = 0;
    zk_uint8 m_activeNow = 0;
    zk_uint8 m_firstOpenDone = 0;
};
