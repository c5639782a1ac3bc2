/*
 * Keeps one process-wide switch in an atomic flag.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXBlockTransferStandIn.h"

#include <atomic>

namespace FFX {

namespace FXBlockTransferStandIn {
std::atomic<bool> enabled{false};
}  // namespace FXBlockTransferStandIn

// Relaxed order is enough for the flag alone; it does not publish other data written before it.
bool FXIsBlockTransferEnabled() { return FXBlockTransferStandIn::enabled.load(std::memory_order_relaxed); }
void FXSetBlockTransferEnabled(bool enabled) {
    FXBlockTransferStandIn::enabled.store(enabled, std::memory_order_relaxed);
}

}  // namespace FFX
