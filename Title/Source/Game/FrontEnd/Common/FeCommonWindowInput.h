// What the common windows and boxes read of the frame: the pad's pressed and held words, the
// pointer's press and move bits with its position, the game manager's phase and whether the title
// is active, through the front-end manager given (null: the game's). Also the path look-ups they
// share: an element found by a path of component ids from the scene's root on every use, so a
// rebuilt layout never leaves a stale pointer; a missing scene or element answers null.
//
// Contract: main thread only; each look-up costs one walk of its path.
#pragma once

#include <initializer_list>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;
class FeManager;
class FeSceneBase;

namespace FeCommonWindowInput {

// Pressed-edge bits of the pad word.
inline constexpr zk_uint64 kDecide = 0x10000ull;
inline constexpr zk_uint64 kCancel = 0x20000ull;
inline constexpr zk_uint64 kCursorUp = 0x8ull << 32;
inline constexpr zk_uint64 kCursorDown = 0x10ull << 32;
// While the title is active the stick's edges move the cursor too.
inline constexpr zk_uint64 kTitleCursor = 0x100000ull | 0x200000ull;
// Pointer words: pressed (first word) and moved (second word).
inline constexpr zk_uint32 kPointerPressed = 0x2000u;
inline constexpr zk_uint32 kPointerMoved = 0x10000u;

struct Frame {
    zk_uint64 pressed = 0;
    zk_uint64 held = 0;
    zk_uint32 pointerPressed = 0;
    zk_uint32 pointerMoved = 0;
    zk_float32 pointerX = 0.0f;
    zk_float32 pointerY = 0.0f;
    zk_int32 phase = 0;
    bool titleActive = false;
};

FeManager* ManagerOr(FeManager* manager);
// This frame's reading (all zero without a manager or an input state).
Frame Read(FeManager* manager);

// The element at the path from the scene's root (at most ten ids), or null.
FeComponentBase* FindPath(const FeSceneBase& scene, std::initializer_list<zk_uint32> path);
FeComponentBase* FindPath(const FeSceneBase& scene, const zk_uint32* path, zk_uint32 length);
// Moves the element's local position to (x, y) (nothing without one).
void MoveTo(FeComponentBase* element, zk_float32 x, zk_float32 y);
// The pointer lies on the element (false without one).
bool PointerOn(const FeComponentBase* element, const Frame& frame);

}  // namespace FeCommonWindowInput
