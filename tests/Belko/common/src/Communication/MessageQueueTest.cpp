#include "Belko/common/src/Communication/MessageQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Belko/common/src/Communication/TransportMessage.h"
#include "Belko/common/src/Communication/UDPMessageConnection.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Network/Loopback/RecordingCSSocket.h"
#include "Network/Loopback/WireBuilders.h"

namespace MessageQueueTest {

using namespace Belko::Communication;
using NetworkTest::Bytes;

class RecordingMessageConnection : public UDPMessageConnection {
public:
    using UDPMessageConnection::UDPMessageConnection;
    void OnMessage(const zk_uint8* bytes, zk_uint32 length) override {
        messages.emplace_back(bytes, bytes + length);
        pointers.push_back(bytes);
        blocksInUse.push_back(Belko::System::GetClientAllocator()->GetAllocatedBlockCount());
    }
    std::vector<Bytes> messages;
    std::vector<const zk_uint8*> pointers;
    std::vector<zk_uint32> blocksInUse;
};

struct MessageQueueFixture : NetworkTest::NetworkFixture {
    MessageQueueFixture() {
        socket = static_cast<NetworkTest::RecordingCSSocket*>(factory.CreateSocket(4));
        connection = NewConnection<RecordingMessageConnection>(socket);
        connection->AddRef();
        socket->SetEventListener(connection, false);
        connection->Open(0x7F000001u, 4000);
        socket->Raise(0, 0, 0x7F000001u, 4000);
    }
    ~MessageQueueFixture() override { connection->Unref(); }
    void Queue(const Bytes& data) {
        TransportMessage* message = CreateSendMessage(static_cast<zk_uint32>(data.size()), false);
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(AppendData(message, data.data(), static_cast<zk_uint32>(data.size())));
        ASSERT_TRUE(connection->GetQueue().PushSendMessage(message));
    }
    void Receive(const Bytes& packet) { connection->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size())); }
    static Bytes Data(size_t n, zk_uint8 seed) {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<zk_uint8>(seed + i * 7);
        return b;
    }

    NetworkTest::RecordingSocketFactory factory;
    NetworkTest::RecordingCSSocket* socket = nullptr;
    RecordingMessageConnection* connection = nullptr;
};

TEST_F(MessageQueueFixture, MessagesLeaveInOrderEveryPacketOfTheFirstBeforeTheSecond) {
    const Bytes first = Data(2500, 1);
    const Bytes second = Data(30, 2);
    Queue(first);
    Queue(second);
    EXPECT_EQ(connection->GetQueue().GetSendCount(), 2u);
    connection->Update();
    const auto& sent = socket->output.flushed;
    ASSERT_EQ(sent.size(), 4u);
    Bytes joined;
    for (int i = 0; i < 3; ++i) {
        const auto h = NetworkTest::ReadPacketHeader(sent[i]);
        EXPECT_EQ(h.index, static_cast<zk_uint32>(i));
        EXPECT_EQ(h.total, 2500u);
        const Bytes body = NetworkTest::PacketBody(sent[i]);
        joined.insert(joined.end(), body.begin(), body.end());
    }
    EXPECT_EQ(joined, first);
    EXPECT_EQ(NetworkTest::PacketBody(sent[3]), second);
    EXPECT_NE(NetworkTest::ReadPacketHeader(sent[3]).transferId, NetworkTest::ReadPacketHeader(sent[0]).transferId);
    EXPECT_EQ(connection->GetQueue().GetSendCount(), 0u);
}

TEST_F(MessageQueueFixture, APacketWithoutRoomIsSentAgainWithNoGap) {
    Queue(Data(2500, 3));
    // Room for two packets, then none for a while.
    socket->output.budget = 2;
    connection->Update();
    connection->Update();
    EXPECT_EQ(socket->output.flushed.size(), 2u);
    socket->output.budget = -1;
    connection->Update();
    ASSERT_EQ(socket->output.flushed.size(), 3u);
    for (zk_uint32 i = 0; i < 3; ++i) EXPECT_EQ(NetworkTest::ReadPacketHeader(socket->output.flushed[i]).index, i);
}

