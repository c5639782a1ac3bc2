// The slot grid of the spell book drawn into the menu's scene: each cell's icon, name, shown
// state, colour and duplicate mark, and the uses counter beside the grid; and the spell book's
// pointer targets in that scene.
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookLayoutTargets.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"

namespace EquipSpellListCtrlDraw {

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

constexpr zk_int32 kBofire = 11;
constexpr zk_int32 kUsesLabel = 50201;

// The tab cells of the menu's scene, asked for the one frame (never counted, never shared).
class Cells : public CategoryListCtrl::CategoryLayoutProxy {
public:
    using CategoryListCtrl::CategoryLayoutProxy::CategoryLayoutProxy;
    void DeleteSelf() override {}
};

}  // namespace EquipSpellListCtrlDraw

void EquipSpellListCtrl::Redraw(FrontendEx::FexLayoutSceneProxy* scene, const FeSpellFacts* highlighted) const {
    using namespace EquipSpellListCtrlDraw;
    if (scene == nullptr) return;
    Cells cells(scene);
    for (zk_int32 i = 0; i < FeSpellBookSource::kSlotCount; ++i) {
        const CellLook look = GetCellLook(i, highlighted);
        const SceneObjProxy cell = cells.GetCell(i, 0);
        // The item parts of the cell, as an item dialog's cell has them.
        const SceneObjProxy item = cell.Child(ComponentPath{99992545, 99992544});
        SceneObjProxy icon = item.Child(ComponentPath{99992544, 99992544});
        const FeItemReference spell = look.iconShown
                                          ? FeItemReference::FromStored(GetFeItemMenuContext(),
                                                                        static_cast<zk_uint16>(look.spell.index))
                                          : FeItemReference();
        icon.Visible.SetVisible(look.iconShown);
        if (look.iconShown) icon.Image.SetIcon(spell.GetIconKey(), 0, 0);
        item.Child(ComponentPath{99992544, 99992545}).Visible.SetVisible(false);
        const ZKTX::ZKWString name = look.iconShown ? spell.GetDisplayName() : ZKTX::ZKWString(u"");
        item.Parent().Child(ComponentPath{99992608, SceneObjProxy::kCaptionId}).Text.SetText(name.c_str());
        item.Visible.SetVisible(look.cellShown);
        // The grid is drawn every frame: a colour shown already is not started over.
        SceneObjProxy colour = cell.Child(ComponentPath{99992544});
        if (colour.Frame.GetCurrentAnimation() != static_cast<zk_uint32>(look.colour))
            colour.Frame.PlayAnimation(static_cast<zk_uint32>(look.colour), 0, 0.0f);
        cell.Child(ComponentPath{99992546}).Visible.SetVisible(look.duplicate);
    }
    SceneObjProxy(scene, ComponentPath{99992545, 99992545, 99992616, SceneObjProxy::kCaptionId})
        .Text.SetTextId(FeTextId{kBofire, kUsesLabel});
    SceneObjProxy(scene, ComponentPath{99992545, 99992545, 99992615, SceneObjProxy::kCaptionId})
        .Text.SetNumber(CountUses(highlighted));
}

// ---- Pointer targets

zk_int32 FeSpellBookLayoutTargets::HitListCell(zk_float32 x, zk_float32 y) {
    if (m_list == nullptr) return -1;
    // The grid answers the entry the cell under the point shows (scrolling included).
    const zk_int32 index = m_list->FindCellAt(x, y);
    return index >= 0 && index < m_list->GetItemList().GetCount() ? index : -1;
}

zk_int32 FeSpellBookLayoutTargets::HitSlotCell(zk_float32 x, zk_float32 y) {
    if (m_scene == nullptr) return -1;
    EquipSpellListCtrlDraw::Cells cells(m_scene);
    for (zk_int32 i = 0; i < FeSpellBookSource::kSlotCount; ++i) {
        const FrontendEx::SceneObjProxy area = cells.GetCellHitArea(i, 0);
        const FrontendEx::SceneObjProxy cell = cells.GetCell(i, 0);
        if (area.Get() != nullptr ? area.HitTest(x, y) : cell.HitTest(x, y)) return i;
    }
    return -1;
}
