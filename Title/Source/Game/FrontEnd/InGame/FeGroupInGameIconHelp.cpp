/*
 * Builds the list of help entries for the panel's icons and asks the owner window for a new list
 * when the panel changes view. SetEntries joins a kept prefix to the supplied objects and hands
 * the whole list to the base dialog. OnButton800 and NotifyListener pass the stored value back as
 * the number of entries to keep.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameIconHelp.h"

FeGroupInGameIconHelp::FeGroupInGameIconHelp(FeWarehouseBase* owner, OwnerWindow* window, HelpHost* host)
    : FexIconHelpDialogBase(host), m_owner(owner), m_window(window) {}

FeGroupInGameIconHelp::~FeGroupInGameIconHelp() = default;

void FeGroupInGameIconHelp::SetEntries(FeComponentBase* const* objects, const zk_int32* helpIds, zk_int32 keepCount,
                                       zk_int32 count) {
    if (keepCount < 0) keepCount = 0;
    if (keepCount > GetEntryCount()) keepCount = GetEntryCount();
    // A selection inside the kept prefix survives the refresh, and one beyond it moves to the
    // first place after the prefix. With 3 entries kept, item 1 stays current but item 5 becomes
    // item 3.
    if (GetCurrentItemId() >= keepCount) {
        UnfocusAll();
        ResetItemStates();
        FocusItem(keepCount);
        SetCurrentItemId(keepCount);
    }
    Entry list[kMaxEntries];
    zk_int32 listCount = 0;
    for (; listCount < keepCount; ++listCount) list[listCount] = GetEntry(listCount);
    for (zk_int32 i = 0; i < count && objects != nullptr && helpIds != nullptr; ++i) {
        if (listCount >= kMaxEntries) break;
        // A skipped pair leaves no gap, because listCount advances only when an entry is stored.
        if (helpIds[i] == 0 || objects[i] == nullptr) continue;
        list[listCount].component = objects[i];
        list[listCount].messageId = helpIds[i];
        ++listCount;
    }
    FexIconHelpDialogBase::SetEntries(list, listCount);
}

void FeGroupInGameIconHelp::OnOpen() {
    FexIconHelpDialogBase::SetEntries(&GetEntry(0), GetEntryCount());
    SetCurrentItemId(0);
    FocusItem(0);
}

void FeGroupInGameIconHelp::OnButton800() {
    const zk_int32 current = GetCurrentItemId();
    if (current < 0 || current >= GetEntryCount()) return;
    if (m_window != nullptr && m_window->CycleInfoView()) m_window->RefreshIconHelpEntries(m_storedValue);
}

void FeGroupInGameIconHelp::NotifyListener() {
    if (m_window != nullptr) m_window->RefreshIconHelpEntries(m_storedValue);
}

zk_int32 FeGroupInGameIconHelp::GetCurrentHelpId() const {
    const zk_int32 current = GetCurrentItemId();
    return current >= 0 && current < GetEntryCount() ? GetEntry(current).messageId : 0;
}
