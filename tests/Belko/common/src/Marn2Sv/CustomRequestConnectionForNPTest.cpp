// The game-server connection's cipher envelope, driven through the crypto listener the datagram
// socket calls, against a server side written here from the envelope's layout.
#include "Belko/common/src/Marn2Sv/CustomRequestConnectionForNP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Belko/common/src/Security/CWCObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace CustomRequestConnectionForNPTest {

using Belko::Security::CWCObject;
using Marn2Sv::CustomRequestConnectionForNP;
using RPCSystemTest::Bytes;

const zk_uint8 kSessionKey[16] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87,
                                  0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};
const char kUserId[] = "0110000100abcdef";

// The game server's side of the envelope: a cipher keyed afresh for each opening datagram.
class ServerCipher {
public:
    ~ServerCipher() { ZKUT::DropRef(cwc); }
    // Opens a datagram the client sent: false when its tag does not hold.
    bool Open(const Bytes& datagram, Bytes& plain, zk_uint8& flag) {
        if (datagram.size() < 36) return false;
        flag = datagram[35];
        if (flag == 1) Rekey();
        plain.assign(datagram.begin() + 36, datagram.end());
        zk_uint8 tag[16];
        const bool ok = cwc->StartMessage(datagram.data() + 8) && cwc->AddHeader(datagram.data() + 8, 11) &&
                        cwc->AddHeader(datagram.data(), 8) && cwc->AddHeader(&flag, 1) &&
                        cwc->Decrypt(zk_uint32(plain.size()), plain.data(), plain.data()) && cwc->ComputeTag(tag);
        return ok && std::equal(tag, tag + 16, datagram.begin() + 19);
    }
    Bytes Seal(const Bytes& plain, zk_uint8 nonceByte = 0x5A) {
        Bytes out(27 + plain.size());
        for (int i = 0; i < 11; ++i) out[i] = zk_uint8(nonceByte + i);
        std::copy(plain.begin(), plain.end(), out.begin() + 27);
        EXPECT_TRUE(cwc->StartMessage(out.data()) && cwc->AddHeader(out.data(), 11) &&
                    cwc->Encrypt(zk_uint32(plain.size()), out.data() + 27, out.data() + 27) &&
                    cwc->ComputeTag(out.data() + 11));
        return out;
    }

private:
    void Rekey() {
        ZKUT::DropRef(cwc);
        cwc = new (GetSystemHeapAllocator()) CWCObject();
        cwc->AddRef();
        ASSERT_TRUE(cwc->SetKey(kSessionKey, 16));
    }
    CWCObject* cwc = nullptr;
};

class CustomRequestConnectionTest : public RPCSystemTest::RPCSystemFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.Initialize());
        Marn2Sv::LoginParameters parameters;
        parameters.userId = kUserId;
        Marn2Sv::RequestStatusEntityBase* holder = nullptr;
        ASSERT_TRUE(system.Login(parameters, &holder));
        ZKUT::DropRef(holder);
        ASSERT_TRUE(system.ConnectGameServer(kSessionKey, 0x7F000001u, 4000, 0x11223344u, 0xA0B0C0D0u));
        socket = factory.made.back();
        connection = dynamic_cast<CustomRequestConnectionForNP*>(system.GetGameConnection());
        ASSERT_NE(connection, nullptr);
        ASSERT_EQ(socket->crypto, static_cast<CSNW::CSSocketCryptoListener*>(connection));
    }
    // What the socket's hook does in place: the datagram in a buffer of the given size.
    zk_int32 Encrypt(const Bytes& datagram, bool opening, Bytes& sent, zk_uint32 room = 71) {
        Bytes buffer(datagram);
        buffer.resize(datagram.size() + room);
        zk_uint32 length = 0;
        const zk_int32 status =
            socket->crypto->Encrypt(0x7F000001u, 4000, 0, buffer.data(), zk_uint32(buffer.size()),
                                    zk_uint32(datagram.size()), buffer.data(), zk_uint32(buffer.size()), &length, opening);
        sent.assign(buffer.begin(), buffer.begin() + (status == 0 ? length : 0));
        return status;
    }
    zk_int32 Decrypt(Bytes datagram, Bytes& plain) {
        const zk_uint8* result = datagram.data();
        zk_uint32 length = 0;
        const zk_int32 status = socket->crypto->Decrypt(0x7F000001u, 4000, 0, datagram.data(), zk_uint32(datagram.size()),
                                                        zk_uint32(datagram.size()), &result, zk_uint32(datagram.size()),
                                                        &length, false);
        if (status == 0) plain.assign(result, result + length);
        return status;
    }

    NetworkTest::RecordingCSSocket* socket = nullptr;
    CustomRequestConnectionForNP* connection = nullptr;
    ServerCipher server;
};

