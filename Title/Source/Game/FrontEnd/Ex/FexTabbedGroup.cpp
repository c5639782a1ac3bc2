/*
 * Builds tab buttons from the records BuildTabs delivers and turns a decided tab into a modal job
 * or a pushed child group. The records are built anew for each use, so the current tab is checked
 * against the fresh list before it serves as an index. The allocator that made the buttons is
 * remembered, and they are released through it whatever allocator a caller passes. A tab with a
 * job closes the group while that job's sequence goes on, which deciding and closing arrange
 * between them through m_decideJob.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexTabbedGroup.h"

#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FrontendEx {

namespace FexTabbedGroupDetail {

// A tab's record for its button with the target left out: the group pushes the target on its
// menu window itself, where the target is stepped; a button that opened it would leave it
// opened on no window.
class ButtonWithoutTarget : public FexTabButtonSource {
public:
    explicit ButtonWithoutTarget(const FexTextTab& tab) : m_tab(tab) {}
    zk_int32 GetIndex(zk_int32 tab) const override { return m_tab.GetIndex(tab); }
    zk_int32 GetColumn(zk_int32 tab) const override { return m_tab.GetColumn(tab); }
    zk_int32 GetRow(zk_int32 tab) const override { return m_tab.GetRow(tab); }
    bool HasLabel() const override { return m_tab.HasLabel(); }
    FeGroupBase* GetChildGroup() const override { return nullptr; }
    SceneObjProxy GetCaptionProxy(const SceneObjProxy& scene) const override { return m_tab.GetCaptionProxy(scene); }
    SceneObjProxy GetSecondProxy(const SceneObjProxy& scene) const override { return m_tab.GetSecondProxy(scene); }
    FeTextId GetLabel() const override { return m_tab.GetLabel(); }
    void SetupButton(FeObjectButtonEx& button) const override { m_tab.SetupButton(button); }

private:
    // Borrowed: the record must not outlive the tab list. In CreateTabButtons it lives for one
    // pass of the loop, within the list's lifetime.
    const FexTextTab& m_tab;
};

}  // namespace FexTabbedGroupDetail

// The derived part is already destroyed here, so a derived class that holds more than the buttons
// has to release it in its own destructor.
FexTabbedGroup::~FexTabbedGroup() { FexTabbedGroup::ReleaseItems(m_buttonHeap); }

zk_int32 FexTabbedGroup::CreateTabButtons(ZKKR::ZKAllocator* allocator, const SceneObjProxy& container) {
    // Only the old buttons go: a derived group's release may let go of more (its layout).
    FexTabbedGroup::ReleaseItems(m_buttonHeap);
    // The old buttons are gone by now, so a null allocator leaves the group without any.
    if (allocator == nullptr) return 0;
    TabList tabs;
    BuildTabs(tabs);
    FeObjectBase* items[kTabCapacity] = {};
    zk_int32 made = 0;
    for (zk_uint32 n = 0; n < tabs.size(); ++n) {
        const FexTabbedGroupDetail::ButtonWithoutTarget record(tabs[n]);
        FeObjectButtonEx* button =
            FexTabButtonSource::CreateButton(allocator, container, static_cast<zk_int32>(n), record);
        // A failed button leaves no gap: if the second of three tabs fails, items holds the
        // buttons of tabs 0 and 2 and made is 2, while n still gave each its own tab number.
        if (button != nullptr) items[made++] = button;
    }
    if (made == 0) return 0;
    m_buttonHeap = allocator;
    // A false answer with items present is not treated as failure: the group then holds the
    // buttons and ReleaseItems frees them, so destroying them here too would free them twice.
    if (!BuildItems(allocator, items, made) && GetItemCount() == 0) {
        // The item array itself failed: the buttons are still ours to free.
        for (zk_int32 i = 0; i < made; ++i) FeObjectBase::Destroy(allocator, items[i]);
        m_buttonHeap = nullptr;
        return 0;
    }
    return made;
}

// The cast relies on the group's items being the FeObjectButtonEx objects that CreateTabButtons
// made.
FeObjectButtonEx* FexTabbedGroup::GetTabButton(zk_int32 n) const {
    FeObjectBase* item = FindItemById(n);
    return item != nullptr ? static_cast<FeObjectButtonEx*>(item) : nullptr;
}

// Answers the item's id, not its place in the array, as the two differ once a button could not be
// made. Where buttons overlap, the first in item order wins; -1 means no hit.
zk_int32 FexTabbedGroup::HitTab(zk_float32 x, zk_float32 y) const {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        const FeObjectBase* item = GetItems()[i];
        if (item != nullptr && item->HitTest(x, y)) return item->GetId();
    }
    return -1;
}

void FexTabbedGroup::RefreshHelp() {
    ComponentPath parts[2];
    if (m_tabScene == nullptr || !GetHeaderParts(parts)) return;
    TabList tabs;
    BuildTabs(tabs);
    const zk_int32 current = GetCurrentTab();
    if (current < 0 || static_cast<zk_uint32>(current) >= tabs.size()) return;
    const FexTextTab& tab = tabs[static_cast<zk_uint32>(current)];
    // The header stays as it was only when both ids are 0. With ids 5 and 0 both parts are
    // written, so the second does not keep the text of the tab before.
    if (tab.GetExtraText1().id == 0 && tab.GetExtraText2().id == 0) return;
    SceneObjProxy(m_tabScene, parts[0]).Text.SetTextId(tab.GetExtraText1());
    SceneObjProxy(m_tabScene, parts[1]).Text.SetTextId(tab.GetExtraText2());
}

// Runs as the first job of the sequence OnDecide builds.
void FexTabbedGroup::CloseTabs() {
    HideAllItems();
    ResetItemStates();
    Close();
}

void FexTabbedGroup::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    FeMenuInput passed = input;
    // While nothing is open above the tabs a click only moves the cursor.
    FexMenuWindow* window = GetMenuWindow();
    const FeGroupBase* top = window->GetTopGroup();
    // On the group's own window whatever is pushed lies above the tabs. On another window the tabs
    // may be the top themselves, so only a different top counts as a child.
    const bool childOpen = window == this ? top != nullptr : top != nullptr && top != this;
    if ((passed.pressed & FeInputBit::kPointerButton1) != 0 && !childOpen) {
        passed.pressed &= ~FeInputBit::kPointerButton1;
        passed.held |= FeInputBit::kPointerMoved;
    }
    FexGroupList<FeGroupListLR>::HandleInput(frameTime, suspended, passed);
    // Comes after the list has handled the input, so the help follows the cursor's new tab; a
    // group that closed during that handling is left alone.
    if (!suspended && IsActiveNext()) RefreshHelp();
}

void FexTabbedGroup::OnDecide() {
    TabList tabs;
    BuildTabs(tabs);
    const zk_int32 current = GetCurrentTab();
    if (current < 0 || static_cast<zk_uint32>(current) >= tabs.size()) return;
    const FexTextTab& tab = tabs[static_cast<zk_uint32>(current)];
    FexMenuWindow* window = GetMenuWindow();
    // A job creator takes precedence: a tab that also has a child group does not push it.
    if (tab.GetJobCreator() != nullptr) {
        // SetModalJob would replace and release the running job, so the decision is dropped
        // instead.
        if (window->GetModalJob() != nullptr) return;
        ZKUT::ZKReferencePointer<FeJob> close =
            MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG0<FexTabbedGroup, void>{&FexTabbedGroup::CloseTabs, this});
        // The order matters: the tabs close before the tab's own job has its turn.
        ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence =
            FeJobSequence::Sequence(close, MakeDynamicCreateJob(tab.GetJobCreatorRef()));
        // Noted so that OnClose can tell this sequence from any other modal job.
        m_decideJob = sequence.Get();
        window->SetModalJob(ZKUT::ZKReferencePointer<FeJob>(sequence.Get()));
        return;
    }
    if (tab.GetChildGroup() != nullptr) window->PushGroup(tab.GetChildGroup());
}

void FexTabbedGroup::OnClose() {
    // When CloseTabs does the closing, the modal job is the sequence that is running it, and
    // releasing it would lose the step that follows, the tab's own job. Any other modal job of
    // this window is dropped. A sequence given to a different window is held there and is not
    // touched by this call.
    if (GetModalJob() == nullptr || GetModalJob() != m_decideJob) ClearModalJob();
    m_decideJob = nullptr;
}

void FexTabbedGroup::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    // The remembered heap wins over the argument, which counts only when no buttons were recorded;
    // clearing it afterwards keeps a later call from using a stale heap.
    FexGroupList<FeGroupListLR>::ReleaseItems(m_buttonHeap != nullptr ? m_buttonHeap : allocator);
    m_buttonHeap = nullptr;
}

}  // namespace FrontendEx
