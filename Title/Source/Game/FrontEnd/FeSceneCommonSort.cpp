/*
 * Runs the sort window: it finds the window's parts by id path in the layout scene, fills in their
 * texts and passes each frame's input from the warehouse to the sort group. Attach reaches Close,
 * which sets up the group's buttons, and Detach reaches OnDetach, which tears them down. Show and
 * Hide switch the stepping on and off through m_inactive.
 */
#include "Title/Source/Game/FrontEnd/FeSceneCommonSort.h"

#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

FeSceneCommonSort::FeSceneCommonSort(FeManager* manager, ZKKR::ZKAllocator* itemAllocator)
    : m_itemAllocator(itemAllocator), m_warehouse(this, 0, manager) {
    m_warehouse.GetSortGroup().BindWindow(this);
}

FeSceneCommonSort::~FeSceneCommonSort() {
    // The dialog goes with the warehouse after this body: it must not hide a window that is going.
    m_inactive = 1;
}

FeComponentBase* FeSceneCommonSort::FindPart(zk_uint32 id1, zk_uint32 id2, zk_uint32 id3, zk_uint32 id4,
                                             zk_uint32 id5, zk_uint32 id6, zk_uint32 id7) const {
    const FeLayoutSceneLinked* layout = GetLayoutScene();
    return layout != nullptr ? layout->FindComponent(id1, id2, id3, id4, id5, id6, id7) : nullptr;
}

void FeSceneCommonSort::Close() {
    if (GetLayoutScene() == nullptr) return;
    FeSceneBase::Close();
    if (FeComponentBase* window = FindPart(kWindow)) {
        window->SetHidden(false);
        window->SetColour(255, 255, 255, 255);
    }
    FeGroupCommonSort& group = GetSortGroup();
    // A second rest pose sets the buttons up afresh rather than leaving the old ones behind.
    if (m_setupAllocator != nullptr) group.ReleaseItems(m_setupAllocator);
    // The choice is kept because the buttons must later be released on this same allocator. If
    // none is found it stays null, Setup is skipped, and the next Close has nothing to release.
    m_setupAllocator = m_itemAllocator != nullptr ? m_itemAllocator : GetFeDynamicAllocator();
    if (m_setupAllocator != nullptr) group.Setup(m_setupAllocator, GetLayoutScene());
}

void FeSceneCommonSort::OnDetach(ZKKR::ZKAllocator* allocator) {
    // The buttons go back to the allocator they were made on.
    GetSortGroup().Teardown(m_setupAllocator != nullptr ? m_setupAllocator : allocator);
    // Forgotten so that the Close of a later Attach does not release these buttons a second time.
    m_setupAllocator = nullptr;
    FeSceneBase::OnDetach(allocator);
}

void FeSceneCommonSort::Update(zk_float32 dt) {
    // Cleared before the inactive test, so a hidden window does not keep the input of its last
    // active frame.
    m_warehouse.ClearFrameInput();
    if (m_inactive != 0) return;
    m_warehouse.ReadInput(dt, true);
    m_warehouse.Update(dt);
    GetSortGroup().Update(dt, m_warehouse.GetMenuInput());
}

void FeSceneCommonSort::Show() {
    PlayAnimation(kLabelAppear, 0);
    m_inactive = 0;
}

void FeSceneCommonSort::Hide() {
    PlayAnimation(kLabelDisappear, 0);
    // Takes effect at once: input and stepping stop at the next Update, without waiting for the
    // disappear label to finish.
    m_inactive = 1;
}

void FeSceneCommonSort::SetTitle(const zk_wchar* text) {
    FeHudElement::SetText(FindPart(kWindow, kFrame, kBody, kTitle, kTextField), text);
}

void FeSceneCommonSort::SetSubTitle(const zk_wchar* text) {
    FeHudElement::SetText(FindPart(kWindow, kFrame, kBody, kSecondText, kTextField), text);
}

void FeSceneCommonSort::SetEntryText(zk_int32 n, const zk_wchar* text) {
    if (n < 0 || n >= kTextLineCount) return;
    const zk_uint32 line = n < kTextLineCount - 1 ? kLineBase + static_cast<zk_uint32>(n) : kLastLine;
    FeHudElement::SetText(FindPart(kWindow, kFrame, kBody, kList, kListBody, line, kTextField), text);
}

FeComponentBase* FeSceneCommonSort::GetEntryPart(zk_int32 n) const {
    if (n < 0 || n >= kEntryCount) return nullptr;
    // Line objects hang directly under the body, not under the list as the text lines do; n of 10
    // gives 80050028.
    return FindPart(kWindow, kFrame, kBody, kLineObjectBase + static_cast<zk_uint32>(n));
}

void FeSceneCommonSort::SetHighlight(zk_int32 mode) {
    FeComponentBase* window = FindPart(kWindow);
    if (window == nullptr) return;
    const zk_uint32 label = mode != 0 ? kLabelHighlightOn : kLabelHighlightOff;
    // The test lets a caller repeat the same mode without playing the label again.
    if (window->GetCurrentLabel(nullptr) != label) window->PlayLabel(label, false, 0.0f);
}
