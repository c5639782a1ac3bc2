// The sort dialog: a vertical list of up to eleven sort keys shown in the common operator's sort
// window. The player picks a key (key base + cursor), the subclass re-sorts its list, and the
// dialog closes in the following frame; its parent waits while it shows.
//
// Contract: main thread only. The manager is the front end's (null: the dialog opens nothing);
// the sort window is the common operator's (or the one bound with BindWindow) and is hidden,
// never freed, by the dialog.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"

class FeManager;
class FeSceneCommonSort;

class FeGroupSortDialog : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_int32 kEntryCount = 11;
    static constexpr zk_uint32 kAnimEntryNormal = 101;
    static constexpr zk_int32 kDefaultHighlight = 2;

    explicit FeGroupSortDialog(FeManager* manager) : m_manager(manager) {}
    ~FeGroupSortDialog() override;

    // With a sort window: one button per entry part (id and row n), each entry part shown in its
    // normal pose; the buttons take no decide of their own.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    // Fills and opens the sort window with the entries, the cursor on the first; the entries past
    // GetEntryCount hidden. Suspends the parent.
    void OnOpen() override;
    void OnClose() override;
    // A choice made the frame before closes the dialog (when CanCloseAfterChoice), else the list
    // takes the input; the window's highlight follows.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;

    virtual zk_int32 GetEntryCount() = 0;
    virtual const zk_wchar* GetEntryText(zk_int32 n) = 0;
    virtual zk_int32 GetHighlight() { return kDefaultHighlight; }
    virtual const zk_wchar* GetTitleText() { return nullptr; }
    virtual const zk_wchar* GetSubTitleText() { return nullptr; }
    virtual void OnSortKeyChosen(zk_int32 key) { (void)key; }
    virtual void OnSortCancelled() {}
    virtual bool CanCloseAfterChoice() { return true; }

    zk_int32 GetChosenKey() const { return m_chosenKey; }
    bool IsClosePending() const { return m_pendingClose != 0; }
    zk_int32 GetShownEntryCount() const { return m_entryCount; }
    FeManager* GetManager() const { return m_manager; }
    // The window the dialog drives in place of the common operator's (null: the operator's again);
    // the sort scene binds its own dialog to itself, which it must outlive.
    void BindWindow(FeSceneCommonSort* window) { m_boundWindow = window; }

protected:
    void SetKeyBase(zk_int32 base) { m_keyBase = base; }

private:
    FeSceneCommonSort* GetWindow() const;

    FeManager* m_manager;
    FeSceneCommonSort* m_boundWindow = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_int32 m_chosenKey = 0;
    zk_uint8 m_pendingClose = 0;
    zk_int32 m_entryCount = 0;
    zk_int32 m_keyBase = 0;
};
