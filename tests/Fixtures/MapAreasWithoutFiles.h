// The maps of worlds made in memory have no files: a game started with these providers builds its
// areas without resource and prefab sets, as if every file were in.
#pragma once

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

namespace ZKTest {

inline MapAreaProviders* AreasWithoutFiles() {
    static MapAreaProviders none;
    return &none;
}

}  // namespace ZKTest
