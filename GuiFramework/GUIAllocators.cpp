/*
 * Holds the GUI's three heap pointers, which SetGUIAllocators always assigns together; being
 * writable elsewhere, they are tested one by one, and a single null answers false.
 */
#include "GuiFramework/GUIAllocators.h"

namespace GuiFramework {

ZKKR::ZKAllocator* GUIObjectAllocator = nullptr;
ZKKR::ZKAllocator* GUIStringAllocator = nullptr;
ZKKR::ZKAllocator* GUIContainerAllocator = nullptr;

void SetGUIAllocators(ZKKR::ZKAllocator* heap) {
    GUIObjectAllocator = heap;
    GUIStringAllocator = heap;
    GUIContainerAllocator = heap;
}

bool AreGUIAllocatorsSet() {
    return GUIObjectAllocator != nullptr && GUIStringAllocator != nullptr && GUIContainerAllocator != nullptr;
}

}  // namespace GuiFramework
