// Reads arbitrary bytes as the shader information XML file in each character set the reader takes:
// the table either stays empty or holds records whose names are terminated within their buffers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Source/Graphics/AppModel/AppFlverShaderInfoTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 18)) return 0;
    std::vector<std::uint8_t> image(data, data + size);
    for (zk_uint8 set : {zk_uint8(0), zk_uint8(1)}) {
        AppFlverShaderInfoTable table(nullptr);
        if (!table.Load(image.data(), image.size(), set)) std::abort();
        AppFlverShaderInfoRecord record;
        for (const char16_t* name : {u"Flver_Dif", u"A", u""}) {
            if (!table.Find(name, record)) continue;
            if (record.name[39] != 0 || record.pixelProgram[39] != 0 || record.vertexProgram[39] != 0) std::abort();
            if (record.envLitMode < 0 || record.envLitMode > 3) std::abort();
        }
    }
    return 0;
}
