#include "Title/Source/Game/FrontEnd/InGame/FeObjectWriteWordSelectButton.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"

ZKRF::ZKRuntimeClass* FeObjectWriteWordSelectButton::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<FeObjectWriteWordSelectButton>();
}

void FeObjectWriteWordSelectButton::ApplyFocusColour(bool focused) const {
    FeComponentBase* target = m_text != nullptr ? m_text : GetFocusObject();
    if (target == nullptr) return;
    FrontendEx::ComponentHolder(target).Color.SetColor(focused ? kFocusedColour : kUnfocusedColour);
}
