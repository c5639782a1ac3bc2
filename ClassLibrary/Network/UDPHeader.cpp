#include "ClassLibrary/Network/UDPHeader.h"

namespace ZKNWD {

bool UDPHeader::Validate(const void* data, zk_uint32 length) {
    if (data == nullptr || length <= kSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    return bytes[0] == 0xF5 && bytes[1] == 0x02;
}

}  // namespace ZKNWD
