// Conversion patterns from outside (the "SetPattern" text of the logging configuration comes from
// system properties): the input's UTF-16 units are compiled into a pattern layout, which then
// formats one event into a writer that takes at most 4096 bytes. The first byte picks the layout's
// character set.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"
#include "ClassLibrary/Logging/ZKPatternLayout.h"

namespace PatternLayoutFuzz {

class BoundedWriter : public ZKIO::ZKWriter {
public:
    zk_uint32 WriteRaw(const void*, zk_uint32 size) override {
        const zk_uint32 take = size < m_room ? size : m_room;
        m_room -= take;
        return take;
    }
    void Flush() override {}
    void Close() override {}
    bool IsOpen() override { return true; }

private:
    zk_uint32 m_room = 4096;
};

}  // namespace PatternLayoutFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const zk_uint8 characterSet = static_cast<zk_uint8>(data[0] % 5);
    std::vector<zk_wchar> pattern;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        pattern.push_back(static_cast<zk_wchar>(data[i] | (data[i + 1] << 8)));
    pattern.push_back(0);

    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKLG::ZKLoggingEvent event(heap, heap);
    event.level = ZKLG::ZKLogLevel::ERROR;
    event.eventCategoryName.assign(u"Net.Link.Peer");
    event.message.assign(u"hello \u3042");
    event.fileLine = 42;
    event.threadId = 0x1a2c;
    event.dateTime.SetFromFields(2026, 3, 1, 9, 5, 7, 0, false);

    ZKLG::ZKPatternLayout layout(pattern.data());
    layout.SetCharacterSetCode(characterSet);
    PatternLayoutFuzz::BoundedWriter writer;
    layout.Format(&event, &writer);
    return 0;
}
