/*
 * Supplies the fallback answers of both hooks as weak symbols, so a program that defines neither
 * still links and gets a static buffer and the fallback heap.
 */
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace {
constexpr zk_uint32 kDefaultSystemHeapSize = ZKKR::GetFixedHeapSize(ZKKR::kSystemHeapId);
alignas(16) unsigned char g_defaultSystemHeapBuffer[kDefaultSystemHeapSize];
}  // namespace

__attribute__((weak)) void GetSystemHeapSetting(void*& buffer, zk_uint32& size, zk_uint32& flags) {
    buffer = g_defaultSystemHeapBuffer;
    size = kDefaultSystemHeapSize;
    flags = 0;
}

__attribute__((weak)) ZKKR::ZKAllocator* GetSystemHeapAllocator() { return ZKKR::GetFallbackHeap(); }
