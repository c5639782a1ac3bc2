// Properties text from outside (files, the command line) through the property set's reader, in
// UTF-8 and in the double-byte code page, followed by a read of every kind of value.
#include <cstddef>
#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the encoding and the overwrite rule; the rest is the text.
    const zk_uint8 encoding = (data[0] & 1) ? 3 : 0;
    const bool overwrite = (data[0] & 2) != 0;
    ZKSY::SettingsTable table(ZKKR::GetDefaultHeap());
    table.LoadFromText(reinterpret_cast<const char*>(data + 1), static_cast<zk_uint32>(size - 1), encoding, overwrite);
    table.GetInt(u"a", 0);
    table.GetBool(u"b", false);
    table.GetDouble(u"c", 0.0);
    table.Get(u"d", u"");
    return 0;
}
