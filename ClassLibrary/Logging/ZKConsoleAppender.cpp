#include "ClassLibrary/Logging/ZKConsoleAppender.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogManager.h"

namespace ZKLG {

namespace ZKConsoleAppenderDetail {

// Collects the bytes of one event.
class TextCollector : public ZKIO::ZKWriter {
public:
    explicit TextCollector(ZKKR::ZKAllocator* heap) : m_bytes(heap) {}
    zk_uint32 WriteRaw(const void* data, zk_uint32 size) override {
        m_bytes.append(static_cast<const char*>(data), size);
        return size;
    }
    void Flush() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
    const ZKTX::ZKString& GetBytes() const { return m_bytes; }

private:
    ZKTX::ZKString m_bytes;
};

}  // namespace ZKConsoleAppenderDetail

ZKConsoleAppender::ZKConsoleAppender() {}

ZKConsoleAppender::~ZKConsoleAppender() {}

ZKRF::ZKRuntimeClass* ZKConsoleAppender::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKConsoleAppender>();
}

void ZKConsoleAppender::DoAppend(ZKLoggingEvent* event) {
    if (m_layout == nullptr) return;
    ZKConsoleAppenderDetail::TextCollector collector(GetLogAllocatorOrSystemHeap());
    m_layout->Format(event, &collector);
    const ZKTX::ZKString& bytes = collector.GetBytes();
    if (m_layout->GetCharacterSet() != kCharacterSetUtf16) {
        ZKKR::TracePrint(true, "%s", bytes.c_str());
        return;
    }
    // UTF-16 little-endian units to UTF-8 for the narrow trace output.
    const zk_size_t units = bytes.size() / 2;
    ZKTX::ZKWString wide(GetLogAllocatorOrSystemHeap());
    wide.resize(units);
    const auto* raw = reinterpret_cast<const zk_uint8*>(bytes.data());
    for (zk_size_t i = 0; i < units; ++i) wide[i] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(raw + 2 * i));
    const ZKTX::ZKString text = wide.convertTo(ZKTX::CS_UTF8);
    ZKKR::TracePrint(true, "%s", text.c_str());
}

}  // namespace ZKLG
