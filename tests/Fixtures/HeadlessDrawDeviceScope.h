// A headless draw device made current for the life of one scope (the small windowed device, on the
// system heap, which is also the graphics allocator meanwhile), for tests of code that makes its
// own device resources.
#pragma once

#include "Fixtures/HeadlessDrawDevice.h"

namespace ZKTest {

class HeadlessDrawDeviceScope {
public:
    HeadlessDrawDeviceScope() {
        UseGraphicsAllocator(GetSystemHeapAllocator());
        m_device = MakeDrawDevice(GetSystemHeapAllocator(), SmallWindowedParams());
        ZKGR::SetCurrentDrawDevice(m_device);
    }
    ~HeadlessDrawDeviceScope() {
        ZKGR::SetCurrentDrawDevice(nullptr);
        DropDrawDevice(m_device);
        UseGraphicsAllocator(nullptr);
    }
    HeadlessDrawDeviceScope(const HeadlessDrawDeviceScope&) = delete;
    HeadlessDrawDeviceScope& operator=(const HeadlessDrawDeviceScope&) = delete;
    bool Ready() const { return m_device != nullptr; }
    ZKGR::ZKDrawDevice* Get() const { return m_device; }

private:
    ZKGR::ZKDrawDevice* m_device = nullptr;
};

}  // namespace ZKTest
