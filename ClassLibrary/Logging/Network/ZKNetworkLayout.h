// The pattern layout meant for the network appenders: the default pattern "%p %n", and the
// character set chosen by its configuration name.
#pragma once

#include "ClassLibrary/Logging/ZKPatternLayout.h"

namespace ZKNW {

class ZKNetworkLayout : public ZKLG::ZKPatternLayout {
public:
    ZKNetworkLayout();
    ~ZKNetworkLayout() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // "CS_UTF8", "CS_UTF16", "CS_UNICODE", "CS_SHIFT_JIS", "CS_EUC_JP", "CS_ISO_8859_1" or
    // "CS_PLATFORM", matched exactly; any other text changes nothing.
    void SetCharacterCode(const zk_wchar* name);
};

}  // namespace ZKNW
