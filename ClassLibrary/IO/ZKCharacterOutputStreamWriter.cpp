#include "ClassLibrary/IO/ZKCharacterOutputStreamWriter.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/IO/ZKOutputStream.h"

namespace ZKIO {

zk_uint32 ZKCharacterOutputStreamWriter::WriteRaw(const void* data, zk_uint32 size) {
    if (m_encoding == ZKTX::CS_UTF16) return m_sink->Write(data, size);
    constexpr zk_int32 kChunkUnits = 128;
    constexpr zk_int32 kEncodedSize = 256;
    const auto* bytes = static_cast<const zk_uint8*>(data);
    const zk_uint32 units = size / 2;
    zk_uint32 done = 0;
    while (done < units) {
        // The caller's text need not be aligned for UTF-16 units: copy it first.
        zk_wchar text[kChunkUnits];
        const zk_int32 take = static_cast<zk_int32>(std::min<zk_uint32>(units - done, kChunkUnits));
        std::memcpy(text, bytes + done * 2, take * 2);
        char encoded[kEncodedSize];
        zk_int32 consumed = take;
        const zk_int32 produced = ZKTX::EncodeFromWide(m_encoding, encoded, kEncodedSize, text, consumed);
        // A unit without a form in the encoding ends the text; going on would never get past it.
        if (consumed <= 0) return done * 2;
        if (produced > 0) m_sink->Write(encoded, static_cast<zk_uint32>(produced));
        done += static_cast<zk_uint32>(consumed);
    }
    return size;
}

}  // namespace ZKIO
