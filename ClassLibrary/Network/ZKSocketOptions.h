// The class library's socket option ids (0 to 32) as the system's option values and levels.
// Ids 16 to 23 are the class library's own (level 1000), given meaning by the socket classes;
// ids 24 to 26 are control commands, which have no level.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKNWD {

constexpr zk_uint32 kSocketOptionCount = 33;
constexpr zk_int32 kSocketOptionLevelLibrary = 1000;

// False (and nothing written) for a null output, an id above 32, or id 13, which has no value.
bool ToSystemSocketOption(zk_uint32 id, zk_int32* out);
// False (and nothing written) for a null output or an id above 32; ids 24 to 26 answer true and
// leave the output as it was.
bool ToSystemSocketOptionLevel(zk_uint32 id, zk_int32* out);

}  // namespace ZKNWD
