/*
 * Fills a one-column grid from a table of entries and turns the decided row into either a close
 * request or a stored command. Row number, cell and table index are the same number throughout, so
 * the table's order is the menu's order. Setup builds the table before the base class asks for
 * cells, and opening builds it again to pick up changed availability. The owning scene polls the
 * stored command; nothing is called back.
 */
#include "Title/Source/Game/FrontEnd/Title/FeGroupTitleTopMenu.h"

#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"

using FrontendEx::SceneObjProxy;

SceneObjProxy FeGroupTitleTopMenu::TitleButtonLayout::GetCell(zk_int32 column, zk_int32 row) {
    // With six entries, column 0 and rows 0 to 5 give an object; row 6, row -1 or column 1 give an
    // empty proxy.
    if (column != 0 || m_entries == nullptr || row < 0 || static_cast<zk_uint32>(row) >= m_entries->GetCount())
        return SceneObjProxy();
    return SceneObjProxy(m_scene, m_entries->Get(static_cast<zk_uint32>(row)).path);
}
SceneObjProxy FeGroupTitleTopMenu::TitleButtonLayout::GetListRoot(zk_int32 rowCount) {
    (void)rowCount;
    return SceneObjProxy();
}
SceneObjProxy FeGroupTitleTopMenu::TitleButtonLayout::GetCellAbove(zk_int32 column) {
    (void)column;
    return SceneObjProxy();
}
SceneObjProxy FeGroupTitleTopMenu::TitleButtonLayout::GetCellBelow(zk_int32 column) {
    (void)column;
    return SceneObjProxy();
}
SceneObjProxy FeGroupTitleTopMenu::TitleButtonLayout::GetCellLeft() { return SceneObjProxy(); }
SceneObjProxy FeGroupTitleTopMenu::TitleButtonLayout::GetCellRight() { return SceneObjProxy(); }
SceneObjProxy FeGroupTitleTopMenu::TitleButtonLayout::GetHitArea() { return SceneObjProxy(); }

// The base is constructed before m_entries, so the layout receives the address of a table that
// does not exist yet. Its constructor only stores the pointer; nothing may read through it until
// this constructor has finished.
FeGroupTitleTopMenu::FeGroupTitleTopMenu(FeSceneTitle* scene)
    : FexGridControl(FeNewDynamic<TitleButtonLayout>(scene, &m_entries)), m_scene(scene) {}

FeGroupTitleTopMenu::~FeGroupTitleTopMenu() = default;

void FeGroupTitleTopMenu::BuildEntries(TitleMenuEntryTable& table) const {
    FeSceneTitle::BuildMenuEntries(table);
}

void FeGroupTitleTopMenu::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    // The cells are the entries' objects, so the entries come first.
    BuildEntries(m_entries);
    FexGridControl::Setup(allocator, layout);
    SetItemCount(static_cast<zk_int32>(m_entries.GetCount()));
    SetFlags(GetFlags() | kFlagDecideSound);
}

void FeGroupTitleTopMenu::OnOpen() {
    m_selectedCommand = 0;
    // Save and login state may have changed since Setup. The rebuilt table has the same rows in
    // the same order, so the item count set there still fits.
    BuildEntries(m_entries);
    ApplyEntryStates(m_entries);
    FexGridControl::OnOpen();
}

void FeGroupTitleTopMenu::ApplyEntryStates(const TitleMenuEntryTable& table) {
    // The cursor must be set before the menu opens, because the focused state is chosen from it
    // here. With the cursor on 1, an enabled row 1 gets state 4 and the other enabled rows 3; a
    // disabled row gets 2 even under the cursor.
    const zk_int32 cursor = GetCursor();
    for (zk_uint32 i = 0; i < table.GetCount(); ++i) {
        FeObjectButtonEx* item = GetCellButton(static_cast<zk_int32>(i));
        if (item == nullptr) continue;
        const TitleMenuEntry& entry = table.Get(i);
        FeComponentBase* object = SceneObjProxy(m_scene, entry.path).Get();
        if (entry.enabled != 0) {
            FeHudElement::Play(object, kLabelEnabled);
            item->SetState(static_cast<zk_int32>(i) == cursor ? kItemStateFocused : kItemStateNormal);
        } else {
            item->SetState(kItemStateDisabled);
            FeHudElement::Play(object, kLabelDisabled);
        }
    }
}

void FeGroupTitleTopMenu::OnDecide() {
    const zk_int32 cursor = GetCursor();
    if (cursor < 0 || static_cast<zk_uint32>(cursor) >= m_entries.GetCount()) return;
    const TitleMenuEntry& entry = m_entries.Get(static_cast<zk_uint32>(cursor));
    if (entry.enabled == 0) return;
    switch (entry.command) {
        case kCommandQuit:
            // The selected command stays 0 on this path, so the scene reports no menu result.
            if (GameApplication* application = GetGameApplication()) application->RequestClose();
            return;
        case kCommandSettings:
            // The graphics settings page is not part of this game yet: nothing opens.
            return;
        default:
            m_selectedCommand = entry.command;
            return;
    }
}
