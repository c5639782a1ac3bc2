// What the spell book's pointer is over, answered from the menu's layout: the spell list's cells
// through the list dialog's grid, the slot grid's cells as the tab cells of the menu's scene.
//
// Contract: main thread only; the dialog and the scene are borrowed. O(cells) per question.
#pragma once

#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"

class FeSpellBookLayoutTargets : public FeTestBonfireSpellBookItemSelectMenu::PointerTargets {
public:
    FeSpellBookLayoutTargets(const ItemSelectDialog* list, FrontendEx::FexLayoutSceneProxy* scene)
        : m_list(list), m_scene(scene) {}
    // The list entry (its index in the list, which the dialog's cursor takes) whose cell is under
    // the point; -1 over no cell or a cell past the list's end.
    zk_int32 HitListCell(zk_float32 x, zk_float32 y) override;
    // The slot (0-13) whose cell (its hit area, else the cell itself) is under the point; -1 none.
    zk_int32 HitSlotCell(zk_float32 x, zk_float32 y) override;

private:
    const ItemSelectDialog* m_list;
    FrontendEx::FexLayoutSceneProxy* m_scene;
};
