// Serializer kind 1: XML text archives.
#pragma once

#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"

namespace ZKSZD {

// Reads through its input only (no second input). The XML saver and loader join the framework in
// ZKXMLSerializer.cpp.
class ZKXMLSerializer : public ZKSZ::ZKSerializer {
public:
    ZKXMLSerializer(ZKIO::ZKReader* input, ZKKR::ZKAllocator* heap) : ZKSerializer(input, nullptr, heap) {}
    zk_int32 GetKind() const override { return 1; }

protected:
    ZKSZ::ZKArchiveLoader* CreateLoader() override;
    ZKSZ::ZKArchiveSaver* CreateSaver() override;
};

}  // namespace ZKSZD
