/*
 * The setters store a borrowed pointer for the preview and for the rules, and the getters read it
 * afresh on each call. An installed object must therefore outlive its use, or be taken out with
 * null before it is destroyed.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectMenuPreviewStandIn.h"

namespace SpEffectMenuPreviewStandInDetail {
SpEffectMenuPreview* g_preview = nullptr;
ChrEquipmentSummaryRules* g_rules = nullptr;
}  // namespace SpEffectMenuPreviewStandInDetail

SpEffectMenuPreview& GetSpEffectMenuPreview() {
    // Built on the first call and then shared by every caller.
    static SpEffectMenuPreview none;
    return SpEffectMenuPreviewStandInDetail::g_preview != nullptr ? *SpEffectMenuPreviewStandInDetail::g_preview : none;
}
void SetSpEffectMenuPreview(SpEffectMenuPreview* preview) { SpEffectMenuPreviewStandInDetail::g_preview = preview; }

ChrEquipmentSummaryRules& GetChrEquipmentSummaryRules() {
    static ChrEquipmentSummaryRules zeros;
    return SpEffectMenuPreviewStandInDetail::g_rules != nullptr ? *SpEffectMenuPreviewStandInDetail::g_rules : zeros;
}
void SetChrEquipmentSummaryRules(ChrEquipmentSummaryRules* rules) { SpEffectMenuPreviewStandInDetail::g_rules = rules; }
