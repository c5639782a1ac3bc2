/*
 * Presents a fixed set of buttons as a sort menu inside a window that the dialog borrows rather
 * than owns. Setup makes the buttons once, and OnOpen refills the texts and hides the unused rows
 * at each opening. A decision reports its key at once but only marks the dialog for closing; the
 * next HandleInput then closes it. OnOpen suspends the parent's input and OnClose resumes it, so
 * the two have to stay paired.
 */
#include "Title/Source/Game/FrontEnd/FeGroupSortDialog.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneCommonSort.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

FeGroupSortDialog::~FeGroupSortDialog() {
    FeSceneCommonSort* window = GetWindow();
    if (window != nullptr && window->IsShown()) window->Hide();
}

// Looked up on each call rather than cached, so a change through BindWindow takes effect at the
// next use. A bound window wins over the manager's.
FeSceneCommonSort* FeGroupSortDialog::GetWindow() const {
    if (m_boundWindow != nullptr) return m_boundWindow;
    return m_manager != nullptr ? m_manager->GetCommonSortScene() : nullptr;
}

void FeGroupSortDialog::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    (void)layout;
    m_allocator = allocator;
    FeSceneCommonSort* window = GetWindow();
    if (window == nullptr) return;
    FeObjectBase* items[kEntryCount] = {};
    zk_int32 made = 0;
    for (zk_int32 n = 0; n < kEntryCount; ++n) {
        FeComponentBase* part = window->GetEntryPart(n);
        // A button is made even when its part is null, so ids stay equal to row numbers.
        FeObjectButtonEx* button = FeObjectBase::Create<FeObjectButtonEx>(
            allocator, n, 0u, static_cast<zk_uint32>(n), nullptr, part, nullptr, part, nullptr);
        // A failed allocation stops here: the list holds the buttons made so far.
        if (button == nullptr) break;
        if (part != nullptr) {
            part->SetHidden(false);
            part->PlayLabel(kAnimEntryNormal, false, 0.0f);
        }
        button->SetButtonFlags(FeObjectButtonEx::kFlagNoPress);
        items[made++] = button;
    }
    // The buttons are destroyed only when the build failed and the list is empty, so no list entry
    // can point at a freed button.
    if (!BuildItems(allocator, items, made) && GetItemCount() == 0) {
        for (zk_int32 i = 0; i < made; ++i) FeObjectBase::Destroy(allocator, items[i]);
    }
    SelectCurrentItem();
    FocusCurrentItems();
}

void FeGroupSortDialog::OnOpen() {
    if (m_manager == nullptr && m_boundWindow == nullptr) return;
    RequestInputSuspend(false);
    if (FeSceneCommonSort* window = GetWindow()) {
        window->SetTitle(GetTitleText());
        window->SetSubTitle(GetSubTitleText());
        UnfocusAll();
        ResetItemStates();
        m_entryCount = GetEntryCount();
        // The window has room for eleven entries.
        if (m_entryCount < 0) m_entryCount = 0;
        if (m_entryCount > kEntryCount) m_entryCount = kEntryCount;
        for (zk_int32 n = 0; n < kEntryCount; ++n) {
            // Hidden until the items' state appearances show them again.
            if (FeComponentBase* part = window->GetEntryPart(n)) part->SetHidden(true);
            // Texts count from 1 while parts and ids count from 0. With 4 entries, texts 1 to 4
            // are filled and 5 to 11 get null.
            window->SetEntryText(n + 1, n < m_entryCount ? GetEntryText(n) : nullptr);
        }
        SetCurrentItemId(0);
        FocusCurrentItems();
        FocusCurrentItems();
        SelectCurrentItem();
        for (zk_int32 id = m_entryCount; id < kEntryCount; ++id) {
            if (FeObjectBase* item = FindItemById(id)) item->SetState(FeObjectBase::kStateHidden);
        }
        // A choice left over from an earlier opening would otherwise close the dialog at its first
        // input.
        m_pendingClose = 0;
        window->Show();
        window->SetHighlight(GetHighlight());
    }
    if (GetParent() != nullptr) GetParent()->RequestInputSuspend(true);
}

void FeGroupSortDialog::OnClose() {
    FexGroupList::OnClose();
    if (GetParent() != nullptr) GetParent()->RequestInputSuspend(false);
    if (FeSceneCommonSort* window = GetWindow()) window->Hide();
}

void FeGroupSortDialog::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (m_pendingClose == 1) {
        const bool close = CanCloseAfterChoice();
        // Cleared even when closing is refused; the dialog then stays open and takes this frame's
        // input, so another choice can follow.
        m_pendingClose = 0;
        if (close) {
            Close();
            // Closed, the dialog takes no further input this frame (no second choice).
            return;
        }
    }
    FexGroupList::HandleInput(frameTime, suspended, input);
    if (FeSceneCommonSort* window = GetWindow()) window->SetHighlight(GetHighlight());
}

void FeGroupSortDialog::OnDecide() {
    // With key base 100 and the cursor on item 3 the key is 103. It is stored before the callback,
    // so GetChosenKey is already right inside it.
    m_chosenKey = m_keyBase + GetCurrentItemId();
    OnSortKeyChosen(m_chosenKey);
    PlaySoundNumber(kSoundDecide);
    m_pendingClose = 1;
}

void FeGroupSortDialog::OnCancel() {
    OnSortCancelled();
    Close();
    PlaySoundNumber(kSoundCancel);
}
