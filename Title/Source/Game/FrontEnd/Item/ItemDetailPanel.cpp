/*
 * Fills the item detail panel with a name, a wrapped description and a column of stat values
 * styled by comparison. The item's category picks a layout from constant tables, and that layout
 * decides the animation, the root part and the stats to draw. Each row then compares the entry
 * with a reference item, or with the player's own stat where the property is linked to one. An
 * absent item takes the same path with blank text and a layout without rows.
 */
#include "Title/Source/Game/FrontEnd/Item/ItemDetailPanel.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemProperty.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"

namespace ItemDetailPanelTables {

// The largest 16-bit value marks a property without a linked player stat, which leaves 0 usable as
// a stat index.
constexpr zk_uint16 kNoAttribute = 65535;

// In these layouts the row count must match the number of stat ids, as Show draws exactly that
// many. The order of the ids is the order on screen: the id at index r goes to the part
// kFirstRowPart + r.
constexpr ItemStatLayout kEmptyLayout{172, 0, 0, 0, {}};
constexpr ItemStatLayout kSpellLayout{173, 99992545, 5, 4, {65, 64, 66, 67, 63}};
constexpr ItemStatLayout kArmourLayout{174, 99992546, 10, 5, {17, 18, 19, 20, 16, 94, 76, 0, 78, 58}};
constexpr ItemStatLayout kWeaponLayout{
    175, 99992547, 19, 8,
    {51, 52, 53, 54, 41, 42, 43, 45, 44, 46, 92, 49, 50, 48, 93, 76, 0, 78, 58}};

// The first row is also the fallback for an unknown kind, so it must stay first. Kinds and root
// parts match the stat layouts above.
constexpr CategoryHelpRow kHelpRows[] = {
    {172, 0, {}},
    {173, 99992545, {909200, 909201, 909122, 909133}},
    {174, 99992546, {909100, 909188, 909111, 909122, 909133, 909512, 909324, 909338}},
    {175, 99992547,
     {909100, 909144, 909111, 909155, 909122, 909166, 909133, 909189, 909177, 909190, 909510,
      909312, 909313, 909311, 909511, 909324, 909338}},
};

// Counted in characters. It sizes the buffer in Show and is also the limit given to the wrapping
// call.
constexpr zk_int32 kTextCapacity = 1024;

}  // namespace ItemDetailPanelTables

FeValueLook CompareStatLook(const FeItemValueText& value, const FeItemValueText& reference,
                            zk_int32 statId) {
    // A linked property is a requirement: the reference item is ignored and the result is never
    // kBetter. A value of 20 against a player stat of 15 is worse, while 20 against 20 is normal.
    // Without a player the stat counts as 0, so any positive requirement looks unmet.
    const FeItemPropertyInfo& info = GetFeItemPropertyInfo(statId);
    if (info.linkedStat == ItemDetailPanelTables::kNoAttribute) {
        if (info.mode != FeItemCompareMode::kNone) {
            // Asked in both directions because FeItemIsBetter decides per stat which way is
            // better; when neither side wins, the look stays normal.
            if (FeItemIsBetter(statId, value.AsFloat(), reference.AsFloat()))
                return FeValueLooks::kBetter;
            if (FeItemIsBetter(statId, reference.AsFloat(), value.AsFloat()))
                return FeValueLooks::kWorse;
        }
        return FeValueLooks::kNormal;
    }
    const FeLocalPlayerMenuSource* player = GetFeLocalPlayerMenuSource();
    const zk_int32 attribute = player ? player->GetStat(info.linkedStat) : 0;
    if (value.AsFloat() > static_cast<zk_float32>(attribute)) return FeValueLooks::kWorse;
    return FeValueLooks::kNormal;
}

const CategoryHelpRow& FindCategoryHelpRow(zk_uint32 kind) {
    for (const CategoryHelpRow& row : ItemDetailPanelTables::kHelpRows)
        if (row.kind == kind) return row;
    return ItemDetailPanelTables::kHelpRows[0];
}

