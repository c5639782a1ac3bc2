/*
 * Supplies the teardown, the runtime class and an empty default Invoke, so a receiver without an
 * override does nothing when called.
 */
#include "GuiFramework/GUICallbackObjectBase.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace GuiFramework {

GUICallbackObjectBase::~GUICallbackObjectBase() {
    GUICallbackObjectBase::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUICallbackObjectBase::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUICallbackObjectBase>();
}

void GUICallbackObjectBase::Invoke() {}

}  // namespace GuiFramework
