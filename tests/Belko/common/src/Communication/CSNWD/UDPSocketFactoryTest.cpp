/*
 * Checks how the datagram socket factory maps creation flags to sockets, mostly by swapping the
 * reliable-socket maker for one that records the plain socket it is handed. The installed maker
 * and the list of recorded sockets outlive a single test, so the fixture's destructor resets both.
 * One test installs no maker and inspects the real reliable socket instead.
 */
#include "Belko/common/src/Communication/CSNWD/UDPSocketFactory.h"

#include <gtest/gtest.h>

#include <new>
#include <utility>
#include <vector>

#include "Belko/common/src/Communication/CSNWD/KWDPSocket.h"
#include "Belko/common/src/Communication/CSNWD/Win32UDPSocket.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Network/Loopback/RecordingCSSocket.h"

namespace UDPSocketFactoryTest {

using NetworkTest::RecordingCSSocket;

// Stands where the reliable socket will be made: records the plain socket it was given.
struct Made {
    // A function-local static, so the captureless static makers and the fixture share one list
    // that persists from test to test.
    static std::vector<CSNWD::Win32UDPSocket*>& Plain() {
        static std::vector<CSNWD::Win32UDPSocket*> plain;
        return plain;
    }
    static CSNW::CSSocket* Make(CSNWD::Win32UDPSocket* udp) {
        Plain().push_back(udp);
        void* block = ZKKR::HeapNew(sizeof(RecordingCSSocket), alignof(RecordingCSSocket),
                                    Belko::System::GetClientAllocator());
        // Placement new builds the object in the client allocator's block; a failed allocation is
        // passed on as null.
        return block != nullptr ? ::new (block) RecordingCSSocket() : nullptr;
    }
    static CSNW::CSSocket* Refuse(CSNWD::Win32UDPSocket* udp) {
        Plain().push_back(udp);
        return nullptr;
    }
};

struct DatagramFactory : ::testing::Test {
    ~DatagramFactory() override {
        // Uninstalls the test's maker so that the next test starts without one.
        CSNWD::SetKWDPSocketMaker(nullptr);
        // The recording socket does not take the plain one over as the reliable socket will.
        for (CSNWD::Win32UDPSocket* udp : Made::Plain())
            if (udp != nullptr) CSNWD::Win32UDPSocket::Delete(udp);
        // The pointers were just deleted; left in the list, they would be deleted again after the
        // next test.
        Made::Plain().clear();
    }
    CSNWD::UDPSocketFactory factory;
};

TEST_F(DatagramFactory, NamesItsProtocolAndRefusesFlagsItDoesNotServe) {
    EXPECT_STREQ(factory.GetName(), "UDP");
    EXPECT_EQ(std::u16string(factory.GetWideName()), u"UDP");
    EXPECT_EQ(factory.GetProtocolId(), 0x1001u);
    CSNWD::SetKWDPSocketMaker(&Made::Make);
    // Never a plain socket: flags 1, 2 or 8 (also with 4), none, or unknown bits give nothing.
    for (zk_uint32 flags : {0x1u, 0x2u, 0x8u, 0x5u, 0x24u | 0x8u, 0x0u, 0x10u, 0x40u}) {
        EXPECT_EQ(factory.CreateSocket(flags), nullptr) << flags;
    }
    // Both makers record their argument before anything else, so an empty list shows that no
    // refused flag value reached the maker.
    EXPECT_TRUE(Made::Plain().empty());
}

TEST_F(DatagramFactory, ReliableSocketsAndTheNoFinVariant) {
    CSNWD::SetKWDPSocketMaker(&Made::Make);
    struct Case {
        zk_uint32 flags;
        std::vector<std::pair<zk_uint32, zk_uint32>> options;
    };
    // Options are compared in order: 0x20 alone must set 51 to 1 and then 41 to 0, while 0x24
    // (0x20 with 0x4) must set none.
    const Case cases[] = {
        {0x4, {}},
        {0x24, {}},  // 4 wins: the plain reliable socket
        {0x20, {{51, 1}, {41, 0}}},
    };
    for (const Case& c : cases) {
        CSNW::CSSocket* socket = factory.CreateSocket(c.flags);
        ASSERT_NE(socket, nullptr) << c.flags;
        ASSERT_NE(Made::Plain().back(), nullptr);
        // The downcast holds because Make builds a RecordingCSSocket.
        EXPECT_EQ(static_cast<RecordingCSSocket*>(socket)->options, c.options) << c.flags;
        factory.DestroySocket(socket);
    }
}

TEST_F(DatagramFactory, AReliableSocketThatCannotBeMadeGivesNothingAndFreesThePlainOne) {
    CSNWD::SetKWDPSocketMaker(&Made::Refuse);
    EXPECT_EQ(factory.CreateSocket(0x4), nullptr);
    EXPECT_EQ(factory.CreateSocket(0x20), nullptr);
    // Refuse records the pointer before returning null, so two failed calls leave two entries.
    // Both dangle by now, and clearing them keeps the fixture's destructor from a double delete.
    ASSERT_EQ(Made::Plain().size(), 2u);
    // Already freed by the factory.
    Made::Plain().clear();
    // With no factory installed the process-wide one is this one.
    EXPECT_EQ(CSNWD::GetUDPSocketFactory()->GetProtocolId(), 0x1001u);
}

TEST_F(DatagramFactory, WithoutAMakerTheSocketIsTheRealReliableOne) {
    struct Case {
        zk_uint32 flags;
        zk_uint32 typeFlags;
        zk_uint32 idleTimeout;
    };
    // The type flags equal the creation flags, 0x20 being 32; the idle timeout is 30000 ms for 0x4
    // and 0 for 0x20.
    for (const Case& c : {Case{0x4, 4, 30000}, Case{0x20, 32, 0}}) {
        CSNW::CSSocket* socket = factory.CreateSocket(c.flags);
        ASSERT_NE(socket, nullptr) << c.flags;
        CSNWD::KWDPSocket* reliable = dynamic_cast<CSNWD::KWDPSocket*>(socket);
        ASSERT_NE(reliable, nullptr);
        EXPECT_EQ(reliable->GetTypeFlags(), c.typeFlags);
        EXPECT_EQ(reliable->GetSocketOptions().idleTimeoutMs, c.idleTimeout);
        factory.DestroySocket(socket);
    }
}

}  // namespace UDPSocketFactoryTest
