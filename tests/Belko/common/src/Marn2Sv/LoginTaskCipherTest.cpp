// The login exchange's protections and answer readers against a login server's side written here:
// its RSA private key and a CWC object of its own under the client key.
#include "Belko/common/src/Marn2Sv/LoginTaskCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Security/CWCObject.h"
#include "Belko/common/src/Security/RSAObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Fixtures/WireWriter.h"
#include "Network/Loopback/WireBuilders.h"
#include "Network/Loopback/LoginServerKeys.h"
#include "Network/Loopback/NetworkTestSupport.h"

namespace LoginTaskCipherTest {

namespace Cipher = Marn2Sv::LoginTaskCipher;
using Belko::Security::CWCObject;
using Belko::Security::RSAObject;
using NetworkTest::LoginServerKeys;
typedef std::vector<zk_uint8> Bytes;

// Both CWC objects of the fixture take these 16 bytes as their key, and the handshake test expects
// to find them unchanged in the opened request.
const zk_uint8 kClientKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// Allocates the object on the system heap and takes one reference on it, so whoever calls this
// owes one ZKUT::DropRef.
template <class T>
T* Make() {
    T* object = new (GetSystemHeapAllocator()) T();
    object->AddRef();
    return object;
}

// Holds both ends of the exchange. The client and server objects share a key but nothing else, so
// one can open the other's message only from what the envelope itself carries. The RSA object is
// given the public key alone; the private half stays with LoginServerKeys.
class LoginTaskCipherTest : public NetworkTest::NetworkFixture {
protected:
    // The member initializers have already created the three objects when this body runs, so only
    // their keys remain to be set.
    LoginTaskCipherTest() {
        client->SetKey(kClientKey, 16);
        server->SetKey(kClientKey, 16);
        const std::string& pem = LoginServerKeys::Get().PublicPem();
        rsa->LoadPublicKey(pem.data(), zk_uint32(pem.size()));
    }
    ~LoginTaskCipherTest() override {
        ZKUT::DropRef(client);
        ZKUT::DropRef(server);
        ZKUT::DropRef(rsa);
    }
    // Opens in the direction of a server's answer, with the client's own object.
    bool Open(const Bytes& body, Bytes& plain) { return Cipher::Open(*client, body.data(), zk_uint32(body.size()), plain); }

    CWCObject* client = Make<CWCObject>();
    CWCObject* server = Make<CWCObject>();
    RSAObject* rsa = Make<RSAObject>();
};

// Eight payload bytes become 35: an 11-byte nonce, a 16-byte tag, then ciphertext as long as the
// payload.
TEST_F(LoginTaskCipherTest, EnvelopesCarryAFreshNonceAndATagThatCoversEveryByte) {
    const Bytes payload = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes first, second, plain;
    ASSERT_TRUE(Cipher::Seal(*client, payload.data(), 8, first));
    ASSERT_TRUE(Cipher::Seal(*client, payload.data(), 8, second));
    ASSERT_EQ(27u + 8u, first.size());
    // Key and payload are the same both times, so only the nonce can make the envelopes differ.
    // CWC encrypts in counter mode, where a nonce used twice under one key would repeat the key
    // stream.
    EXPECT_NE(Bytes(first.begin(), first.begin() + 11), Bytes(second.begin(), second.begin() + 11));
    // The server opens what the client sealed, and the other way round.
    ASSERT_TRUE(Cipher::Open(*server, first.data(), zk_uint32(first.size()), plain));
    EXPECT_EQ(payload, plain);
    Bytes answer;
    ASSERT_TRUE(Cipher::Seal(*server, payload.data(), 8, answer));
    ASSERT_TRUE(Open(answer, plain));
    EXPECT_EQ(payload, plain);

    // These are the first and last bytes of each part: 0 and 10 of the nonce, 11 and 26 of the
    // tag, 27 and 34 of the ciphertext.
    for (size_t at : {size_t(0), size_t(10), size_t(11), size_t(26), size_t(27), size_t(34)}) {
        Bytes altered = answer;
        altered[at] ^= 0x04;
        // Reading the log also empties it, so the check below sees only what this round's refusal
        // wrote.
        Lines();
        EXPECT_FALSE(Open(altered, plain)) << at;
        EXPECT_TRUE(Has(Lines(), u"署名検証の結果、改竄が認められました")) << at;
        // The output held the payload from the successful open before the loop; a refusal must
        // leave nothing of it.
        EXPECT_TRUE(plain.empty());
    }
    // One byte short of the 27 that nonce and tag take, so the refusal is logged as a bad header
    // and not as an altered message.
    EXPECT_FALSE(Open(Bytes(26, 0), plain));
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::INFO), u"暗号化ヘッダが不正です"));
}