TEST_F(MessageQueueFixture, SinglePacketsAreDeliveredInPlaceAndLongMessagesReassembled) {
    const Bytes single = NetworkTest::MakePacket(7, 5, 0, {1, 2, 3, 4, 5});
    const zk_uint32 blocks = Belko::System::GetClientAllocator()->GetAllocatedBlockCount();
    Receive(single);
    ASSERT_EQ(connection->messages.size(), 1u);
    EXPECT_EQ(connection->messages[0], (Bytes{1, 2, 3, 4, 5}));
    // No transport message was made: the handler reads the packet itself.
    EXPECT_EQ(connection->blocksInUse[0], blocks);
    EXPECT_EQ(connection->messages.size(), 1u);

    const Bytes whole = Data(2000, 9);
    const auto packets = NetworkTest::MakePackets(8, whole);
    ASSERT_EQ(packets.size(), 2u);
    Receive(packets[0]);
    EXPECT_NE(connection->GetQueue().GetPendingMessage(), nullptr);
    Receive(packets[1]);
    ASSERT_EQ(connection->messages.size(), 2u);
    EXPECT_EQ(connection->messages[1], whole);
    EXPECT_EQ(connection->GetQueue().GetPendingMessage(), nullptr);
}

TEST_F(MessageQueueFixture, ANewFirstPacketReplacesThePendingMessage) {
    const auto dropped = NetworkTest::MakePackets(10, Data(1500, 4));
    const Bytes kept = Data(1600, 5);
    const auto replacing = NetworkTest::MakePackets(11, kept);
    Receive(dropped[0]);
    Receive(replacing[0]);
    EXPECT_TRUE(connection->messages.empty());
    Receive(replacing[1]);
    ASSERT_EQ(connection->messages.size(), 1u);
    EXPECT_EQ(connection->messages[0], kept);
    // The dropped message's rest now starts nothing.
    Lines();
    Receive(dropped[1]);
    EXPECT_EQ(connection->messages.size(), 1u);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"受信メッセージ用バッファのアロケートに失敗しました"));
}

Bytes Truncated(Bytes bytes, size_t cut) {
    bytes.resize(bytes.size() - cut);
    return bytes;
}

TEST_F(MessageQueueFixture, BadFirstPacketsDeliverNothing) {
    const Bytes cases[] = {
        {},
        {0, 1, 0, 0, 0, 0, 0, 5},                          // shorter than a header
        NetworkTest::MakePacket(1, 5, 1, {1, 2, 3, 4, 5}),  // not packet 0
        Truncated(NetworkTest::MakePacket(1, 5, 0, {1, 2, 3, 4, 5}), 2),  // body shorter than it says
        NetworkTest::MakePacket(1, 5, 0, {1, 2, 3, 4, 5}, 1),  // compressed without its size
    };
    for (const Bytes& packet : cases) {
        Lines();
        connection->OnReceive(packet.empty() ? nullptr : packet.data(), static_cast<zk_uint32>(packet.size()));
        EXPECT_TRUE(connection->messages.empty());
        EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"受信メッセージ用バッファのアロケートに失敗しました"));
        EXPECT_EQ(connection->GetQueue().GetPendingMessage(), nullptr);
    }
}

TEST_F(MessageQueueFixture, QueueOperationsRefuseNullAndASecondPendingMessage) {
    MessageQueue& queue = connection->GetQueue();
    EXPECT_FALSE(queue.PushSendMessage(nullptr));
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"指定されたメッセージがNULLです."));
    EXPECT_FALSE(queue.RegisterRecvMessage(nullptr));
    const Bytes first = NetworkTest::MakePackets(3, Data(1500, 1))[0];
    TransportMessage* a = CreateReceiveMessage(first.data(), static_cast<zk_uint32>(first.size()));
    TransportMessage* b = CreateReceiveMessage(first.data(), static_cast<zk_uint32>(first.size()));
    ASSERT_TRUE(queue.RegisterRecvMessage(a));
    EXPECT_FALSE(queue.RegisterRecvMessage(b));
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"登録済みの受信メッセージが存在します. "
                                                    u"事前にRemoveRecvMessage()で解放してから登録しなおしてください."));
    DestroyMessage(b);
    Queue(Data(10, 1));
    EXPECT_EQ(queue.GetMessageCount(), 2u);
    queue.RemoveRecvMessage();
    queue.ClearSendMessages();
    EXPECT_EQ(queue.GetMessageCount(), 0u);
}

TEST_F(MessageQueueFixture, CompressedMessagesTravelBetweenTwoQueues) {
    Bytes data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<zk_uint8>(i % 13);
    TransportMessage* message = CreateSendMessage(1024, true);
    ASSERT_TRUE(AppendData(message, data.data(), static_cast<zk_uint32>(data.size())));
    ASSERT_TRUE(FinishCompression(message));
    ASSERT_TRUE(connection->GetQueue().PushSendMessage(message));
    connection->Update();
    ASSERT_FALSE(socket->output.flushed.empty());
    for (const Bytes& packet : socket->output.flushed) Receive(packet);
    ASSERT_EQ(connection->messages.size(), 1u);
    EXPECT_EQ(connection->messages[0], data);
}

}  // namespace MessageQueueTest
