// The mouse event record the window procedure hands to the application, the input object and the
// scene.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// One translated mouse message. Kinds: 0 left down, 1 left up, 2 left double click, 3 right down,
// 4 right double click, 5 right up, 6 middle down, 7 middle double click, 8 middle up, 9 move,
// 10 wheel. Flags: 1 left drag, 2 right drag, 4 Shift held, 8 Control held.
struct AppMouseEvent {
    zk_int32 kind;
    zk_uint32 flags;
    zk_int32 x;
    zk_int32 y;
    zk_int32 wheel;  // +1 towards the user, -1 away
};
