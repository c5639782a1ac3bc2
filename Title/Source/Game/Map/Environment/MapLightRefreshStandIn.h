// Stand-in for: map — the draw system's light refresh
// The draw system does not yet offer a way to refresh its lights after the map's directional
// light is overridden: the requests are counted here until it does. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace MapLightRefreshStandIn {

inline zk_int32& RequestCount() {
    static zk_int32 s_requests = 0;
    return s_requests;
}
inline void Request() {
    ++RequestCount();
}

}  // namespace MapLightRefreshStandIn