TEST_F(LoginTaskCipherTest, AnEmptyMessageCarriesItsRealTagAndAForgedOneIsRefused) {
    Bytes empty, plain;
    ASSERT_TRUE(Cipher::Seal(*server, nullptr, 0, empty));
    ASSERT_EQ(27u, empty.size());
    EXPECT_NE(Bytes(16, 0), Bytes(empty.begin() + 11, empty.end()));
    ASSERT_TRUE(Open(empty, plain));
    EXPECT_TRUE(plain.empty());

    // A nonce and 16 zero bytes is no message of the key's holder.
    Bytes forged(empty.begin(), empty.begin() + 11);
    // 11 nonce bytes and 16 zeros make the 27 bytes of a well-sized empty message, which leaves
    // the tag comparison as the reason to refuse it.
    forged.resize(27, 0);
    EXPECT_FALSE(Open(forged, plain));
}

TEST_F(LoginTaskCipherTest, RequestsUnderTheServerKeyOpenWithItsPrivateHalf) {
    Marn2RequestMessage::RequestHandshake handshake(GetSystemHeapAllocator());
    handshake.set_client_key(kClientKey, 16);
    Bytes sealed, plain;
    ASSERT_TRUE(Cipher::SealWithServerKey(rsa, handshake, sealed));
    EXPECT_EQ(256u, sealed.size());
    ASSERT_TRUE(LoginServerKeys::Get().OpenFromClient(sealed, plain));
    // 0x0A is field 1 as a length-delimited value, (1 << 3) | 2, and 0x10 is its length of 16; the
    // key bytes follow, 18 bytes in all.
    Bytes expected = {0x0A, 0x10};
    expected.insert(expected.end(), kClientKey, kClientKey + 16);
    EXPECT_EQ(expected, plain);

    // A message longer than one block takes as many blocks as OAEP needs.
    Marn2RequestMessage::RequestQueryLoginServerInfo query(GetSystemHeapAllocator());
    // The 300 characters alone exceed the 256 bytes of a block, so the sealed request takes two
    // blocks, 512 bytes.
    query.set_user_id(std::string(300, 'u').c_str());
    query.set_app_version(1);
    ASSERT_TRUE(Cipher::SealWithServerKey(rsa, query, sealed));
    EXPECT_EQ(512u, sealed.size());
    ASSERT_TRUE(LoginServerKeys::Get().OpenFromClient(sealed, plain));
    // The length must come back exactly; padding left in by either block would make it longer.
    EXPECT_EQ(size_t(query.ByteSize()), plain.size());

    RSAObject* keyless = Make<RSAObject>();
    Lines();
    EXPECT_FALSE(Cipher::SealWithServerKey(keyless, handshake, sealed));
    EXPECT_TRUE(Has(Lines(), u"bufSize=0"));
    ZKUT::DropRef(keyless);
}

