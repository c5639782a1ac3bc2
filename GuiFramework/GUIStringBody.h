// The shared body of a GUIString: a wide string on GUIStringAllocator and the number of handles
// that share it. A body with one handle may change in place; a shared one never changes.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace GuiFramework {

struct GUIStringBody {
    GUIStringBody();
    ZKTX::ZKWString text;
    zk_int32 references;
};

}  // namespace GuiFramework
