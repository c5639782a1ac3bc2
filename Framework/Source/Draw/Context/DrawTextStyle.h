// The style record a text renderer draws with: the members a style carries from SetTextStyle into
// the renderer (font, factor and offset pairs, three style values, clip rectangle, two small
// values, colour, flag bits 1 to 4 and mode bits 6 and 7), with the renderer's start values.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct DrawTextStyle {
    zk_float32 layoutRect[4] = {0.0f, 0.0f, 1280.0f, 720.0f};
    zk_int32 clipRect[4] = {0, 0, 1280, 720};
    zk_float32 startPosition[2] = {0.0f, 0.0f};
    zk_float32 factor[2] = {1.0f, 1.0f};
    zk_float32 firstStyleValue = 20.0f;
    zk_float32 secondStyleValue = 0.0f;
    zk_float32 offset[2] = {1.0f, 1.0f};
    zk_uint32 colour = 0xFFFFFFFFu;
    zk_int8 firstSmallValue = 0;
    zk_int8 secondSmallValue = 0;
    zk_uint32 modeWord = 5461;
    zk_uint32 flagWord = 0;
    const void* font = nullptr;
    zk_float32 thirdStyleValue = 0.0f;
};