TEST_F(LoginTaskCipherTest, TheServerInformationAnswerIsWholeBlocksOfAParsableMessage) {
    const LoginServerKeys& keys = LoginServerKeys::Get();
    // Both outputs start at a value that no answer below carries.
    zk_uint32 address = 1;
    zk_uint16 port = 1;
    // Field 1 is the port and field 2 the address. The port keeps its low 16 bits, so 0x12345 is
    // read as 0x2345.
    const Bytes named = keys.SealForClient(WireWriter::Body().VarintField(1, 0x12345).VarintField(2, 0x7F000003).Bytes());
    ASSERT_TRUE(Cipher::ReadLoginServerInfo(rsa, named.data(), zk_uint32(named.size()), address, port));
    EXPECT_EQ(0x7F000003u, address);
    EXPECT_EQ(0x2345, port);

    // Without field 2 the address must be written as 0, not left at the 0x7F000003 of the previous
    // read.
    const Bytes unnamed = keys.SealForClient(WireWriter::Body().VarintField(1, 50000).Bytes());
    ASSERT_TRUE(Cipher::ReadLoginServerInfo(rsa, unnamed.data(), zk_uint32(unnamed.size()), address, port));
    EXPECT_EQ(0u, address);
    EXPECT_EQ(50000, port);

    // A long answer spans X9.31 chunks of 254 bytes.
    WireWriter::Body longer;
    // The port field takes 3 bytes and the long field 403, so the 406 bytes split into chunks of
    // 254 and 152, each sealed as a 256-byte block.
    longer.VarintField(1, 7000).BytesField(15, std::string(400, 'x'));
    const Bytes chunked = keys.SealForClient(longer.Bytes());
    EXPECT_EQ(512u, chunked.size());
    ASSERT_TRUE(Cipher::ReadLoginServerInfo(rsa, chunked.data(), zk_uint32(chunked.size()), address, port));
    EXPECT_EQ(7000, port);

    struct Refused {
        Bytes body;
        std::u16string line;
    };
    // The 255-byte body stands twice because its refusal logs two lines and each row checks one.
    // The last body decrypts well but has no port field, so it fails in the parser.
    const Refused refused[] = {
        {Bytes(named.begin(), named.end() - 1), u"ありえないサイズを指定しました. size=255"},
        {Bytes(named.begin(), named.end() - 1), u"bufSize=-1"},
        {Bytes(), u"bufSize=0"},
        {keys.SealForClient(WireWriter::Body().VarintField(2, 1).Bytes()), u"ログインサーバー情報のパースに失敗しました"},
    };
    for (const Refused& r : refused) {
        Lines();
        EXPECT_FALSE(Cipher::ReadLoginServerInfo(rsa, r.body.data(), zk_uint32(r.body.size()), address, port));
        EXPECT_TRUE(Has(Lines(), r.line));
    }
    // The body is a good one here and only the key is absent. The loop's last check has emptied
    // the log, so the line found below comes from this call.
    RSAObject* keyless = Make<RSAObject>();
    EXPECT_FALSE(Cipher::ReadLoginServerInfo(keyless, named.data(), zk_uint32(named.size()), address, port));
    EXPECT_TRUE(Has(Lines(), u"bufSize=-1"));
    ZKUT::DropRef(keyless);
}

TEST_F(LoginTaskCipherTest, TheServiceStatusTakesTheLogLevelOnlyWithItsSwitch) {
    struct Case {
        Bytes plain;
        zk_int32 state;
        bool levelGiven;
        zk_int32 level;
        const char16_t* line;
    };
    // Fields 3 and 4 are the switch and the level. A switch of 1 passes the level on, a switch of
    // 0 gives level 0 whatever was sent, and with either field absent no level is given. An empty
    // answer, or one without the message in field 2, yields state 0 and a log line.
    const Case cases[] = {
        {WireWriter::Body().VarintField(1, 2).BytesField(2, "ok").VarintField(3, 1).VarintField(4, 2).Bytes(), 2, true, 2,
         nullptr},
        {WireWriter::Body().VarintField(1, 1).BytesField(2, "m").VarintField(3, 0).VarintField(4, 4).Bytes(), 1, true, 0,
         nullptr},
        {WireWriter::Body().VarintField(1, 2).BytesField(2, "ok").VarintField(3, 1).Bytes(), 2, false, 0, nullptr},
        {WireWriter::Body().VarintField(1, 2).BytesField(2, "ok").VarintField(4, 1).Bytes(), 2, false, 0, nullptr},
        {Bytes(), 0, false, 0, u"復号化されたデータのサイズが不正です"},
        {WireWriter::Body().VarintField(1, 2).Bytes(), 0, false, 0, u"受信データのパースに失敗しました"},
    };
    for (const Case& c : cases) {
        Cipher::ServiceStatusReply reply;
        // No case expects 9, so the 0 of the two refused answers must have been written by the
        // read itself.
        reply.serviceState = 9;
        Lines();
        Cipher::ReadServiceStatus(c.plain.data(), zk_uint32(c.plain.size()), reply);
        EXPECT_EQ(c.state, reply.serviceState);
        EXPECT_EQ(c.levelGiven, reply.logLevelGiven);
        EXPECT_EQ(c.level, reply.logLevel);
        if (c.line != nullptr) EXPECT_TRUE(Has(Lines(), c.line));
    }
}

