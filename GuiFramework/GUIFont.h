// A text style record of the debug GUI: the style the render back end receives, the back end's
// face id and the line heights windows are sized from. The GUI system owns nine of them.
#pragma once

#include "GuiFramework/GUIFontStyle.h"
#include "GuiFramework/GUIObject.h"

namespace GuiFramework {

class GUIFont : public GUIObject {
public:
    GUIFont() = default;
    ~GUIFont() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    GUIFontStyle style;
    zk_int32 faceId = 0;
    zk_uint32 height = 12;
    zk_uint32 defaultHeight = 12;
};

}  // namespace GuiFramework
