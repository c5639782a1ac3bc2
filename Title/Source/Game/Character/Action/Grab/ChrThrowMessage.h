// What a throw message carries for one side of a throw: the throw id, its GrabParam id, the
// side's grab state (0, 3, 5 or 6) and the position and direction it stores. Made from a received
// grab record and handed to the side's grab control.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct ChrThrowMessage {
    zk_int32 throwId = 0;
    zk_int32 grabParamId = 0;
    zk_int32 grabState = 0;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 direction = {0.0f, 0.0f, 1.0f, 0.0f};
};
