// A network parameter container for tests of the game code that reads the current network row: it
// holds a resource manager of its own whose network table is delivered with the row a test
// chooses, as though its file had just been read. Put Get() into the registry's parameter slot.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/NetworkParamWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace ZKTest {

class NetParamRowHolder {
public:
    NetParamRowHolder() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        Clear();
    }
    ~NetParamRowHolder() { Release(); }
    NetParamRowHolder(const NetParamRowHolder&) = delete;
    NetParamRowHolder& operator=(const NetParamRowHolder&) = delete;

    NetParamContainer* Get() { return m_container.get(); }
    // No container: its tables go before the heaps they live on (a test's game may take those
    // down before this holder goes).
    void Release() {
        m_container.reset();
        m_resources.reset();
    }

    // A loaded container without tables: every row empty.
    void Clear() {
        m_container = std::make_unique<NetParamContainer>();
        m_resources.reset();
        m_container->Load(nullptr);
    }
    // A loaded container whose network row 0 is the bytes.
    void SetNetworkRow(const Bytes& row) {
        m_container = std::make_unique<NetParamContainer>();
        m_resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        m_container->Load(m_resources.get());
        m_image = WriteNetworkParamTableOfRow(row);
        ParamFileResourceObject* file = m_resources->GetParamFileResourceObject(
            NetParamContainer::GetTablePath(NetParamContainer::kNetworkParam), nullptr, 0);
        if (file == nullptr || !file->OnFileRead(m_image.data(), static_cast<zk_uint32>(m_image.size()))) return;
        file->SetLoadState(kResourceLoadLoaded);
    }

private:
    // The resource manager goes after the container that holds its tables.
    std::unique_ptr<AppResourceManager> m_resources;
    std::unique_ptr<NetParamContainer> m_container;
    Bytes m_image;
};

}  // namespace ZKTest
