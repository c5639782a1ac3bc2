#include "ClassLibrary/IO/Compression/ZlibSPI.h"

#include "ClassLibrary/IO/Compression/ZKCompressionParameter.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

namespace {
constexpr zk_uint32 kTokenCount = 4;
}  // namespace

bool ZlibSPI::ParseParameter(const char* text, ZKCompressionProfile* profile) {
    if (profile == nullptr) return false;
    const ZKCompressionParameter parameter(text, kTokenCount);
    zk_uint8 level = 0;
    if (!parameter.ParseHead("deflate", level)) return false;
    // Any third key asks for blocks; the fourth token's value (whatever its key) sizes them.
    zk_uint8 seekTable = 0;
    zk_uint32 blockSize = 0;
    if (!parameter.GetToken(2).key.IsEmpty()) {
        seekTable = 1;
        blockSize = static_cast<zk_uint32>(parameter.GetToken(3).value.ToInteger());
        if (blockSize == 0) blockSize = kDefaultBlockSize;
    }
    profile->Set("DFLT", level, seekTable, blockSize, 1);
    return true;
}

}  // namespace Zlib
}  // namespace ZKCM
