// The regulation differences one server push carries, in the order they are to be applied.
//
// Contract: built and read on the client library's push thread; a plain copyable value.
#pragma once

#include <vector>

#include "Framework/Source/Resource/RegulationManager.h"

struct NetSvrRegulationDiffList {
    std::vector<RegulationDiffData> diffs;
};
