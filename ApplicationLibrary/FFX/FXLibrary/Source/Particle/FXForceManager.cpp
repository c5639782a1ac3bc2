#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"

#include <atomic>

namespace FFX {

namespace FXForceManagerDetail {

std::atomic<FXForceManager*> currentManager{nullptr};
std::atomic<FXWindProvider*> currentSnapshot{nullptr};

}  // namespace FXForceManagerDetail

void FXSetCurrentForceManager(FXForceManager* manager, FXWindProvider* snapshot) {
    using namespace FXForceManagerDetail;
    // The snapshot goes first when one is set and last when one is cleared, so a reader that
    // finds a manager finds its snapshot.
    if (manager == nullptr) {
        currentManager.store(nullptr, std::memory_order_release);
        currentSnapshot.store(nullptr, std::memory_order_release);
        return;
    }
    currentSnapshot.store(snapshot, std::memory_order_release);
    currentManager.store(manager, std::memory_order_release);
}

FXForceManager* FXGetCurrentForceManager() {
    return FXForceManagerDetail::currentManager.load(std::memory_order_acquire);
}

FXWindProvider* FXGetCurrentForceSnapshot() {
    using namespace FXForceManagerDetail;
    if (currentManager.load(std::memory_order_acquire) == nullptr) return nullptr;
    return currentSnapshot.load(std::memory_order_acquire);
}

}  // namespace FFX
