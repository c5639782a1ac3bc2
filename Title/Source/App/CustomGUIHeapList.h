// The application's heap list: the debug GUI's heap list under the application's own class
// name. Nothing creates one yet; its class is registered so a debug view can be made by name.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "GuiFramework/GUIHeapList.h"

class CustomGUIHeapList : public GuiFramework::GUIHeapList {
public:
    using GUIHeapList::GUIHeapList;
    ~CustomGUIHeapList() override = default;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<CustomGUIHeapList>(); }
};
