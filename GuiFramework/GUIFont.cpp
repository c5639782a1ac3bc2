#include "GuiFramework/GUIFont.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace GuiFramework {

GUIFont::~GUIFont() {
    GUIFont::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIFont::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIFont>();
}

}  // namespace GuiFramework
