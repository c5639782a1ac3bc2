/*
 * Keeps one process-wide flag in an atomic; relaxed ordering makes each access whole but orders no
 * other data around it.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXBlockTransfer.h"

#include <atomic>

namespace FFX {

namespace FXBlockTransfer {
std::atomic<bool> enabled{false};
}  // namespace FXBlockTransfer

bool FXIsBlockTransferEnabled() { return FXBlockTransfer::enabled.load(std::memory_order_relaxed); }
void FXSetBlockTransferEnabled(bool enabled) { FXBlockTransfer::enabled.store(enabled, std::memory_order_relaxed); }

}  // namespace FFX
