// What a pass-info connection offers a handler before the signal's arguments: who posted the
// signal and the user value the connection was made with.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

class GUIObject;

struct GUISignalInfo {
    GUIObject* sender;
    zk_int32 userValue;
};

}  // namespace GuiFramework
