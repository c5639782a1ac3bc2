// What the network parameter and penalty tests share: a resource manager whose four network tables
// are delivered with the bytes a test chooses, as though their files had just been read, and a
// published registry that holds the container (and a session manager when a test gives one).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/NetworkParamWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace NetParamTestSupport {

class NetParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        m_previous = GetNetManagerRegistry();
        SetNetManagerRegistry(&registry);
    }
    void TearDown() override {
        SetNetManagerRegistry(m_previous);
        container.reset();
        resources.reset();
    }

    // A container in slot 8, loaded from the resource manager (its tables not read yet).
    NetParamContainer& MakeContainer() {
        container = std::make_unique<NetParamContainer>();
        container->Load(resources.get());
        registry.params = container.get();
        return *container;
    }
    // The table's file takes the image as its read; the image lives as long as the test.
    void Deliver(NetParamContainer::Table table, const ZKTest::Bytes& image) {
        images.push_back(std::make_unique<ZKTest::Bytes>(image));
        ParamFileResourceObject* file =
            resources->GetParamFileResourceObject(NetParamContainer::GetTablePath(table), nullptr, 0);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->OnFileRead(images.back()->data(), static_cast<zk_uint32>(images.back()->size())));
        file->SetLoadState(kResourceLoadLoaded);
    }
    // A container whose network row holds the values.
    NetParamContainer& WithNetworkRow(const ZKTest::NetworkParamRowValues& values) {
        NetParamContainer& params = MakeContainer();
        Deliver(NetParamContainer::kNetworkParam, ZKTest::WriteNetworkParamTable(values));
        return params;
    }

    std::unique_ptr<AppResourceManager> resources;
    std::unique_ptr<NetParamContainer> container;
    std::vector<std::unique_ptr<ZKTest::Bytes>> images;
    NetManagerRegistry registry;

private:
    NetManagerRegistry* m_previous = nullptr;
};

}  // namespace NetParamTestSupport
