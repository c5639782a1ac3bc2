// Stand-in for: front end
// Stand-in for the front end's pointer input as the pointer-button record reads it: the pointer's
// position and whether the pointer is enabled, answered from fields that tests (and, until the
// front end lands, whoever owns the record) set. Delete when the real one lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FrontEndPointer {
public:
    virtual ~FrontEndPointer() = default;
    virtual zk_int32 GetX() const { return x; }
    virtual zk_int32 GetY() const { return y; }
    virtual bool IsEnabled() const { return enabled; }

    zk_int32 x = 0;
    zk_int32 y = 0;
    bool enabled = true;
};
