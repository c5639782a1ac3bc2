#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace ZKNW {

ZKNetworkLayout::ZKNetworkLayout() : ZKLG::ZKPatternLayout(u"") {}

ZKNetworkLayout::~ZKNetworkLayout() {}

ZKRF::ZKRuntimeClass* ZKNetworkLayout::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKNetworkLayout>(); }

void ZKNetworkLayout::SetCharacterCode(const zk_wchar* name) {
    if (name == nullptr) return;
    // The names are plain ASCII: anything longer or wider is no name.
    char narrow[32];
    zk_size_t length = 0;
    for (; name[length] != 0; ++length) {
        if (length + 1 >= sizeof(narrow) || name[length] > 0x7F) return;
        narrow[length] = static_cast<char>(name[length]);
    }
    narrow[length] = 0;
    zk_uint8 code = 0;
    if (ZKTX::CharacterCodeFromName(narrow, code)) SetCharacterSetCode(code);
}

}  // namespace ZKNW
