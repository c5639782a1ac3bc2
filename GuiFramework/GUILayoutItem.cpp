#include "GuiFramework/GUILayoutItem.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace GuiFramework {

GUISignal GUILayoutItem::signalOnSizeChanged = {"signalOnSizeChanged", 0};

GUILayoutItem::~GUILayoutItem() { ClearAlive(); }

ZKRF::ZKRuntimeClass* GUILayoutItem::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<GUILayoutItem>(); }

}  // namespace GuiFramework
