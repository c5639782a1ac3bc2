/*
 * Runs the class's own OnDestroy before ClearAlive when the object dies, and supplies its runtime
 * class for reflection.
 */
#include "GuiFramework/GUIMsgReceiver.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace GuiFramework {

GUIMsgReceiver::~GUIMsgReceiver() {
    GUIMsgReceiver::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUIMsgReceiver::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUIMsgReceiver>();
}

}  // namespace GuiFramework
