/*
 * Converts times to whole milliseconds, scales and accumulates floats, and flattens effect trees
 * into a list.
 */
#include "SfxFramework/Source/Util/SfxFxRoutines.h"

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"

namespace SfxFxRoutines {

zk_int32 SecondsToMilliseconds(zk_float32 seconds) {
    const zk_float64 scaled = static_cast<zk_float64>(seconds * 1000.0f);
    if (std::isnan(scaled)) return 0;
    // The half is added in double precision, so values near the 32-bit limits are still compared
    // exactly; a scaled -2.5 becomes -3.0 and gives -3.
    const zk_float64 rounded = scaled < 0.0 ? scaled - 0.5 : scaled + 0.5;
    if (rounded >= 2147483647.0) return 2147483647;
    if (rounded <= -2147483648.0) return -2147483647 - 1;
    return static_cast<zk_int32>(rounded);
}

void ScaleByFactor(zk_float32* destination, const zk_float32* source, const zk_float32* factor) {
    *destination = *source * *factor;
}

void CollectNodes(FFX::FXObjectRoot* root, std::vector<FFX::FXEffectInstance*>& out) {
    for (FFX::FXEffectInstance* top = root->firstInstance; top != nullptr; top = top->nextSibling) {
        out.push_back(top);
        for (FFX::FXEffectInstance* at = top->firstChild; at != nullptr;) {
            out.push_back(at);
            // Depth first without a stack: children come before siblings, and the parent links
            // lead back up.
            if (at->firstChild != nullptr) {
                at = at->firstChild;
                continue;
            }
            while (at != nullptr && at != top && at->nextSibling == nullptr) at = at->parent;
            // Reaching top ends this tree, since its siblings belong to the outer loop. With
            // children B and D under top, and C under B, the order is top, B, C, D.
            at = (at == nullptr || at == top) ? nullptr : at->nextSibling;
        }
    }
}

void AccumulateFloat(zk_float32* value, zk_float32 amount, zk_float32* result) {
    *value += amount;
    *result = *value;
}

}  // namespace SfxFxRoutines
