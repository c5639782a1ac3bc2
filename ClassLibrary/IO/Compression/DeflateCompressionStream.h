// What the zlib and Edge compression streams share beyond the profile slots: the attached output, the byte counts reported by GetResult and the seek-table record built at Close.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/Compression/DeflateStreamProfile.h"
#include "ClassLibrary/IO/Compression/ZKCompressionStream.h"

namespace ZKCM {

class DeflateCompressionStream : public DeflateStreamProfile<ZKCompressionStream> {
public:
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;
    // The seek-table record of the last Close, or null.
    const ZKCompressionAttribute* GetAttribute() override;

protected:
    // code: "DFLT" or "EDGE". The level comes from the profile (1 without one).
    DeflateCompressionStream(const char* code, const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    void FreeAttribute();
    bool IsAttached() override { return m_output != nullptr; }

    ZKKR::ZKAllocator* m_heap;
    ZKIO::ZKOutputStream* m_output = nullptr;
    zk_uint32 m_uncompressedCount = 0;
    zk_uint32 m_compressedCount = 0;
    zk_uint8* m_attribute = nullptr;
};

}  // namespace ZKCM
