// The parameters of one text layout. The caller fills the block before each call; the processor
// writes the final pen back into it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {

class ZKFontSystem;

struct ZKTextSettings {
    zk_float32 areaLeft = 0.0f, areaTop = 0.0f, areaRight = 1280.0f, areaBottom = 720.0f;
    zk_int32 clipLeft = 0, clipTop = 0, clipRight = 1280, clipBottom = 720;
    zk_float32 penX = 0.0f, penY = 0.0f;
    zk_float32 offsetX = 0.0f, offsetY = 0.0f;
    zk_float32 annotationOffsetX = 0.0f, annotationOffsetY = -2.0f;
    zk_float32 scaleX = 1.0f, scaleY = 1.0f;
    zk_float32 annotationScaleX = 1.0f, annotationScaleY = 1.0f;
    zk_float32 size = 20.0f;
    zk_float32 annotationSize = 20.0f;
    zk_float32 letterSpacing = 0.0f;
    zk_float32 annotationLetterSpacing = 0.0f;
    zk_float32 boldOffsetX = 1.0f, boldOffsetY = 0.0f;
    zk_float32 shadowOffsetX = 1.0f, shadowOffsetY = 1.0f;
    zk_uint32 colour = 0xFFFFFFFFu;
    zk_uint32 secondColour = 0xFF404040u;
    zk_float32 italicSlant = 0.2f;
    zk_int32 alignH = 0;  // 0 left, 1 centre, 2 right, 3 none
    zk_int32 alignV = 0;  // 0 top, 1 centre, 2 bottom, 3 none
    zk_int32 annotationAlignH = 0, annotationAlignV = 0;
    zk_uint32 tagModes = 0x1555;
    zk_uint32 options = 0;  // kOption* below
    zk_int32 fontId = 0;
    zk_int32 annotationFontId = 0;
    zk_float32 lineSpacing = 0.0f;
    zk_int32 samplerFilter = 2;
    zk_uint32 flags = 0;  // kFlagPenAtTop
    zk_int32 snapping = 0;  // 0 none, 1 up, 2 down, 3 nearest half up, 4 nearest half down
    ZKFontSystem* owner = nullptr;

    static constexpr zk_uint32 kOptionItalic = 0x01;
    static constexpr zk_uint32 kOptionBold = 0x02;
    static constexpr zk_uint32 kOptionShadow = 0x04;
    static constexpr zk_uint32 kOptionWrap = 0x08;
    static constexpr zk_uint32 kOptionClip = 0x10;
    static constexpr zk_uint32 kFlagPenAtTop = 0x02;
};

}  // namespace ZKGR
