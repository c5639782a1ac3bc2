// The text style a render back end receives: colour (ARGB), glyph scale, drop-shadow offset and
// flags, alignment.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

struct GUIFontStyle {
    zk_uint32 color = 0xFFFFFFFFu;
    zk_float32 scaleX = 1.0f, scaleY = 1.0f;
    zk_float32 shadowOffsetX = 1.0f, shadowOffsetY = 1.0f;
    zk_uint8 shadow = 0;
    zk_uint8 bold = 0;
    zk_uint8 vAlign = 0;  // 0 top, 1 centre, 2 bottom
    zk_uint8 hAlign = 0;  // 0 left, 1 centre, 2 right
};

}  // namespace GuiFramework