TEST_F(CustomRequestConnectionTest, AnOpeningDatagramStartsAFreshCipherAndCarriesTheIdentityBlock) {
    const Bytes datagram = {1, 2, 3, 4, 5};
    Bytes sent, plain;
    zk_uint8 flag = 0;
    ASSERT_EQ(0, Encrypt(datagram, true, sent));
    ASSERT_EQ(36u + 35u + 5u, sent.size());
    EXPECT_EQ((Bytes{0xA0, 0xB0, 0xC0, 0xD0, 0x11, 0x22, 0x33, 0x44}), Bytes(sent.begin(), sent.begin() + 8));
    ASSERT_TRUE(server.Open(sent, plain, flag));
    EXPECT_EQ(1, flag);
    Bytes identity(35, 0);
    std::copy(kUserId, kUserId + 16, identity.begin());
    std::copy(kUserId, kUserId + 16, identity.begin() + 18);
    identity.insert(identity.end(), datagram.begin(), datagram.end());
    EXPECT_EQ(identity, plain);

    // Later datagrams carry no identity; each opening one replaces the cipher object.
    CWCObject* first = connection->GetCipher();
    ASSERT_EQ(0, Encrypt(datagram, false, sent));
    ASSERT_EQ(36u + 5u, sent.size());
    ASSERT_TRUE(server.Open(sent, plain, flag));
    EXPECT_EQ(0, flag);
    EXPECT_EQ(datagram, plain);
    EXPECT_EQ(first, connection->GetCipher());
    ASSERT_EQ(0, Encrypt(datagram, true, sent));
    EXPECT_NE(first, connection->GetCipher());
    ASSERT_TRUE(server.Open(sent, plain, flag));

    // The nonce is fresh and authenticated: one changed header byte breaks the tag.
    Bytes again;
    ASSERT_EQ(0, Encrypt(datagram, false, again));
    EXPECT_NE(Bytes(sent.begin() + 8, sent.begin() + 19), Bytes(again.begin() + 8, again.begin() + 19));
    again[3] ^= 1;
    EXPECT_FALSE(server.Open(again, plain, flag));
}

TEST_F(CustomRequestConnectionTest, ABufferTooSmallForTheEnvelopeIsRefusedWithoutWritingPastIt) {
    Bytes sent;
    const Bytes datagram(40, 0x33);
    EXPECT_EQ(3, Encrypt(datagram, true, sent, 70));
    EXPECT_EQ(0, Encrypt(datagram, true, sent, 71));
    EXPECT_EQ(3, Encrypt(datagram, false, sent, 35));
    EXPECT_EQ(0, Encrypt(datagram, false, sent, 36));
}

TEST_F(CustomRequestConnectionTest, ReceivedDatagramsAreCheckedBeforeTheirPlaintextIsTaken) {
    Bytes plain;
    Lines();
    // No opening datagram sent yet: nothing can be decrypted.
    EXPECT_EQ(3, Decrypt(Bytes(40, 0), plain));
    EXPECT_TRUE(NetworkTest::NetworkFixture::Has(Lines(), u"CWCObjectの取得に失敗しました"));

    Bytes sent;
    zk_uint8 flag = 0;
    ASSERT_EQ(0, Encrypt({9}, true, sent));
    ASSERT_TRUE(server.Open(sent, plain, flag));

    EXPECT_EQ(3, Decrypt(Bytes(26, 0), plain));
    EXPECT_TRUE(NetworkTest::NetworkFixture::Has(Lines(), u"暗号化データのサイズが不正 - size = 26 Byte"));

    ASSERT_EQ(0, Decrypt(server.Seal({}), plain));
    EXPECT_TRUE(plain.empty());
    const Bytes message = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    ASSERT_EQ(0, Decrypt(server.Seal(message), plain));
    EXPECT_EQ(message, plain);

    for (size_t at : {size_t(0), size_t(11), size_t(27 + 2)}) {
        Bytes altered = server.Seal(message);
        altered[at] ^= 0x80;
        EXPECT_EQ(3, Decrypt(altered, plain)) << at;
        EXPECT_TRUE(NetworkTest::NetworkFixture::Has(Lines(), u"署名検証の結果、改竄が認められました")) << at;
    }
    // A 27-byte datagram with a wrong tag is no empty message.
    Bytes empty = server.Seal({});
    empty[20] ^= 1;
    EXPECT_EQ(3, Decrypt(empty, plain));
}

TEST_F(CustomRequestConnectionTest, MessagesOfOneKibibyteOrMoreAreCompressed) {
    EXPECT_FALSE(connection->ShouldCompress(900));
    EXPECT_FALSE(connection->ShouldCompress(1023));
    EXPECT_TRUE(connection->ShouldCompress(1024));
    EXPECT_TRUE(connection->ShouldCompress(1100));
}

}  // namespace CustomRequestConnectionForNPTest
