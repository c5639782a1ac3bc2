/*
 * Checks which socket class the network service creates for a protocol number and a set of flags.
 * SetUp installs the maker of reliable sockets and starts the service; the tests then ask
 * CreateSocket for each combination and identify the result by dynamic_cast or by its options. The
 * maker is global, so TearDown removes it again.
 */
#include "ClassLibrary/Network/Win32UDPSocketFactory.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocket.h"
#include "ClassLibrary/Network/Kwdp/KWDPSocketFactory.h"
#include "ClassLibrary/Network/Win32UDPSocket.h"
#include "ClassLibrary/Network/ZKNetworkService.h"

namespace ZKNWDUDPSocketFactoryTest {

using ZKNW::ZKNetworkService;

// The service runs on the system heap with the reliable maker the application installs.
class UDPFactory : public ::testing::Test {
protected:
    void SetUp() override {
        ZKKR::SetClock(&clock);
        ZKNW::SetDefaultNetworkServiceSettings(nullptr);
        ZKNW::SetReliableDatagramFactory(&ZKNWD::CreateKWDPSocket, nullptr);
        ASSERT_TRUE(ZKNW::InitializeNetwork(nullptr));
    }
    void TearDown() override {
        ZKNW::SetReliableDatagramFactory(nullptr, nullptr);
        // Stops as soon as the service reports itself down; the limit keeps a service that stays
        // up from hanging the test run.
        for (int i = 0; i < 8 && ZKNW::IsNetworkStarted(); ++i) ZKNW::FinalizeNetwork(0, 0);
        ZKKR::SetClock(nullptr);
    }
    static zk_int32 Option(ZKNW::ZKSocket* socket, zk_uint32 id) {
        zk_int32 value = -1;
        zk_uint32 size = 4;
        EXPECT_TRUE(socket->GetOption(id, &value, &size)) << id;
        return value;
    }
    ZKKR::ZKManualClock clock;
};

TEST_F(UDPFactory, FlagsChooseThePlainOrTheReliableSocket) {
    ZKKR::ZKAllocator* allocator = ZKNetworkService::GetAllocator();

    ZKNW::ZKSocket* plain = ZKNetworkService::CreateSocket(0x1001, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(dynamic_cast<ZKNWD::Win32UDPSocket*>(plain), nullptr);
    // The service's own allocator must have supplied the memory, since the plain delete below has
    // to return it there.
    EXPECT_EQ(ZKKR::GetAllocatorOf(plain), allocator);
    EXPECT_TRUE(plain->Bind(0x7F000001u, 0));
    delete plain;

    ZKNW::ZKSocket* reliable = ZKNetworkService::CreateSocket(0x1001, 4);
    ASSERT_NE(reliable, nullptr);
    EXPECT_NE(dynamic_cast<ZKNWD::KWDPSocket*>(reliable), nullptr);
    EXPECT_EQ(Option(reliable, 53), 0);
    EXPECT_NE(Option(reliable, 42), 0);
    delete reliable;

    ZKNW::ZKSocket* noFin = ZKNetworkService::CreateSocket(0x1001, 0x20);
    ASSERT_NE(noFin, nullptr);
    EXPECT_NE(dynamic_cast<ZKNWD::KWDPSocket*>(noFin), nullptr);
    EXPECT_EQ(Option(noFin, 53), 1);
    // Flag 0x20 turns option 42 off, while flag 4 leaves it at a nonzero value.
    EXPECT_EQ(Option(noFin, 42), 0);
    delete noFin;

    // Single unknown bits fail, and so do the known flags with an extra bit: 0x5 is 4 with 1, and
    // 0x21 is 0x20 with 1.
    for (zk_uint32 flags : {0x1u, 0x2u, 0x8u, 0x5u, 0x21u}) {
        EXPECT_EQ(ZKNetworkService::CreateSocket(0x1001, flags), nullptr) << flags;
    }
    EXPECT_EQ(ZKNetworkService::CreateSocket(0x1002, 0), nullptr);
    EXPECT_EQ(ZKNetworkService::CreateSocket(0x1002, 4), nullptr);
}

TEST_F(UDPFactory, WithoutTheReliableMakerOnlyPlainSocketsAreMade) {
    // Removing the maker affects flags 4 and 0x20 only; flag 0 does not depend on it.
    ZKNW::SetReliableDatagramFactory(nullptr, nullptr);
    EXPECT_EQ(ZKNetworkService::CreateSocket(0x1001, 4), nullptr);
    EXPECT_EQ(ZKNetworkService::CreateSocket(0x1001, 0x20), nullptr);
    ZKNW::ZKSocket* plain = ZKNetworkService::CreateSocket(0x1001, 0);
    EXPECT_NE(plain, nullptr);
    delete plain;
}

}  // namespace ZKNWDUDPSocketFactoryTest
