/*
 * Appends each switch request, repeats included, to a list that is never trimmed, and restarts the
 * fade only if a light filter was given.
 */
#include "Title/Source/Game/Map/MapFilterManagerStandIn.h"

#include "Title/Source/Graphics/Filter/AppLightFilter.h"

void MapFilterManager::SwitchFilterSet(zk_float32 time, zk_int32 setId, zk_int32 flag) {
    m_switches.push_back(Switch{time, setId, flag});
    if (m_lightFilter != nullptr) m_lightFilter->RestartFade();
}
