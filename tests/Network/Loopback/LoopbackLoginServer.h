// A login server on 127.0.0.1 for the login task's tests, on the loopback peer (its own POSIX
// socket, stepped by the test). It answers each request under message id 0 with the echoed
// request header, a 16-byte response header and the body protected as the exchange asks: the
// information query and the handshake open with the RSA private key (the answer to the query is
// X9.31-sealed), the later exchanges travel in a CWC envelope under the client key of the
// handshake, sealed and opened here on the cipher object alone. What it answers is scripted.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Belko/common/src/Security/CWCObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Network/Loopback/LoginServerKeys.h"
#include "Network/Loopback/LoopbackPeer.h"
#include "Network/Loopback/WireBuilders.h"
#include "Platform/Steam/SteamTesting.h"

namespace NetworkTest {

class LoopbackLoginServer {
public:
    struct Script {
        // The information answer: the server it names (the default is this one).
        bool nameServer = true;
        zk_uint32 infoAddress = 0x7F000001u;
        zk_uint32 infoPort = 0;  // 0: this server's port
        // The sealed answer loses its last byte: no longer whole blocks.
        bool truncateInfo = false;
        // The service status: a non-zero result is the request's own result.
        zk_uint32 statusResult = 0;
        zk_uint32 serviceStatus = 2;
        std::string serviceMessage = "running";
        // Fields 3 and 4 of the service status: -1 leaves a field out.
        zk_int32 logEnabled = -1;
        zk_int32 logLevel = -1;
        // The session key: its first 8 bytes echo the request unless told otherwise.
        bool echoSessionWords = true;
        // The login: a non-zero result fails it; detail 16 redirects to redirectAddress:redirectPort.
        zk_uint32 loginResult = 0;
        zk_uint32 loginDetail = 0;
        zk_uint32 redirectAddress = 0;
        zk_uint32 redirectPort = 0;
        zk_uint32 clientIdHigh = 0x0A0B0C0Du;
        zk_uint32 clientIdLow = 0x01020304u;
        zk_uint32 gameAddress = 0x7F000001u;
        zk_uint32 gamePort = 4000;
        zk_uint32 settings[10] = {0x20000, 0x20000, 0x28000, 0x28000, 128, 16384, 20480, 300000, 25000, 12};
        size_t loginResultSize = 56;
        // Stops answering at this message id (0: never).
        zk_uint32 silentAt = 0;
        // Each login granted gets a client id of its own (the low word counts up from
        // clientIdLow), so that one game server tells its clients apart.
        bool distinctClientIds = false;
        // Tickets are checked by their bytes alone, as a server in a process of its own must
        // (the clients' platform records are not in reach); else against the tickets issued here.
        bool ticketsFromAnyProcess = false;
    };
    // A login the server granted: the client id it handed out, the session key, and the platform
    // user the ticket named (0 when the ticket did not check out).
    struct Grant {
        Bytes clientId;
        Bytes sessionKey;
        uint64_t steamId = 0;
        bool ticketValid = false;
    };

    LoopbackLoginServer() {
        m_peer.SetMode(PeerMode::Script);
        m_port = m_peer.Listen();
    }
    ~LoopbackLoginServer() { ZKUT::DropRef(m_cwc); }
    zk_uint16 GetPort() const { return m_port; }

    // One bounded round: accept, read, answer every whole request that has arrived. A client that
    // hung up makes way for the next one, as a login is made again on a fresh connection.
    // Whether a login connection is open: a test's rounds give it a moment to answer, so a
    // login on a loaded machine is not cut short by rounds that spin faster than the sockets.
    bool Serving() const { return m_peer.HasClient() && !m_peer.SawClose(); }
    void Serve(int waitMilliseconds = 1) {
        m_peer.Pump(waitMilliseconds);
        const std::vector<Bytes>& records = m_peer.Records();
        for (; m_handled < records.size(); ++m_handled) Handle(records[m_handled]);
        if (m_peer.SawClose()) {
            m_peer.TakeNextClient();
            ++clientsServed;
        }
    }

