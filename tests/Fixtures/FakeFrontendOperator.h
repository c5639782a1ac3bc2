// A frontend operator (slot 0) whose input capture a test sets, put into a front-end manager in
// the place of the one it holds: the return to the title lets that one go and the entry into the
// game makes this one. Its capture answer lives in FakeFrontendInputCaptured (false at install).
#pragma once

#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace ZKTest {

inline bool& FakeFrontendInputCaptured() {
    static bool captured = false;
    return captured;
}

class FakeFrontendOperator : public FeOperatorFrontendBase {
public:
    bool IsInputCaptured() const override { return FakeFrontendInputCaptured(); }
};

// Makes only the fake, on the slot's allocator; it stays the manager's factory afterwards.
class FakeFrontendOperatorFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        (void)manager;
        return slot == FeOperatorSlot::kFrontend ? FeOperatorAllocation::New<FakeFrontendOperator>(allocator)
                                                 : nullptr;
    }
};

inline void InstallFakeFrontendOperator(FeManager& manager) {
    static FakeFrontendOperatorFactory factory;
    FakeFrontendInputCaptured() = false;
    manager.ReleaseForTitle();
    manager.SetOperatorFactory(&factory);
    manager.EnterGame();
}

}  // namespace ZKTest
