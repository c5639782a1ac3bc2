/*
 * Turns the text form of the Edge settings into a compression profile. Options are recognised by
 * position as well as by key, so a block size given as the fifth token is ignored.
 */
#include "ClassLibrary/IO/Compression/EdgeSPI.h"

#include "ClassLibrary/IO/Compression/ZKCompressionParameter.h"
#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"

namespace ZKCM {
namespace Edge {

namespace {
constexpr zk_uint32 kTokenCount = 5;
}  // namespace

bool EdgeSPI::ParseParameter(const char* text, ZKCompressionProfile* profile) {
    if (profile == nullptr) return false;
    const ZKCompressionParameter parameter(text, kTokenCount);
    zk_uint8 level = 0;
    // The profile is written only by the Set call at the end, so a refused text leaves it as it
    // was.
    if (!parameter.ParseHead("deflate_edge", level)) return false;

    const ZKCompressionParameter::Token& third = parameter.GetToken(2);
    const ZKCompressionParameter::Token& fourth = parameter.GetToken(3);
    const ZKCompressionParameter::Token& fifth = parameter.GetToken(4);
    zk_uint8 seekTable = 0;
    zk_uint32 blockSize = 0;
    zk_uint32 alignment = 0;
    if (third.key.Equals("createSeekTable")) {
        seekTable = third.value.EqualsIgnoringCase("true") ? 1 : 0;
        if (fourth.key.Equals("blocksize") && !fourth.value.IsEmpty())
            blockSize = static_cast<zk_uint32>(fourth.value.ToInteger());
        if (fifth.key.Equals("alignsize") && !fifth.value.IsEmpty())
            alignment = static_cast<zk_uint32>(fifth.value.ToInteger());
    } else {
        // Without the seek-table key the fifth token gives the alignment whatever its key.
        alignment = static_cast<zk_uint32>(fifth.value.ToInteger());
    }
    if (blockSize == 0) blockSize = kDefaultBlockSize;
    // Zero is tested after narrowing to 16 bits, so 65536, which narrows to 0, also ends up as 16.
    // The division by alignment elsewhere never has to deal with a 0 from here.
    zk_uint16 storedAlignment = static_cast<zk_uint16>(alignment);
    if (storedAlignment == 0) storedAlignment = kDefaultAlignment;
    profile->Set("EDGE", level, seekTable, blockSize, storedAlignment);
    return true;
}

}  // namespace Edge
}  // namespace ZKCM
