// The name of a camera animation in a camera binder: "Cam" then the id's millions (two digits),
// its ten-thousands within the million (two digits), its last four decimal digits and the variant
// (one digit), joined by underscores.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

// Always true.
bool FormatCameraAnimationName(ZKTX::ZKWString* target, zk_int32 animationId, zk_int32 variant);