    Script script;
    // What arrived, in order.
    std::vector<zk_uint32> messageIds;
    Bytes queryPlain;
    Bytes clientKey;
    std::vector<Bytes> clientKeys;
    Bytes statusPlain;
    Bytes sessionWords;
    Bytes sessionKey;
    Bytes ticket;
    bool ticketValid = false;
    uint64_t ticketOwner = 0;
    bool envelopeFailed = false;
    // Clients that have come and hung up.
    int clientsServed = 0;
    // Every login granted, in order.
    std::vector<Grant> grants;

private:
    void Handle(const Bytes& packet) {
        if (packet.size() < 12) return;
        const Bytes body(packet.begin() + 12, packet.end());
        if (body.size() < 8) return;
        const zk_uint32 h = GetU32(body.data());
        const zk_uint32 id = GetU32(body.data() + 4);
        if (h < 8 || h > body.size()) return;
        const Bytes header(body.begin() + 8, body.begin() + h);
        const Bytes payload(body.begin() + h, body.end());
        messageIds.push_back(id);
        if (script.silentAt != 0 && id == script.silentAt) return;
        const LoginServerKeys& keys = LoginServerKeys::Get();
        Bytes answer;
        zk_uint32 result = 0, detail = 0;
        switch (id) {
        case 5: {
            keys.OpenFromClient(payload, queryPlain);
            Bytes info;
            Put(info, 1, script.infoPort != 0 ? script.infoPort : m_port);
            if (script.nameServer) Put(info, 2, script.infoAddress);
            answer = keys.SealForClient(info);
            if (script.truncateInfo) answer.pop_back();
            break;
        }
        case 6: {
            Bytes plain;
            keys.OpenFromClient(payload, plain);
            if (plain.size() == 18 && plain[0] == 0x0A && plain[1] == 0x10) clientKey.assign(plain.begin() + 2, plain.end());
            clientKeys.push_back(clientKey);
            ZKUT::DropRef(m_cwc);
            m_cwc = new (GetSystemHeapAllocator()) Belko::Security::CWCObject();
            m_cwc->AddRef();
            m_cwc->SetKey(clientKey.data(), 16);
            break;
        }
        case 2: {
            if (!Open(payload, statusPlain)) return;
            result = script.statusResult;
            if (result == 0) {
                Bytes status;
                Put(status, 1, script.serviceStatus);
                status.push_back(0x12);
                status.push_back(zk_uint8(script.serviceMessage.size()));
                status.insert(status.end(), script.serviceMessage.begin(), script.serviceMessage.end());
                if (script.logEnabled >= 0) Put(status, 3, zk_uint32(script.logEnabled));
                if (script.logLevel >= 0) Put(status, 4, zk_uint32(script.logLevel));
                answer = Seal(status);
            }
            break;
        }
        case 1: {
            if (!Open(payload, sessionWords)) return;
            sessionKey = sessionWords;
            if (!script.echoSessionWords && !sessionKey.empty()) sessionKey[0] ^= 0xFF;
            for (int i = 0; i < 8; ++i) sessionKey.push_back(zk_uint8(0xC0 + i));
            answer = Seal(sessionKey);
            break;
        }
        case 3: {
            Bytes plain;
            if (!Open(payload, plain)) return;
            if (plain.size() >= 16) {
                ticket.assign(plain.begin() + 16, plain.end());
                const bool known =
                    script.ticketsFromAnyProcess
                        ? plat::steam::testing::ValidateTicketOfAnyProcess(ticket.data(), zk_uint32(ticket.size()),
                                                                            &ticketOwner)
                        : plat::steam::testing::ValidateTicket(ticket.data(), zk_uint32(ticket.size()), &ticketOwner);
                ticketValid = known && Bytes(plain.begin(), plain.begin() + 16) == sessionKey;
            }
            result = script.loginResult;
            detail = script.loginDetail;
            if (result == 0) {
                Bytes login;
                const bool redirect = detail == 16;
                const zk_uint32 low = script.clientIdLow + (script.distinctClientIds ? zk_uint32(grants.size()) : 0u);
                PutU32(login, script.clientIdHigh);
                PutU32(login, low);
                PutU32(login, redirect ? script.redirectAddress : script.gameAddress);
                PutU16(login, redirect ? script.redirectPort : script.gamePort);
                PutU16(login, 0);
                for (zk_uint32 value : script.settings) PutU32(login, value);
                login.resize(script.loginResultSize);
                if (!redirect && login.size() >= 8) grants.push_back(Grant{Bytes(login.begin(), login.begin() + 8), sessionKey,
                                                      ticketValid ? ticketOwner : 0, ticketValid});
                answer = Seal(login);
            }
            break;
        }
        default:
            return;
        }
        Bytes response;
        PutU32(response, result);
        PutU32(response, detail);
        PutU32(response, 0);
        PutU32(response, 0);
        response.insert(response.end(), answer.begin(), answer.end());
        for (const Bytes& out : MakePackets(++m_transferId, MakeRequestMessage(0, header, response)))
            m_peer.SendRaw(LoopbackPeer::Record(out));
    }

    static void Put(Bytes& out, zk_uint32 field, zk_uint32 value) {
        out.push_back(zk_uint8(field << 3));
        uint64_t v = value;
        do {
            zk_uint8 b = zk_uint8(v & 0x7F);
            v >>= 7;
            if (v != 0) b |= 0x80;
            out.push_back(b);
        } while (v != 0);
    }

    bool Open(const Bytes& body, Bytes& plain) {
        zk_uint8 tag[16];
        plain.clear();
        if (m_cwc == nullptr || body.size() < 27) {
            envelopeFailed = true;
            return false;
        }
        plain.assign(body.begin() + 27, body.end());
        const bool ok = m_cwc->StartMessage(body.data()) && m_cwc->AddHeader(body.data(), 11) &&
                        (plain.empty() || m_cwc->Decrypt(zk_uint32(plain.size()), plain.data(), plain.data())) &&
                        m_cwc->ComputeTag(tag) && std::memcmp(tag, body.data() + 11, 16) == 0;
        if (!ok) envelopeFailed = true;
        return ok;
    }

    Bytes Seal(const Bytes& plain) {
        Bytes out(27 + plain.size());
        ++m_nonce;
        for (int i = 0; i < 11; ++i) out[i] = zk_uint8(m_nonce * 31 + i);
        std::copy(plain.begin(), plain.end(), out.begin() + 27);
        m_cwc->StartMessage(out.data());
        m_cwc->AddHeader(out.data(), 11);
        if (!plain.empty()) m_cwc->Encrypt(zk_uint32(plain.size()), out.data() + 27, out.data() + 27);
        m_cwc->ComputeTag(out.data() + 11);
        return out;
    }

    LoopbackPeer m_peer;
    zk_uint16 m_port = 0;
    size_t m_handled = 0;
    zk_uint16 m_transferId = 0;
    zk_uint32 m_nonce = 0;
    Belko::Security::CWCObject* m_cwc = nullptr;
};

}  // namespace NetworkTest
