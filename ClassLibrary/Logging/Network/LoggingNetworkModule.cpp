#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"

#include "ClassLibrary/Logging/LoggingRegistration.h"
#include "ClassLibrary/Logging/Network/ZKNetworkAppender.h"
#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"
#include "ClassLibrary/Logging/Network/ZKNetworkTcpServerAppender.h"

namespace ZKNW {

void RegisterLoggingNetworkModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using ZKLG::LoggingRegistration::RegisterConstructibleClass;
    using ZKLG::LoggingRegistration::RegisterMethod;
    RegisterConstructibleClass<ZKNetworkTcpServerAppender, ZKLG::ZKAppender>(ZKRF_NAMES("ZKNetworkTcpServerAppender"));
    RegisterMethod<ZKNetworkTcpServerAppender, &ZKNetworkTcpServerAppender::SetBufferSize>(
        ZKRF_NAMES("SetBufferSize"));
    RegisterMethod<ZKNetworkTcpServerAppender, &ZKNetworkTcpServerAppender::SetConnectionNumMax>(
        ZKRF_NAMES("SetConnectionNumMax"));

    RegisterConstructibleClass<ZKNetworkLayout, ZKLG::ZKPatternLayout>(ZKRF_NAMES("ZKNetworkLayout"));
    RegisterMethod<ZKNetworkLayout, &ZKNetworkLayout::SetCharacterCode>(ZKRF_NAMES("SetCharacterCode"));

    RegisterConstructibleClass<ZKNetworkAppender, ZKLG::ZKAppender>(ZKRF_NAMES("ZKNetworkAppender"));
    RegisterMethod<ZKNetworkAppender, &ZKNetworkAppender::SetServerAddr>(ZKRF_NAMES("SetServerAddr"));
    RegisterMethod<ZKNetworkAppender, &ZKNetworkAppender::SetServerPort>(ZKRF_NAMES("SetServerPort"));
    RegisterMethod<ZKNetworkAppender, &ZKNetworkAppender::SetCreateThread>(ZKRF_NAMES("SetCreateThread"));
    RegisterMethod<ZKNetworkAppender, &ZKNetworkAppender::SetBufferSize>(ZKRF_NAMES("SetBufferSize"));
}

}  // namespace ZKNW
