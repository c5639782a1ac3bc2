/*
 * Passes item details on to the NPC item menu's display and skips cost lines that have not
 * changed. The last two lines sent are kept, and a new record's lines are compared with them
 * before SetCostLines is called.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcItemSelectMenuComponent.h"


namespace NpcItemSelectMenuComponentDetail {

bool SameLine(const FeCostLine& a, const FeCostLine& b) {
    if (a.label.category != b.label.category || a.label.id != b.label.id || a.animation != b.animation ||
        a.lookPart != b.lookPart || a.textColourSwitch != b.textColourSwitch)
        return false;
    for (zk_int32 i = 0; i < FeCostLine::kValueCapacity; ++i) {
        // The text is compared up to its terminating zero, so leftovers behind it do not count as
        // a change.
        if (a.value[i] != b.value[i]) return false;
        if (a.value[i] == 0) break;
    }
    return true;
}

}  // namespace NpcItemSelectMenuComponentDetail

void NpcItemSelectMenuComponent::ShowInfoRecord(const FeItemInfoRecord& record) {
    using NpcItemSelectMenuComponentDetail::SameLine;
    const FeCostLine count = FeCostLine::MakeCountLine(record);
    const FeCostLine material = FeCostLine::MakeMaterialLine(record);
    // m_shown makes the first record go out even when its lines equal the initial ones.
    if (m_shown && SameLine(count, m_lines[0]) && SameLine(material, m_lines[1])) return;
    m_lines[0] = count;
    m_lines[1] = material;
    m_shown = true;
    m_info.SetCostLines(count, material);
}

void NpcItemSelectMenuComponent::ShowCategory(zk_uint8 category, zk_uint32 flags) {
    // The flags shrink to one yes or no: 1 and 6 both pass true.
    m_status.SetModeForItem(category == FeItemSelectBaseMenu::kNoCategory ? -1 : category, flags != 0);
}

std::unique_ptr<ItemSelectMenuComponent> FeMakeNpcItemSelectMenuComponent(FrontendEx::FexLayoutSceneProxy* scene) {
    return std::make_unique<NpcItemSelectMenuComponent>(scene);
}
