// The base of every post-effect filter: a draw item the filter pass records; at replay Draw gets
// the runner context (with the draw context) and the pass record holding the address of the
// recorded parameter block.
#pragma once

#include "Framework/Source/Draw/GX/GXCommandRunner.h"

class GXFilterBase : public GXDrawItem {
public:
    ~GXFilterBase() override = default;
};