// Only categories 0, 1 and 5 have stat rows. Show passes 255 for an absent item, which lands in
// the default.
const ItemStatLayout& ItemDetailPanel::LayoutForCategory(zk_uint8 category) {
    switch (category) {
        case 0:
            return ItemDetailPanelTables::kWeaponLayout;
        case 1:
            return ItemDetailPanelTables::kArmourLayout;
        case 5:
            return ItemDetailPanelTables::kSpellLayout;
        default:
            return ItemDetailPanelTables::kEmptyLayout;
    }
}

void ItemDetailPanel::ApplyLayout(const ItemStatLayout& layout) {
    FrontendEx::SceneObjProxy detail(m_scene, FrontendEx::ComponentPath{kDetailPart});
    detail.Frame.PlayAnimation(layout.kind, 0, 0.0f);
    m_marker = layout.marker;
}

void ItemDetailPanel::DrawStatRow(zk_int32 row, zk_uint32 rootId, const FeItemData& entry,
                                  const FeItemData& reference, zk_int32 statId) {
    // Compare mode swaps both the number and the direction of the comparison. With 100 on the
    // entry and 120 on the reference, the row shows 100 judged against 120 normally, and 120
    // judged against 100 in compare mode.
    const FeItemData& shown = m_compareMode ? reference : entry;
    const FeItemData& other = m_compareMode ? entry : reference;
    const FeItemValueText value = shown.ValueText(statId);
    const FeItemValueText against = other.ValueText(statId);
    const FeValueLook look = CompareStatLook(value, against, statId);
    FrontendEx::SceneObjProxy part(
        m_scene, FrontendEx::ComponentPath{kDetailPart, rootId,
                                           kFirstRowPart + static_cast<zk_uint32>(row)});
    FrontendEx::FexStyledCaption caption;
    // Points into the local value, which must stay alive until the caption has been set.
    caption.text = value.text.c_str();
    caption.styleLabel = look.animation;
    caption.childId = look.part;
    part.SetStyledCaption(caption);
}

void ItemDetailPanel::Show(const FeItemSlotKey& entry, const FeItemData& reference) {
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    const FeItemReference item = FeItemReference::FromSlot(entry);
    const bool present = entry.slot != FeItemSlotKey::kNoSlot && item.IsValid();

    const ZKTX::ZKWString name = present ? item.GetDisplayName() : ZKTX::ZKWString(u"");
    // The name is written under four neighbouring roots, 99992544 to 99992547. The last three are
    // the roots of the stat layouts, so the name is in place whichever layout is shown.
    for (zk_uint32 v = 0; v < 4; ++v)
        SceneObjProxy(m_scene, ComponentPath{kDetailPart, 99992544 + v, 99992608,
                                             SceneObjProxy::kCaptionId})
            .Text.SetText(name.c_str());

    SceneObjProxy subtitle(m_scene,
                           ComponentPath{kDetailPart, 99992544, 99992609, SceneObjProxy::kCaptionId});
    const ZKTX::ZKWString explanation = present ? item.GetShortDescription() : ZKTX::ZKWString(u"");
    zk_wchar laidOut[ItemDetailPanelTables::kTextCapacity] = {};
    // The text is wrapped to fit the subtitle part itself, so that part has to be found first.
    WrapTextToButton(subtitle.Get(), laidOut, ItemDetailPanelTables::kTextCapacity,
                     explanation.c_str());
    subtitle.Text.SetText(laidOut);

    const ItemStatLayout& layout =
        LayoutForCategory(present ? item.GetCategory() : static_cast<zk_uint8>(255));
    // Switches the panel to the category's layout before the rows under its root are filled.
    ApplyLayout(layout);
    const FeItemData data = present ? item.Resolve() : FeItemData();
    for (zk_int32 r = 0; r < layout.rowCount; ++r)
        DrawStatRow(r, layout.rootId, data, reference, layout.statIds[r]);
}

void ItemDetailPanel::ShowForItemData(const FeItemSlotKey& entry, const FeItemSlotKey& reference) {
    Show(entry, FeItemReference::FromSlot(reference).Resolve());
}
