// The effect manager as the debugging tools build it: the same manager under a runtime class of
// its own, so the tools can be told apart by class.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"

namespace FFX {

class FXDebugManager : public FXManager {
public:
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

}  // namespace FFX
