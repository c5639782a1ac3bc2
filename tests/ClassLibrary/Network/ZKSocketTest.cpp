/*
 * Tests turning host text into an IPv4 address in host byte order, and an address back into dotted
 * text. The fixture starts the socket library and fills a host table, so the name lookups have
 * fixed answers.
 */
#include "ClassLibrary/Network/ZKSocket.h"

#include <gtest/gtest.h>

#include "Platform/Kernel/WinsockTesting.h"

namespace ZKSocketTest {

namespace ws = plat::winsock;

// Names come from the test host table only.
struct ZKSocketResolver : ::testing::Test {
    ZKSocketResolver() {
        ws::WSADATA data;
        EXPECT_EQ(ws::WSAStartup(0x0202, &data), 0);
        ws::testing::Reset();
        ws::testing::InstallHostTable();
        ws::testing::AddHost("login.test", 0x7F000002u);
        ws::testing::AddHost("login.test", 0x7F000003u);
        ws::testing::AddHost("fifteen.bytes.x", 0x7F000004u);
    }
    ~ZKSocketResolver() override {
        // Proves that no test went past the table to the resolver; it is checked before Reset.
        EXPECT_EQ(ws::testing::GetCounters().resolverLookups, 0);
        ws::testing::Reset();
        ws::WSACleanup();
    }
};

TEST_F(ZKSocketResolver, DottedTextAndNamesGiveHostOrder) {
    zk_uint32 address = 0;
    ASSERT_TRUE(ZKNW::ResolveHostAddress("127.0.0.1", &address));
    EXPECT_EQ(address, 0x7F000001u);
    ASSERT_TRUE(ZKNW::ResolveHostAddress("10.1.2.3", &address));
    // The first number lands in the top byte: 10, 1, 2, 3 become 0A, 01, 02, 03.
    EXPECT_EQ(address, 0x0A010203u);
    // The first of several addresses.
    ASSERT_TRUE(ZKNW::ResolveHostAddress("login.test", &address));
    EXPECT_EQ(address, 0x7F000002u);
    EXPECT_EQ(ws::WSAGetLastError(), 0);
}

TEST_F(ZKSocketResolver, FailuresLeaveTheResultAndTheResolverError) {
    // A recognisable start value shows that failed calls leave the result alone.
    zk_uint32 address = 0x12345678u;
    EXPECT_FALSE(ZKNW::ResolveHostAddress("nowhere.test", &address));
    EXPECT_EQ(address, 0x12345678u);
    EXPECT_EQ(ws::WSAGetLastError(), ws::WSAHOST_NOT_FOUND);
    EXPECT_FALSE(ZKNW::ResolveHostAddress(nullptr, &address));
    EXPECT_FALSE(ZKNW::ResolveHostAddress("127.0.0.1", nullptr));
    EXPECT_FALSE(ZKNW::ResolveHostAddressW(nullptr, &address));
    EXPECT_FALSE(ZKNW::ResolveHostAddressW(u"127.0.0.1", nullptr));
    EXPECT_EQ(address, 0x12345678u);
}

TEST_F(ZKSocketResolver, WideTextMustFitFifteenBytes) {
    zk_uint32 address = 0;
    ASSERT_TRUE(ZKNW::ResolveHostAddressW(u"127.0.0.1", &address));
    EXPECT_EQ(address, 0x7F000001u);
    ASSERT_TRUE(ZKNW::ResolveHostAddressW(u"fifteen.bytes.x", &address));
    EXPECT_EQ(address, 0x7F000004u);
    address = 7;
    EXPECT_FALSE(ZKNW::ResolveHostAddressW(u"192.168.100.2001", &address));
    EXPECT_EQ(address, 7u);
}

TEST(ZKSocket, AddressesFormatAsDottedText) {
    // The string starts filled to show that formatting replaces its contents instead of appending.
    ZKTX::ZKWString text(u"old contents");
    ASSERT_TRUE(ZKNW::FormatHostAddress(0xC0A80001u, &text));
    EXPECT_EQ(std::u16string(text.c_str()), u"192.168.0.1");
    ASSERT_TRUE(ZKNW::FormatHostAddress(0u, &text));
    EXPECT_EQ(std::u16string(text.c_str()), u"0.0.0.0");
    EXPECT_FALSE(ZKNW::FormatHostAddress(1u, nullptr));
}

}  // namespace ZKSocketTest
