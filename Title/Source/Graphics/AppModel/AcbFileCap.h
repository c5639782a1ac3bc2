// An asset configuration file (".acb") read as a file resource: the loaded bytes become the
// resource's AssetConfigData. A damaged file fails the resource and keeps no entries.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

class AcbFileCap : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AcbFileCap)

    // The path is both the resource's name and its file path.
    AcbFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    ~AcbFileCap() override;

    bool OnFileRead(void* data, zk_uint32 size) override;
    void ReleaseData() override;
    zk_uint32 GetMainMemorySize() const override { return static_cast<zk_uint32>(m_config.GetDataSize()); }

    const AssetConfigData& GetAssetConfig() const { return m_config; }

private:
    AssetConfigData m_config;
};
