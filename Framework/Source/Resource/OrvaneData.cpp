#include "Framework/Source/Resource/OrvaneData.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace OrvaneDataDetail {
bool TakeWholeInput(ZKIO::ZKInputStream& input, zk_uint32 size, zk_uint32* scriptSize) {
    zk_uint8 scratch[256];
    zk_uint32 total = 0;
    while (total < size) {
        const zk_uint32 want = size - total < sizeof scratch ? size - total : static_cast<zk_uint32>(sizeof scratch);
        const zk_int32 got = input.Read(scratch, want);
        if (got <= 0) break;
        total += static_cast<zk_uint32>(got);
    }
    *scriptSize = total;
    return total != 0;
}
std::atomic<OrvaneData::ScriptLoader> g_loader{nullptr};
std::atomic<Orvane::OrvaneProjectLoader> g_projectLoader{nullptr};
}  // namespace OrvaneDataDetail

OrvaneData::OrvaneData(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_scriptSize(0), m_hasScript(false), m_project(nullptr), m_projectSerial(0) {}

OrvaneData::~OrvaneData() { ReleaseProject(); }

void OrvaneData::ReleaseProject() {
    if (m_project != nullptr) m_project->Destroy();
    m_project = nullptr;
}

void OrvaneData::SetProjectLoader(Orvane::OrvaneProjectLoader loader) {
    OrvaneDataDetail::g_projectLoader.store(loader, std::memory_order_release);
}

OrvaneData* OrvaneData::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    return new (allocator) OrvaneData(allocator);
}

void OrvaneData::SetScriptLoader(ScriptLoader loader) {
    OrvaneDataDetail::g_loader.store(loader, std::memory_order_release);
}

void OrvaneData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

bool OrvaneData::Load(const void* data, zk_uint32 size) {
    m_hasScript = false;
    m_scriptSize = 0;
    ReleaseProject();
    ++m_projectSerial;
    if (data == nullptr) return false;
    if (Orvane::OrvaneProjectLoader projectLoader = OrvaneDataDetail::g_projectLoader.load(std::memory_order_acquire)) {
        ZKIO::ZKMemoryInputStream input(data, size);
        m_project = projectLoader(input, size, m_allocator);
        m_hasScript = m_project != nullptr;
        m_scriptSize = m_hasScript ? size : 0;
        return m_hasScript;
    }
    ScriptLoader loader = OrvaneDataDetail::g_loader.load(std::memory_order_acquire);
    if (loader == nullptr) loader = &OrvaneDataDetail::TakeWholeInput;
    ZKIO::ZKMemoryInputStream input(data, size);
    zk_uint32 scriptSize = 0;
    m_hasScript = loader(input, size, &scriptSize);
    m_scriptSize = m_hasScript ? scriptSize : 0;
    return m_hasScript;
}
