// The game's only owner of the online client library's client. CreateClientInterface sets the
// library up on the online memory's allocators, creates and initialises the client, gives it its
// 64000-byte memory cache and builds the feature interfaces the sub-managers make their request
// jobs with; the interface takes the two pushes that belong to no feature (operator text messages,
// regulation differences) and hands them to its receiver, and offers the login, announce-list,
// logout and identity operations of the client.
//
// Contract: main thread, except the two push handlers, which run on the library's push thread
// (text messages reach the main thread only through the push buffer and its lock). A set-up step
// that fails leaves an interface without a client: every job builder then answers null,
// IsLoggedIn false and GetPlayerId 0. Creation and destruction are O(number of features).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUT {
class ZKDateTime;
}
namespace Marn2Sv {
struct LoginParameters;
}
namespace Marn2ClientLib {
class Marn2Client;
struct AnnounceMessage;
struct RegulationDiffData;
template <class T>
class Marn2Vector;
}  // namespace Marn2ClientLib

class INetSvrJob;
class INetSvrClientReceiver;
class NetSvrClientPushNotifyBuffer;
class NetSvrSignInterface;
class NetSvrSummonSignInterface;
class NetSvrMirrorKnightSignInterface;
class NetSvrPlayerInterface;
class NetSvrBloodMessageInterface;
class NetSvrBloodstainInterface;
class NetSvrGhostInterface;
class NetSvrBreakInInterface;
class NetSvrVisitorInterface;
class NetSvrNotifyInterface;
class NetSvrDuelMessageContainer;

// How the interface gets its client: the library's own (a threaded remote-call system) unless a
// caller hands another maker, as the tests do for an unthreaded one. Null from create: no client.
struct NetSvrClientMaker {
    Marn2ClientLib::Marn2Client* (*create)(void* context) = nullptr;
    void (*destroy)(void* context, Marn2ClientLib::Marn2Client* client) = nullptr;
    void* context = nullptr;
};

class NetSvrClientInterface : public ZKUT::ZKNonCopyable {
public:
    // State bits.
    enum : zk_uint32 { kLibrarySetUp = 1u << 0, kClientInitialised = 1u << 1, kMemoryCacheRunning = 1u << 2 };
    static constexpr zk_uint32 kMemoryCacheBytes = 64000;
    // The sign type whose sign is the mirror knight's.
    static constexpr zk_int32 kMirrorKnightSignType = 14;

    explicit NetSvrClientInterface(ZKKR::ZKAllocator* allocator);
    ~NetSvrClientInterface() override;

    // A request job owning a copy of the configuration; its start calls the client's Login and
    // reports start error 1 when Login refuses. Null without a client or memory.
    INetSvrJob* Connect(const Marn2Sv::LoginParameters& config);
    // A request job for the operators' announcements; on success the two lists are filled (the
    // client's non-zero result is the job's error). Null without a client, a list or memory.
    INetSvrJob* GetAnnounceMessageList(zk_uint32 value, Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage>* first,
                                       Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage>* second);
    bool IsLoggedIn() const;
    bool Logout();
    zk_uint32 GetPlayerId() const;
    // The client's answer (0 sent or filtered, 1 failed); 1 without a client.
    zk_int32 SendLog(zk_int32 level, const zk_wchar* text);

    // The mirror-knight sign interface for sign type 14, the summon-sign interface for any other.
    NetSvrSignInterface* GetSignInterface(zk_int32 signType) const;

    // The receiver of the pushes (not owned; null: text messages are dropped).
    void SetReceiver(INetSvrClientReceiver* receiver) { m_receiver = receiver; }
    INetSvrClientReceiver* GetReceiver() const { return m_receiver; }
    // Each frame: every buffered text message, in arrival order, to the receiver; buffer emptied.
    void DeliverPushes();

