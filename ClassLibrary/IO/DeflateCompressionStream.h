// What the zlib and Edge compression streams share: the profile's code and level, the attached
// output, the byte counts reported by GetResult and the seek-table record built at Close.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/ZKCompressionStream.h"

namespace ZKCM {

class DeflateCompressionStream : public ZKCompressionStream {
public:
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;
    // A non-null profile of this stream's code and level.
    bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) override;
    // Only while no output is attached, and only for a compatible profile.
    bool SetProfile(const ZKCompressionProfile* profile) override;
    // The seek-table record of the last Close, or null.
    const ZKCompressionAttribute* GetAttribute() override;

protected:
    // code: "DFLT" or "EDGE". The level comes from the profile (1 without one).
    DeflateCompressionStream(const char* code, const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    void FreeAttribute();

    const char* const m_code;
    zk_uint8 m_level;
    ZKKR::ZKAllocator* m_heap;
    ZKIO::ZKOutputStream* m_output = nullptr;
    zk_uint32 m_uncompressedCount = 0;
    zk_uint32 m_compressedCount = 0;
    zk_uint8* m_attribute = nullptr;
};

}  // namespace ZKCM
