#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Logging/Network/ZKNetworkAppender.h"
#include "ClassLibrary/Logging/Network/ZKNetworkLayout.h"
#include "ClassLibrary/Logging/Network/ZKNetworkTcpServerAppender.h"

namespace ZKNW {

namespace LoggingNetworkModuleDetail {

template <class T, class Base>
void RegisterNetworkClass(const char* name, const zk_wchar* wideName) {
    ZKRF::NameClass<T>(name, wideName);
    ZKRF::LinkBaseClass<T, Base>();
    static ZKRF::ZKConcreteConstructor<T> constructor;
}

template <class T, auto Method>
void RegisterNetworkMethod(const char* name, const zk_wchar* wideName) {
    static const auto invoker = ZKRF::MakeMethodInvoker(Method);
    ZKRF::RegisterMethodOf<T>(&invoker, name, wideName);
}

}  // namespace LoggingNetworkModuleDetail

void RegisterLoggingNetworkModule() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using namespace LoggingNetworkModuleDetail;
    RegisterNetworkClass<ZKNetworkTcpServerAppender, ZKLG::ZKAppender>(ZKRF_NAMES("ZKNetworkTcpServerAppender"));
    RegisterNetworkMethod<ZKNetworkTcpServerAppender, &ZKNetworkTcpServerAppender::SetBufferSize>(
        ZKRF_NAMES("SetBufferSize"));
    RegisterNetworkMethod<ZKNetworkTcpServerAppender, &ZKNetworkTcpServerAppender::SetConnectionNumMax>(
        ZKRF_NAMES("SetConnectionNumMax"));

    RegisterNetworkClass<ZKNetworkLayout, ZKLG::ZKPatternLayout>(ZKRF_NAMES("ZKNetworkLayout"));
    RegisterNetworkMethod<ZKNetworkLayout, &ZKNetworkLayout::SetCharacterCode>(ZKRF_NAMES("SetCharacterCode"));

    RegisterNetworkClass<ZKNetworkAppender, ZKLG::ZKAppender>(ZKRF_NAMES("ZKNetworkAppender"));
    RegisterNetworkMethod<ZKNetworkAppender, &ZKNetworkAppender::SetServerAddr>(ZKRF_NAMES("SetServerAddr"));
    RegisterNetworkMethod<ZKNetworkAppender, &ZKNetworkAppender::SetServerPort>(ZKRF_NAMES("SetServerPort"));
    RegisterNetworkMethod<ZKNetworkAppender, &ZKNetworkAppender::SetCreateThread>(ZKRF_NAMES("SetCreateThread"));
    RegisterNetworkMethod<ZKNetworkAppender, &ZKNetworkAppender::SetBufferSize>(ZKRF_NAMES("SetBufferSize"));
}

}  // namespace ZKNW