    // The push handlers as the client calls them on its push thread. A text message in a language
    // other than the game's is dropped; the date is not kept. The regulation differences go
    // straight to the receiver.
    void OnTextMessagePush(const ZKTX::ZKString& text, const ZKUT::ZKDateTime& date, zk_uint32 languageCode,
                           zk_uint32 value);
    void OnRegulationDiffPush(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::RegulationDiffData>& diffs);

    bool HasClient() const { return m_client != nullptr; }
    Marn2ClientLib::Marn2Client* GetClient() const { return m_client; }
    zk_uint32 GetStateBits() const { return m_stateBits; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    NetSvrClientPushNotifyBuffer* GetPushBuffer() const { return m_pushBuffer; }
    NetSvrSummonSignInterface* GetSummonSignInterface() const { return m_summonSign; }
    NetSvrMirrorKnightSignInterface* GetMirrorKnightSignInterface() const { return m_mirrorKnightSign; }
    NetSvrPlayerInterface* GetPlayerInterface() const { return m_player; }
    NetSvrBloodMessageInterface* GetBloodMessageInterface() const { return m_bloodMessage; }
    NetSvrBloodstainInterface* GetBloodstainInterface() const { return m_bloodstain; }
    NetSvrGhostInterface* GetGhostInterface() const { return m_ghost; }
    NetSvrBreakInInterface* GetBreakInInterface() const { return m_breakIn; }
    NetSvrVisitorInterface* GetVisitorInterface() const { return m_visitor; }
    NetSvrNotifyInterface* GetNotifyInterface() const { return m_notify; }
    NetSvrDuelMessageContainer* GetDuelMessageContainer() const { return m_duel; }

private:
    friend NetSvrClientInterface* CreateClientInterface(ZKKR::ZKAllocator*, ZKKR::ZKAllocator*, ZKKR::ZKAllocator*,
                                                        ZKKR::ZKAllocator*, const NetSvrClientMaker*);
    // Steps 4-6 of the set-up once the client exists; false on the first failure.
    bool SetUpClient();
    void TearDown();
    template <class T>
    void DestroyFeature(T*& feature);

    ZKKR::ZKAllocator* m_allocator;
    Marn2ClientLib::Marn2Client* m_client = nullptr;
    NetSvrClientMaker m_maker;
    void* m_memoryCache = nullptr;
    ZKKR::ZKAllocator* m_cacheAllocator = nullptr;
    zk_uint32 m_stateBits = 0;
    bool m_allocatorsGiven = false;
    NetSvrClientPushNotifyBuffer* m_pushBuffer = nullptr;
    NetSvrSummonSignInterface* m_summonSign = nullptr;
    NetSvrMirrorKnightSignInterface* m_mirrorKnightSign = nullptr;
    NetSvrPlayerInterface* m_player = nullptr;
    NetSvrBloodMessageInterface* m_bloodMessage = nullptr;
    NetSvrBloodstainInterface* m_bloodstain = nullptr;
    NetSvrGhostInterface* m_ghost = nullptr;
    NetSvrBreakInInterface* m_breakIn = nullptr;
    NetSvrVisitorInterface* m_visitor = nullptr;
    INetSvrClientReceiver* m_receiver = nullptr;
    NetSvrNotifyInterface* m_notify = nullptr;
    NetSvrDuelMessageContainer* m_duel = nullptr;
};

// Builds the interface on allocator; the library gets main, message and context as its main,
// message and client context allocators (the online memory's allocators 1, 2 and 3). Null only
// when the interface itself cannot be allocated (the online manager then fails its Initialize);
// when a later step fails the interface comes back without a client. maker null: the library's
// own client.
NetSvrClientInterface* CreateClientInterface(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* main,
                                             ZKKR::ZKAllocator* message, ZKKR::ZKAllocator* context,
                                             const NetSvrClientMaker* maker = nullptr);
// Destroys and frees an interface made by CreateClientInterface; null is accepted.
void DestroyClientInterface(NetSvrClientInterface* clientInterface);