TEST_F(LoginTaskCipherTest, TheSessionKeyAndTheLoginResultMustHaveTheirExactSizes) {
    Bytes key(16);
    for (int i = 0; i < 16; ++i) key[i] = zk_uint8(i);
    zk_uint8 out[16] = {};
    ASSERT_TRUE(Cipher::ReadSessionKey(key.data(), 16, out));
    EXPECT_EQ(key, Bytes(out, out + 16));
    Lines();
    // One byte less than the 16 of a session key is refused, and the log names both sizes.
    EXPECT_FALSE(Cipher::ReadSessionKey(key.data(), 15, out));
    EXPECT_TRUE(Has(Lines(), u"recv_size=15, required_size=16"));

    Bytes result;
    // The result is 56 bytes: three big-endian words for client id and address, the port in two
    // bytes (0x1F90 is 8080), two bytes that no check looks at, and ten setting words.
    for (zk_uint32 word : {0x01020304u, 0x05060708u, 0x7F000001u}) NetworkTest::PutU32(result, word);
    result.insert(result.end(), {0x1F, 0x90, 0xEE, 0xEE});
    for (zk_uint32 i = 0; i < 10; ++i) NetworkTest::PutU32(result, 1000 + i);
    Cipher::LoginResult login;
    ASSERT_TRUE(Cipher::ReadLoginResult(result.data(), zk_uint32(result.size()), login));
    EXPECT_EQ(0x01020304u, login.clientIdHigh);
    EXPECT_EQ(0x05060708u, login.clientIdLow);
    EXPECT_EQ(0x7F000001u, login.address);
    EXPECT_EQ(8080, login.port);
    EXPECT_EQ(1000u, login.settings[0]);
    EXPECT_EQ(1009u, login.settings[9]);
    // 55 bytes are refused, though only the last setting is cut.
    result.pop_back();
    EXPECT_FALSE(Cipher::ReadLoginResult(result.data(), zk_uint32(result.size()), login));
}

TEST_F(LoginTaskCipherTest, AnotherUserInTheWaitAnswerOnlyWarns) {
    const Bytes answer = WireWriter::Body().BytesField(1, "ffff000000000000").VarintField(2, 42).Bytes();
    zk_uint32 playerId = 0;
    Lines();
    ASSERT_TRUE(Cipher::ReadWaitForUserLogin(answer.data(), zk_uint32(answer.size()), "0110000100abcdef", playerId));
    EXPECT_EQ(42u, playerId);
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::WARN), u"server=ffff000000000000, client=0110000100abcdef"));
    // With matching names the same answer gives no warning; the check above already took the
    // earlier one out of the log.
    ASSERT_TRUE(Cipher::ReadWaitForUserLogin(answer.data(), zk_uint32(answer.size()), "ffff000000000000", playerId));
    EXPECT_TRUE(Lines(ZKLG::ZKLogLevel::WARN).empty());
    // Cleared so that the 42 of the earlier reads cannot be mistaken for a value taken from the
    // broken answer, which lacks the user id.
    playerId = 0;
    const Bytes broken = WireWriter::Body().VarintField(2, 42).Bytes();
    EXPECT_FALSE(Cipher::ReadWaitForUserLogin(broken.data(), zk_uint32(broken.size()), "x", playerId));
    EXPECT_EQ(0u, playerId);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace LoginTaskCipherTest
