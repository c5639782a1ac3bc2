#include "ClassLibrary/IO/ZKCharacterInputStreamReader.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

zk_int32 ZKCharacterInputStreamReader::Read(void* destination, zk_uint32 size) {
    size &= ~zk_uint32(1);  // whole UTF-16 units only
    if (m_encoding == ZKTX::CS_UTF16) return m_source->Read(destination, size);

    constexpr zk_uint32 kWindow = 512;
    char pending[kWindow];     // source bytes not decoded yet, at the front
    zk_wchar decoded[kWindow];  // the destination need not be aligned for UTF-16 units
    zk_uint32 pendingCount = 0;
    auto* out = static_cast<zk_uint8*>(destination);
    zk_uint32 remaining = size;
    while (remaining > 0 && m_source->HasMoreData()) {
        const zk_uint32 units = remaining / 2;
        const zk_uint32 chunk = std::min(units, kWindow);
        // Each unit takes at least one byte, so reading no more bytes than units are wanted never
        // reads past the text this call delivers; a cut-off character takes one byte at a time.
        const zk_uint32 want = pendingCount >= chunk ? 1 : chunk - pendingCount;
        const zk_int32 got = m_source->Read(pending + pendingCount, want);
        if (got <= 0) break;
        pendingCount += static_cast<zk_uint32>(got);

        zk_int32 consumed = static_cast<zk_int32>(pendingCount);
        const zk_int32 produced = ZKTX::DecodeToWide(m_encoding, decoded, static_cast<zk_int32>(std::min(units, kWindow)),
                                                     pending, consumed);
        std::memcpy(out, decoded, static_cast<zk_uint32>(produced) * 2);
        out += produced * 2;
        remaining -= static_cast<zk_uint32>(produced) * 2;
        pendingCount -= static_cast<zk_uint32>(consumed);
        std::memmove(pending, pending + consumed, pendingCount);
        // No character of the converters is longer than 3 bytes: 4 pending bytes cannot be text.
        if (pendingCount >= 4) {
            m_failed = true;
            break;
        }
    }
    return static_cast<zk_int32>(size - remaining);
}

zk_wchar ZKCharacterInputStreamReader::ReadWChar() {
    zk_wchar unit = 0;
    // Read answers 0 rather than -1 at the end of decoded text: a read without a unit is a failure.
    const zk_int32 got = Read(&unit, sizeof unit);
    m_failed = got <= 0;
    m_short = got < static_cast<zk_int32>(sizeof unit);
    return unit;
}

}  // namespace ZKIO
