// The front-end binder proxy's path and its memory-only load.
#include <gtest/gtest.h>

#include <string>

#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"

namespace FexLayoutBndResourceProxyTest {

using FrontendEx::FexLayoutBndResourceProxy;

TEST(FexLayoutBndResourceProxyTest, PathHoldsTheNumberInAtLeastTwoDigits) {
    const struct {
        zk_int32 number;
        const char16_t* path;
    } cases[] = {{2, u"menu:/02.febnd.dcx"}, {40, u"menu:/40.febnd.dcx"}, {123, u"menu:/123.febnd.dcx"},
                 {0, nullptr}, {-3, nullptr}, {10000, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        zk_wchar path[32] = {};
        const bool formatted = FexLayoutBndResourceProxy(c.number).FormatPath(path, 32);
        EXPECT_EQ(formatted, c.path != nullptr);
        if (c.path != nullptr) EXPECT_EQ(std::u16string(path), std::u16string(c.path));
    }
    // 18 characters and the terminator.
    zk_wchar tight[19];
    EXPECT_FALSE(FexLayoutBndResourceProxy(2).FormatPath(tight, 18));
    EXPECT_TRUE(FexLayoutBndResourceProxy(2).FormatPath(tight, 19));
}

TEST(FexLayoutBndResourceProxyTest, WithoutResourcesOrInAFileModeNothingLoads) {
    FexLayoutBndResourceProxy proxy(2, FexLayoutBndResourceProxy::kModeMemoryOnly);
    EXPECT_FALSE(proxy.Load(nullptr));
    EXPECT_FALSE(proxy.IsReady());
    proxy.Release();
    EXPECT_EQ(proxy.GetMemoryResource(), nullptr);
}

}  // namespace FexLayoutBndResourceProxyTest
