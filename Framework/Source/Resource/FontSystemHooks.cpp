/*
 * Holds the one installed font operations table in an atomic pointer, whose release store and
 * acquire load show readers the table's finished contents.
 */
#include "Framework/Source/Resource/FontSystemHooks.h"

#include <atomic>

namespace FontSystemHooks {

namespace FontSystemHooksDetail {
std::atomic<const FontSystemOps*> g_ops{nullptr};
}  // namespace FontSystemHooksDetail

const FontSystemOps* GetFontSystem() { return FontSystemHooksDetail::g_ops.load(std::memory_order_acquire); }

void SetFontSystem(const FontSystemOps* ops) { FontSystemHooksDetail::g_ops.store(ops, std::memory_order_release); }

}  // namespace FontSystemHooks
