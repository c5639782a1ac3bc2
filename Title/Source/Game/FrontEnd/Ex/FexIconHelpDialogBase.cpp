/*
 * Runs a mode in which a cursor moves over icons while a help balloon follows it. Setup comes
 * first, since it creates the item objects that SetEntries later ties to the icons' components.
 * Entry i and item i belong together by index, and the item's state tells whether the entry is in
 * use or focused. HandleInput lets the base list process the frame and then hands the current
 * entry to the host for display. MoveCursor turns input bits into a direction and has Search pick
 * the next index.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexIconHelpDialogBase.h"

#include <cmath>
#include <cstdio>

#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

namespace FrontendEx {

// One item of the dialog: it stands for its entry's component in pointer tests.
class FexIconHelpItem : public FeObjectBase {
public:
    explicit FexIconHelpItem(zk_int32 id) : FeObjectBase(id, 0, static_cast<zk_uint32>(id)) {}
    // An item without a component cannot be hit, which covers the items past the last entry.
    bool HitTest(zk_float32 x, zk_float32 y) const override {
        return m_component != nullptr && ComponentHolder(m_component).HitTest(x, y);
    }
    void SetComponent(FeComponentBase* component) { m_component = component; }
    FeComponentBase* GetComponent() const { return m_component; }

private:
    FeComponentBase* m_component = nullptr;
};

FexIconHelpDialogBase::~FexIconHelpDialogBase() = default;

void FexIconHelpDialogBase::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    FeObjectBase* items[kMaxEntries] = {};
    zk_int32 count = 0;
    // Creation stops at the first null, so count is the number of items that exist. If BuildItems
    // refuses them, they are destroyed here.
    for (; count < kMaxEntries; ++count) {
        items[count] = FeObjectBase::Create<FexIconHelpItem>(allocator, count);
        if (items[count] == nullptr) break;
    }
    if (!BuildItems(allocator, items, count))
        for (zk_int32 i = 0; i < count; ++i) FeObjectBase::Destroy(allocator, items[i]);
    SetCurrentItemId(0);
    FexGroupList<FeGroupListUD>::Setup(allocator, layout);
}

void FexIconHelpDialogBase::SetEntries(const FexIconHelpEntry* entries, zk_int32 count) {
    // A null list or a negative count empties the dialog. With 70 entries the first 64 are kept
    // and m_dropped grows by 6; it keeps growing on later calls, though the message is printed
    // once.
    if (entries == nullptr || count < 0) count = 0;
    m_entryCount = count < kMaxEntries ? count : kMaxEntries;
    for (zk_int32 i = 0; i < m_entryCount; ++i) m_entries[i] = entries[i];
    for (zk_int32 i = m_entryCount; i < kMaxEntries; ++i) m_entries[i] = FexIconHelpEntry{};
    if (count > kMaxEntries) {
        m_dropped += count - kMaxEntries;
        if (!m_droppedReported) {
            std::fprintf(stderr, "icon help: %d entries past the %d it holds are left out\n",
                         static_cast<int>(count - kMaxEntries), static_cast<int>(kMaxEntries));
            m_droppedReported = true;
        }
    }
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        auto* item = static_cast<FexIconHelpItem*>(GetItems()[i]);
        if (item == nullptr) continue;
        if (i < m_entryCount) {
            // A focused item keeps its state, so replacing the entries does not by itself move the
            // focus; an item hidden by a shorter list becomes selectable again.
            if (item->GetState() != FeObjectBase::kStateNormal && item->GetState() != FeObjectBase::kStateFocused)
                item->SetState(FeObjectBase::kStateNormal);
            item->SetComponent(m_entries[i].component);
        } else {
            item->SetState(FeObjectBase::kStateHidden);
            item->SetComponent(nullptr);
        }
    }
    FocusCurrentItems();
}

void FexIconHelpDialogBase::ShowHelp(const FexIconHelpEntry& entry) {
    // An entry without a message or component leaves the host untouched, so a balloon already on
    // screen stays as it is.
    if (m_host == nullptr || entry.messageId == 0 || entry.component == nullptr) return;
    if (m_host->IsHelpShown())
        m_host->UpdateHelp(entry.component, entry.messageId);
    else
        m_host->ShowHelp(entry.component, entry.messageId);
}

void FexIconHelpDialogBase::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    FexGroupList<FeGroupListUD>::HandleInput(frameTime, suspended, input);
    // When the dialog is not to stay active after the base call, stopping here keeps it from
    // asking for the balloon again while it closes.
    if (!IsActiveNext()) return;
    if ((input.pressed & (FeInputBit::kPointerButton2 | FeInputBit::kPointerButton1)) != 0) {
        OnCancel();
        return;
    }
    const zk_int32 current = GetCurrentItemId();
    ShowHelp(current >= 0 && current < m_entryCount ? m_entries[current] : FexIconHelpEntry{});
}

void FexIconHelpDialogBase::DirectionOf(zk_uint32 bits, zk_int32& dx, zk_int32& dy) {
    // One axis at most is set, and up wins over the rest: up and right together give (0, -1).
    // Without a direction bit the result is (0, 0), which Search answers with no move.
    dx = dy = 0;
    if (bits & FeInputBit::kUp)
        dy = -1;
    else if (bits & FeInputBit::kDown)
        dy = 1;
    else if (bits & FeInputBit::kLeft)
        dx = -1;
    else if (bits & FeInputBit::kRight)
        dx = 1;
}

zk_int32 FexIconHelpDialogBase::Search(const Place* places, zk_int32 count, zk_int32 from, zk_int32 dx, zk_int32 dy,
                                       bool wrap) {
    if ((dx == 0 && dy == 0) || count <= 0 || from < 0 || from >= count || !places[from].usable) return from;
    // Up and down step by one index instead of measuring distance. A wrapping search from the
    // first or last item does the same for left and right: with 5 items, right from 4 gives 5,
    // which becomes 0. Without wrap, an index outside the list means no move.
    if ((dx == 0 && dy != 0) || (wrap && (from == 0 || from == count - 1))) {
        zk_int32 index = from + dx + dy;
        if (wrap) {
            if (index == -1) index = count - 1;
            if (index == count) index = 0;
        }
        return index >= 0 && index < count ? index : from;
    }
    zk_int32 best = from;
    zk_float32 bestLength = 0.0f;
    bool found = false;
    for (zk_int32 i = 0; i < count; ++i) {
        if (i == from || !places[i].usable) continue;
        const zk_float32 ox = places[i].x - places[from].x;
        const zk_float32 oy = places[i].y - places[from].y;
        const zk_float32 squared = ox * ox + oy * oy;
        // Squared lengths are enough to compare distances. An equal one passes, so of two icons
        // equally far away the later index wins.
        if (found && squared > bestLength) continue;
        const zk_float32 length = std::sqrt(squared);
        const zk_float32 dot = length > 0.0f ? (ox * static_cast<zk_float32>(dx) + oy * static_cast<zk_float32>(dy)) / length : 0.0f;
        // The dot is the cosine between the press and the way to the icon. For a press to the
        // right, an offset of (3, 4) gives 0.6 and qualifies, while (1, 10) gives about 0.0995 and
        // is skipped, as is an icon at the same spot, which gives 0.
        if (dot < 0.1f) continue;
        best = i;
        bestLength = squared;
        found = true;
    }
    return best;
}

FexVector2 FexIconHelpDialogBase::GetEntryPosition(zk_int32 index) const {
    if (index < 0 || index >= m_entryCount || m_entries[index].component == nullptr) return FexVector2{};
    return ComponentHolder(m_entries[index].component).Position.Get();
}

zk_int32 FexIconHelpDialogBase::FocusedIndex() const {
    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (GetItems()[i] != nullptr && GetItems()[i]->GetState() == FeObjectBase::kStateFocused) return i;
    return -1;
}

zk_int32 FexIconHelpDialogBase::SearchFrom(zk_int32 from, zk_uint32 bits, bool wrap) const {
    Place places[kMaxEntries];
    for (zk_int32 i = 0; i < m_entryCount && i < GetItemCount(); ++i) {
        const auto* item = static_cast<const FexIconHelpItem*>(GetItems()[i]);
        // A place left unfilled keeps usable false, so the distance search passes over it and no
        // search starts from it.
        if (item == nullptr || item->GetComponent() == nullptr) continue;
        const zk_int32 state = item->GetState();
        places[i].usable = state == FeObjectBase::kStateNormal || state == FeObjectBase::kStateFocused;
        const FexVector2 at = GetEntryPosition(i);
        places[i].x = at.x;
        places[i].y = at.y;
    }
    zk_int32 dx = 0;
    zk_int32 dy = 0;
    DirectionOf(bits, dx, dy);
    const zk_int32 count = m_entryCount < GetItemCount() ? m_entryCount : GetItemCount();
    return Search(places, count, from, dx, dy, wrap);
}

// Key repeat searches without wrapping; only a fresh press may wrap.
FeObjectBase* FexIconHelpDialogBase::MoveCursor(const FeMenuInput& input) {
    const zk_int32 focused = FocusedIndex();
    if (focused < 0) return nullptr;
    // Getting the focused index back means no move. The pressed bits are tried only then, and if
    // they do not move the cursor either, no sound is played.
    zk_int32 next = SearchFrom(focused, input.repeat, false);
    if (next == focused) next = SearchFrom(focused, input.pressed, true);
    if (next == focused) return nullptr;
    if (m_host != nullptr) m_host->PlaySound(kSoundCursor);
    return GetItems()[next];
}

void FexIconHelpDialogBase::OnCancel() {
    if (FocusedIndex() >= 0) Close();
}

void FexIconHelpDialogBase::OnClose() {
    if (m_host != nullptr && m_host->IsHelpShown()) {
        m_host->PlaySound(3);
        m_host->HideHelp();
    }
    FexGroupList<FeGroupListUD>::OnClose();
}

}  // namespace FrontendEx
