#include "Belko/common/src/Communication/CSNW/WinsockErrorName.h"

#include <gtest/gtest.h>

#include <string>

namespace WinsockErrorNameTest {

TEST(WinsockErrorName, NamedCodesAndTheRest) {
    const struct {
        zk_int32 code;
        const char16_t* name;
    } cases[] = {
        {996, u"WSA_IO_INCOMPLETE"},    {10035, u"WSAEWOULDBLOCK"},   {10036, u"WSAEINPROGRESS"},
        {10054, u"WSAECONNRESET"},      {10093, u"WSANOTINITIALISED"}, {11001, u"WSAHOST_NOT_FOUND"},
        {11004, u"WSANO_DATA"},         {10004, u"<unknown>"},         {11003, u"<unknown>"},
        {0, u"<unknown>"},              {-1, u"<unknown>"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::u16string(CSNWD::GetWinsockErrorName(c.code)), c.name) << c.code;
}

}  // namespace WinsockErrorNameTest
