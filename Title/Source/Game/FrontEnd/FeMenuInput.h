// The menus' per-frame input record and its bits. The warehouse builds one each frame from the
// game's action sets and the pointer state; groups read it and never write it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FeInputBit {
constexpr zk_uint32 kUp = 0x1;
constexpr zk_uint32 kDown = 0x2;
constexpr zk_uint32 kLeft = 0x4;
constexpr zk_uint32 kRight = 0x8;
constexpr zk_uint32 kDirections = 0x0F;
constexpr zk_uint32 kDecide = 0x100;
constexpr zk_uint32 kCancel = 0x200;
constexpr zk_uint32 kButton400 = 0x400;
constexpr zk_uint32 kButton800 = 0x800;
constexpr zk_uint32 kButton1000 = 0x1000;
constexpr zk_uint32 kPointerButton1 = 0x2000;  // the click
constexpr zk_uint32 kButton4000 = 0x4000;
constexpr zk_uint32 kPointerButton2 = 0x8000;
constexpr zk_uint32 kPointerMoved = 0x10000;
constexpr zk_uint32 kPointerInactive = 0x20000;
constexpr zk_uint32 kExtraPrevious = 0x40000;
constexpr zk_uint32 kExtraNext = 0x80000;
constexpr zk_uint32 kExtraInput = 0xC0000;
constexpr zk_uint32 kWheelUp = 0x100000;
constexpr zk_uint32 kWheelDown = 0x200000;
}  // namespace FeInputBit

// Seven 32-bit words: buttons newly pressed, buttons pressed or repeating, bits held (with the
// pointer's state bits), then the pointer position as floats, twice.
struct FeMenuInput {
    zk_uint32 pressed = 0;
    zk_uint32 repeat = 0;
    zk_uint32 held = 0;
    zk_float32 pointerX = 0.0f;
    zk_float32 pointerY = 0.0f;
    zk_float32 pointerX2 = 0.0f;
    zk_float32 pointerY2 = 0.0f;
};
