/*
 * Paints a word cell by focus state, choosing the text component when there is one and otherwise
 * the object from GetFocusObject.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeObjectWriteWordSelectButton.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

ZKRF::ZKRuntimeClass* FeObjectWriteWordSelectButton::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<FeObjectWriteWordSelectButton>();
}

void FeObjectWriteWordSelectButton::ApplyFocusColour(bool focused) const {
    FeComponentBase* target = m_text != nullptr ? m_text : GetFocusObject();
    if (target == nullptr) return;
    // Every part of the target takes the colour (not only its first quad).
    const zk_uint32 argb = focused ? kFocusedColour : kUnfocusedColour;
    // The packed value is alpha, red, green, blue from the top byte down, while the call takes
    // alpha last.
    target->SetColour(static_cast<zk_uint8>(argb >> 16), static_cast<zk_uint8>(argb >> 8),
                      static_cast<zk_uint8>(argb), static_cast<zk_uint8>(argb >> 24));
}
