/*
 * Formatted log bytes are gathered in a fixed buffer, decoded to UTF-16 and sent to the trace as
 * UTF-8. WriteRaw fills the buffer and drains it when it is full, while Flush and Close drain what
 * is left. A drain runs through Emit, which takes the character set from the owner's layout, and
 * then WriteDebugOutput, which splits the text for the trace. Closing is no more than a flush: the
 * writer is a member and stays usable.
 */
#include "ClassLibrary/Logging/ZKConsoleAppender.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Logging/ZKLayout.h"

namespace ZKLG {

ZKConsoleAppender::ConsoleWriter::ConsoleWriter(ZKConsoleAppender* owner)
    : m_owner(owner), m_buffer(), m_open(true), m_count(0), m_channel(0) {}

zk_uint32 ZKConsoleAppender::ConsoleWriter::WriteRaw(const void* data, zk_uint32 size) {
    const auto* bytes = static_cast<const zk_uint8*>(data);
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bytes += 2;
        size -= 2;
    }
    zk_uint32 taken = 0;
    while (taken < size) {
        // Emit(true) leaves at most 3 bytes behind, so room is never 0 and the loop advances. From
        // an empty buffer, 3000 bytes of UTF-16 go out as 1022 and 1022, and the last 956 wait for
        // a flush.
        const zk_uint32 room = kTextCapacity - m_count;
        const zk_uint32 chunk = size - taken < room ? size - taken : room;
        std::memcpy(m_buffer + m_count, bytes + taken, chunk);
        m_count += chunk;
        taken += chunk;
        if (m_count == kTextCapacity) Emit(true);
    }
    return taken;
}

void ZKConsoleAppender::ConsoleWriter::Flush() { Emit(false); }

void ZKConsoleAppender::ConsoleWriter::Close() { Emit(false); }

void ZKConsoleAppender::ConsoleWriter::Emit(bool keepPartial) {
    if (m_count == 0) return;
    const zk_uint8 characterSet =
        m_owner->GetLayout() != nullptr ? m_owner->GetLayout()->GetCharacterSet() : static_cast<zk_uint8>(kCharacterSetUtf16);
    zk_wchar text[kBufferSize];
    zk_uint32 units = 0;
    zk_uint32 used = 0;
    if (characterSet == kCharacterSetUtf16) {
        for (; used + 1 < m_count; used += 2) text[units++] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(m_buffer + used));
    } else {
        while (used < m_count) {
            zk_int32 length = static_cast<zk_int32>(m_count - used);
            const zk_int32 decoded = ZKTX::DecodeToWide(characterSet, text + units, static_cast<zk_int32>(kBufferSize - 1 - units),
                                                        reinterpret_cast<const char*>(m_buffer + used), length);
            units += decoded > 0 ? static_cast<zk_uint32>(decoded) : 0;
            used += length > 0 ? static_cast<zk_uint32>(length) : 0;
            // Fewer than 4 bytes left in a full buffer may be the start of a character that ends
            // in the next chunk, so they are carried over.
            if (used >= m_count || (keepPartial && m_count - used < 4)) break;
            // A byte the character set does not decode: shown as a replacement, then go on.
            const zk_uint8 byte = m_buffer[used++];
            text[units++] = byte < 0x80 ? byte : 0xFFFD;
        }
    }
    // What was not read (the half of a cut character) opens the next chunk.
    const zk_uint32 rest = keepPartial ? m_count - used : 0;
    if (!keepPartial && used < m_count && units < kBufferSize - 1) text[units++] = 0xFFFD;
    text[units] = 0;
    if (units > 0) WriteDebugOutput(text);
    std::memmove(m_buffer, m_buffer + (m_count - rest), rest);
    m_count = rest;
}

void ZKConsoleAppender::WriteDebugOutput(const zk_wchar* text) {
    // The trace keeps at most 2047 bytes of one call: longer text goes out in several calls, each
    // ending on a whole character.
    zk_int32 remaining = 0;
    while (text[remaining] != 0) ++remaining;
    while (remaining > 0) {
        char narrow[1600];
        zk_int32 length = remaining;
        // One UTF-16 unit can take 3 bytes in UTF-8, so the 1599 usable bytes may hold only 533
        // units; length comes back as the units taken.
        const zk_int32 bytes = ZKTX::EncodeFromWide(ZKTX::CS_UTF8, narrow, static_cast<zk_int32>(sizeof narrow - 1), text, length);
        // Without progress the loop would never end, so the rest is dropped.
        if (length <= 0) break;
        narrow[bytes > 0 ? bytes : 0] = 0;
        ZKKR::TracePrint(true, "%s", narrow);
        text += length;
        remaining -= length;
    }
}

ZKConsoleAppender::ZKConsoleAppender() : m_consoleWriter(this) {}

// Finishing has to happen here: once the base destructor runs, the embedded writer is gone and
// virtual calls no longer reach this class's overrides.
ZKConsoleAppender::~ZKConsoleAppender() { FinishWriter(); }

ZKRF::ZKRuntimeClass* ZKConsoleAppender::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKConsoleAppender>();
}

ZKIO::ZKWriter* ZKConsoleAppender::OpenWriter() { return &m_consoleWriter; }

void ZKConsoleAppender::CloseWriter() { m_consoleWriter.Close(); }

}  // namespace ZKLG
