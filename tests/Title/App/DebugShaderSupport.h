// The debug manager's simple shaders for tests of debug drawing (the fade, the boot scene's grid):
// every shader file served from memory, and a debug manager that loads them on a small draw
// device of its own and is the current one while it lives.
#pragma once

#include <string>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Memory/Memory.h"
#include "Title/Source/App/AppDebugManager.h"

namespace DebugShaderSupport {

// Every simple shader file: the smallest byte code the device takes for the file's kind.
inline bool ServeSimpleShader(Memory& memory, const zk_wchar* path) {
    static const zk_uint32 kVertex[2] = {0xFFFE0300u, 0x0000FFFFu};
    static const zk_uint32 kPixel[2] = {0xFFFF0300u, 0x0000FFFFu};
    const bool pixel = std::u16string(path).find(u"_F.fxo") != std::u16string::npos;
    return memory.CopyFrom(pixel ? kPixel : kVertex, 8);
}

// Needs the application heaps (the debug heap holds the set). The device is the current draw
// device only while the shaders load; the set's objects keep it alive until they go.
class ShadedDebugManager {
public:
    ShadedDebugManager() {
        ZKGR::GraphicsAllocators* allocators = ZKGR::GraphicsAllocators::GetInstance();
        m_previousResource = allocators->GetResourceAllocator();
        m_previousCurrent = ZKGR::GetCurrentDrawDevice();
        ZKTest::UseGraphicsAllocator(&m_allocator);
        m_device = ZKTest::MakeDrawDevice(&m_allocator, ZKTest::SmallWindowedParams());
        ZKGR::SetCurrentDrawDevice(m_device);
        SimpleShaderSet::SetFileReader(&ServeSimpleShader);
        m_manager.Initialize();
        SimpleShaderSet::SetFileReader(nullptr);
        ZKGR::SetCurrentDrawDevice(m_previousCurrent);
    }
    ~ShadedDebugManager() {
        m_manager.Finalize();
        if (m_device != nullptr) m_device->UnbindAll();
        ZKTest::DropDrawDevice(m_device);
        ZKTest::UseGraphicsAllocator(m_previousResource);
    }
    ShadedDebugManager(const ShadedDebugManager&) = delete;
    ShadedDebugManager& operator=(const ShadedDebugManager&) = delete;

    const SimpleShaderSet& GetShaderSet() const { return m_manager.GetShaderSet(); }

private:
    ZKTest::CountingAllocator m_allocator;
    ZKKR::ZKAllocator* m_previousResource = nullptr;
    ZKGR::ZKDrawDevice* m_previousCurrent = nullptr;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    AppDebugManager m_manager;
};

}  // namespace DebugShaderSupport
