// Stand-in for: model resources
// What the wind reactor helpers read of a model resource until the model resources carry their
// model data: its first model data (null until loaded) with its entry list, a one-byte mark per
// entry; entries may be null.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ModelDataEntryStandIn {
    zk_uint8 mark = 0;
};
struct ModelDataStandIn {
    std::vector<const ModelDataEntryStandIn*> entries;
};
struct ModelResourceStandIn {
    const ModelDataStandIn* firstModelData = nullptr;
};
