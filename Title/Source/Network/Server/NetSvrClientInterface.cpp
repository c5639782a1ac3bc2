/*
 * Owns the online client and the feature interfaces built on it, from library setup to shutdown.
 * CreateClientInterface claims the process-wide library, hands it its allocators, makes a client
 * and lets SetUpClient build the rest; state bits record the stages reached, so that TearDown can
 * undo a partial setup. Requests leave as jobs bound to the client. Text messages pass through a
 * locked buffer until DeliverPushes, while regulation differences go straight to the receiver.
 * Without a client the object still answers calls, with null, false or a fixed number.
 */
#include "Title/Source/Network/Server/NetSvrClientInterface.h"

#include <new>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/RegulationDiffData.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Title/Source/Network/Server/NetSvrClientPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrBloodstainInterface.h"
#include "Title/Source/Network/Server/NetSvrBreakInInterface.h"
#include "Title/Source/Network/Server/NetSvrDuelMessageContainer.h"
#include "Title/Source/Network/Server/NetSvrVisitorInterface.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageInterface.h"
#include "Title/Source/Network/Server/NetSvrGhostInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignInterface.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrRegulationDiffList.h"
#include "Title/Source/Network/Server/NetSvrSummonSignInterface.h"

namespace NetSvrClientInterfaceJobs {

// The login: owns its copy of the configuration for as long as the request may need it.
class ConnectJob : public NetSvrJob {
public:
    explicit ConnectJob(const Marn2Sv::LoginParameters& config) : m_config(config) {}
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Client* client = static_cast<Marn2ClientLib::Marn2Client*>(context);
        // Login answers true for success, while a job's start code uses 0 for it, hence the
        // inversion.
        return client->Login(&status, m_config) ? 0 : 1;
    }

private:
    Marn2Sv::LoginParameters m_config;
};

// Works in two steps: StartRequest sends the value, and OnSucceeded has the client write its
// result into the two lists. The lists belong to the caller and must stay alive until the job is
// finished.
class AnnounceListJob : public NetSvrJob {
public:
    typedef Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> List;
    AnnounceListJob(zk_uint32 value, List* first, List* second) : m_value(value), m_first(first), m_second(second) {}
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        return static_cast<Marn2ClientLib::Marn2Client*>(context)->GetAnnounceMessageList(&status, m_value);
    }
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        return static_cast<Marn2ClientLib::Marn2Client*>(context)->GetAnnounceMessageListResult(status, m_first,
                                                                                                m_second);
    }

private:
    zk_uint32 m_value;
    List* m_first;
    List* m_second;
};

Marn2ClientLib::Marn2Client* MakeLibraryClient(void*) { return Marn2ClientLib::CreateClient(); }
// The downcast relies on the client having come from MakeLibraryClient; CreateClientInterface
// installs the two functions as a pair for that reason.
void DestroyLibraryClient(void*, Marn2ClientLib::Marn2Client* client) {
    Marn2ClientLib::DestroyClient(static_cast<Marn2ClientLib::Marn2ClientImpl*>(client));
}

// The client library is one per process (its allocators, context and generator are process-wide):
// the interface that set it up owns it until it goes; another made meanwhile gets no client.
NetSvrClientInterface* g_libraryOwner = nullptr;

// Builds an object in memory from the given allocator, and gives null when there is no allocator
// or no memory. Such an object must be ended by an explicit destructor call and a Free on the same
// allocator, as DestroyFeature does, not by delete.
template <class T, class... Args>
T* NewOn(ZKKR::ZKAllocator* allocator, Args&&... args) {
    void* block = allocator != nullptr ? allocator->Allocate(sizeof(T)) : nullptr;
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

}  // namespace NetSvrClientInterfaceJobs

NetSvrClientInterface::NetSvrClientInterface(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

NetSvrClientInterface::~NetSvrClientInterface() { TearDown(); }

// Nulling the caller's pointer makes a repeated call harmless, and lets TearDown run over features
// that were not built.
template <class T>
void NetSvrClientInterface::DestroyFeature(T*& feature) {
    if (feature == nullptr) return;
    feature->~T();
    m_allocator->Free(feature);
    feature = nullptr;
}

// Undoes setup from the outside in: callbacks and features first, then the memory cache, the
// client and finally the library. Each stage is guarded by a pointer or a state bit, so this also
// serves a setup that stopped halfway.
void NetSvrClientInterface::TearDown() {
    // Withdrawn while the container still exists, so that no registered callback is left pointing
    // at it.
    if (m_duel != nullptr) m_duel->UnregisterCallbacks();
    DestroyFeature(m_duel);
    if (m_pushBuffer != nullptr && m_client != nullptr) {
        // No push may reach a buffer that is going away.
        m_client->SetTextMessageReceiver(Marn2ClientLib::RequestManager::TextMessageReceiver());
        m_client->SetRegulationDiffReceiver(Marn2ClientLib::RequestManager::RegulationDiffReceiver());
    }
    DestroyFeature(m_pushBuffer);
    DestroyFeature(m_notify);
    DestroyFeature(m_visitor);
    DestroyFeature(m_breakIn);
    DestroyFeature(m_ghost);
    DestroyFeature(m_bloodstain);
    DestroyFeature(m_bloodMessage);
    DestroyFeature(m_player);
    DestroyFeature(m_summonSign);
    DestroyFeature(m_mirrorKnightSign);
    // The cache is shut down before its block is freed and before the client is finalised. If
    // InitializeMemoryCache failed, the bit is unset and the block is simply freed.
    if (m_client != nullptr && (m_stateBits & kMemoryCacheRunning) != 0) m_client->FinalizeMemoryCache();
    // The block came from the library's main allocator, not from m_allocator, so it goes back to
    // the one remembered in SetUpClient.
    if (m_memoryCache != nullptr) m_cacheAllocator->Free(m_memoryCache);
    m_memoryCache = nullptr;
    // Finalize is tied to a successful Initialize, whereas the destroy call below also applies to
    // a client whose Initialize failed.
    if (m_client != nullptr && (m_stateBits & kClientInitialised) != 0) m_client->Finalize();
    if (m_client != nullptr && m_maker.destroy != nullptr) m_maker.destroy(m_maker.context, m_client);
    m_client = nullptr;
    if ((m_stateBits & kLibrarySetUp) != 0) {
        // Shutting the library down withdraws the allocators it was given.
        Marn2ClientLib::FinalizeClientLibrary();
    } else if (m_allocatorsGiven) {
        // Not set up: the allocators it was given must not outlive the online memory they are on.
        Marn2ClientLib::SetMainAllocator(GetSystemHeapAllocator());
        Marn2ClientLib::SetMessageAllocator(GetSystemHeapAllocator());
        Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    }
    m_allocatorsGiven = false;
    // Only the owner gives up the claim; tearing down an interface that was made without a client
    // leaves the real owner in place.
    if (NetSvrClientInterfaceJobs::g_libraryOwner == this) NetSvrClientInterfaceJobs::g_libraryOwner = nullptr;
    m_stateBits = 0;
}

// Returns false at the first failure without cleaning up. The caller must then destroy the
// interface, and TearDown uses the bits and pointers set so far to release what exists.
bool NetSvrClientInterface::SetUpClient() {
    using NetSvrClientInterfaceJobs::NewOn;
    if (!m_client->Initialize()) return false;
    m_stateBits |= kClientInitialised;
    // Remembered so that the block can be returned to the same allocator, whatever the library's
    // main allocator is by then.
    m_cacheAllocator = Marn2ClientLib::GetMainAllocator();
    m_memoryCache = m_cacheAllocator != nullptr ? m_cacheAllocator->Allocate(kMemoryCacheBytes) : nullptr;
    if (m_memoryCache == nullptr) return false;
    if (!m_client->InitializeMemoryCache(m_memoryCache, kMemoryCacheBytes)) return false;
    m_stateBits |= kMemoryCacheRunning;

    // The features receive the address of m_client, not its value, so this interface must stay at
    // its address while they exist.
    Marn2ClientLib::Marn2Client* const* place = &m_client;
    // The first argument is where NewOn takes the memory from; the second is passed on to the
    // feature's constructor.
    m_summonSign = NewOn<NetSvrSummonSignInterface>(m_allocator, m_allocator, place);
    m_mirrorKnightSign = NewOn<NetSvrMirrorKnightSignInterface>(m_allocator, m_allocator, place);
    m_player = NewOn<NetSvrPlayerInterface>(m_allocator, place);
    m_bloodMessage = NewOn<NetSvrBloodMessageInterface>(m_allocator, m_allocator, place);
    m_bloodstain = NewOn<NetSvrBloodstainInterface>(m_allocator, m_allocator, place);
    m_ghost = NewOn<NetSvrGhostInterface>(m_allocator, m_allocator, place);
    m_breakIn = NewOn<NetSvrBreakInInterface>(m_allocator, m_allocator, place);
    m_visitor = NewOn<NetSvrVisitorInterface>(m_allocator, m_allocator, place);
    m_notify = NewOn<NetSvrNotifyInterface>(m_allocator, m_allocator, place);
    m_duel = NewOn<NetSvrDuelMessageContainer>(m_allocator, m_allocator, place);
    // Checked together after all ten attempts; those that were built are freed by TearDown when
    // another is missing.
    if (m_summonSign == nullptr || m_mirrorKnightSign == nullptr || m_player == nullptr || m_bloodMessage == nullptr ||
        m_bloodstain == nullptr || m_ghost == nullptr || m_breakIn == nullptr || m_visitor == nullptr ||
        m_notify == nullptr || m_duel == nullptr)
        return false;
    // Evaluation stops at the first failure, so later features may be destroyed without having
    // been initialised.
    if (!m_summonSign->Initialize() || !m_mirrorKnightSign->Initialize() || !m_bloodMessage->Initialize() ||
        !m_bloodstain->Initialize() || !m_ghost->Initialize() || !m_breakIn->Initialize() ||
        !m_visitor->Initialize() || !m_notify->RegisterPush())
        return false;
    m_duel->RegisterCallbacks();

    // Made before the receivers are installed, so that a text message arriving at once finds a
    // buffer to go to.
    m_pushBuffer = NewOn<NetSvrClientPushNotifyBuffer>(m_allocator, m_allocator);
    if (m_pushBuffer == nullptr) return false;
    m_client->SetTextMessageReceiver(
        Marn2ClientLib::RequestManager::TextMessageReceiver::FromMember(this, &NetSvrClientInterface::OnTextMessagePush));
    m_client->SetRegulationDiffReceiver(Marn2ClientLib::RequestManager::RegulationDiffReceiver::FromMember(
        this, &NetSvrClientInterface::OnRegulationDiffPush));
    return true;
}

// Gives null only when the interface object itself cannot be allocated. If the library is already
// claimed or setup fails, the caller normally gets an interface without a client, which keeps the
// game running offline. The result is released with DestroyClientInterface.
NetSvrClientInterface* CreateClientInterface(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* main,
                                             ZKKR::ZKAllocator* message, ZKKR::ZKAllocator* context,
                                             const NetSvrClientMaker* maker) {
    using NetSvrClientInterfaceJobs::NewOn;
    NetSvrClientInterface* made = NewOn<NetSvrClientInterface>(allocator, allocator);
    if (made == nullptr) return nullptr;
    // This return comes before the allocators are set, so a second interface does not replace
    // those the owner's library is using.
    if (NetSvrClientInterfaceJobs::g_libraryOwner != nullptr) {
        ZKKR::TraceWithCategory("Online", "the online client library is already in use; this interface has no client");
        return made;
    }
    NetSvrClientInterfaceJobs::g_libraryOwner = made;
    // Given before InitializeClientLibrary, so that the library starts on them. The flag set
    // afterwards tells TearDown to put the system heap back if that initialisation fails.
    Marn2ClientLib::SetMainAllocator(main);
    Marn2ClientLib::SetMessageAllocator(message);
    Marn2ClientLib::SetContextAllocator(context);
    made->m_allocatorsGiven = true;
    bool ready = Marn2ClientLib::InitializeClientLibrary(false);
    if (ready) made->m_stateBits |= NetSvrClientInterface::kLibrarySetUp;
    // A maker without a create function counts as none. One with create but no destroy is
    // accepted, and TearDown then leaves its client undestroyed.
    if (maker != nullptr && maker->create != nullptr) {
        made->m_maker = *maker;
    } else {
        made->m_maker.create = &NetSvrClientInterfaceJobs::MakeLibraryClient;
        made->m_maker.destroy = &NetSvrClientInterfaceJobs::DestroyLibraryClient;
        made->m_maker.context = nullptr;
    }
    if (ready) {
        made->m_client = made->m_maker.create(made->m_maker.context);
        ready = made->m_client != nullptr && made->SetUpClient();
    }
    if (ready) return made;
    ZKKR::TraceWithCategory("Online", "the online client could not be set up; the game stays offline");
    // Destroying the failed interface also releases the library claim, so a later call can try
    // again. The fresh one returned below holds no client and no claim.
    DestroyClientInterface(made);
    return NewOn<NetSvrClientInterface>(allocator, allocator);
}

void DestroyClientInterface(NetSvrClientInterface* clientInterface) {
    if (clientInterface == nullptr) return;
    // Read before the destructor runs, because the object's members may not be used after it.
    ZKKR::ZKAllocator* allocator = clientInterface->GetAllocator();
    clientInterface->~NetSvrClientInterface();
    allocator->Free(clientInterface);
}

// The job copies the configuration, so the caller's may go once this returns. Null means no client
// or no memory for the job.
INetSvrJob* NetSvrClientInterface::Connect(const Marn2Sv::LoginParameters& config) {
    if (m_client == nullptr) return nullptr;
    NetSvrClientInterfaceJobs::ConnectJob* job = NetSvrNewJob<NetSvrClientInterfaceJobs::ConnectJob>(config);
    return job != nullptr ? BindJob(m_client, job) : nullptr;
}

INetSvrJob* NetSvrClientInterface::GetAnnounceMessageList(
    zk_uint32 value, Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage>* first,
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage>* second) {
    if (m_client == nullptr || first == nullptr || second == nullptr) return nullptr;
    NetSvrClientInterfaceJobs::AnnounceListJob* job =
        NetSvrNewJob<NetSvrClientInterfaceJobs::AnnounceListJob>(value, first, second);
    return job != nullptr ? BindJob(m_client, job) : nullptr;
}

bool NetSvrClientInterface::IsLoggedIn() const { return m_client != nullptr && m_client->IsLoggedIn(); }

bool NetSvrClientInterface::Logout() { return m_client != nullptr && m_client->Logout(); }

zk_uint32 NetSvrClientInterface::GetPlayerId() const { return m_client != nullptr ? m_client->GetPlayerId() : 0; }

// Without a client the result is 1, not 0, so that the lost log does not look like a success.
zk_int32 NetSvrClientInterface::SendLog(zk_int32 level, const zk_wchar* text) {
    return m_client != nullptr ? m_client->SendLog(level, text) : 1;
}

// Any type other than the Mirror Knight's gets the summon sign interface. Either pointer is null
// when there is no client.
NetSvrSignInterface* NetSvrClientInterface::GetSignInterface(zk_int32 signType) const {
    if (signType == kMirrorKnightSignType) return m_mirrorKnightSign;
    return m_summonSign;
}

// The lock is held through the receiver's callbacks, so a text message arriving meanwhile waits in
// OnTextMessagePush until the flush ends.
void NetSvrClientInterface::DeliverPushes() {
    if (m_pushBuffer == nullptr || m_receiver == nullptr) return;
    m_pushBuffer->Lock();
    m_pushBuffer->FlushTo(*m_receiver);
    m_pushBuffer->Unlock();
}

void NetSvrClientInterface::OnTextMessagePush(const ZKTX::ZKString& text, const ZKUT::ZKDateTime& date,
                                              zk_uint32 languageCode, zk_uint32 value) {
    (void)date;
    // With no receiver set, the message is dropped rather than kept for a later one.
    if (m_receiver == nullptr || m_pushBuffer == nullptr) return;
    // A game language without a code matches no message (not even one that carries all ones).
    const zk_int32 gameLanguage = NetSvrQuery::LanguageCode();
    if (gameLanguage < 0 || languageCode != static_cast<zk_uint32>(gameLanguage)) return;
    NetSvrTextMessageRecord record;
    // The conversion runs twice: once to measure, once to write. If 12 units are measured and 10
    // written, the text is cut to 10. A result of 0 or less leaves the text empty, but the record
    // is still stored.
    const zk_int32 units = ZKTX::EncodedLengthToWide(text.c_str(), static_cast<zk_int32>(text.size()), text.GetEncoding());
    if (units > 0) {
        record.text.resize(static_cast<zk_size_t>(units));
        zk_int32 length = static_cast<zk_int32>(text.size());
        const zk_int32 written =
            ZKTX::DecodeToWide(text.GetEncoding(), &record.text[0], units, text.c_str(), length);
        record.text.resize(written > 0 ? static_cast<zk_size_t>(written) : 0);
    }
    // Tags the text with the encoding it has after the conversion, not the one it arrived in.
    record.value1 = ZKTX::CS_UTF16;
    record.value2 = value;
    // Locked just for the store; the conversion above works on a local record and needs no lock.
    m_pushBuffer->Lock();
    m_pushBuffer->Store(record);
    m_pushBuffer->Unlock();
}

void NetSvrClientInterface::OnRegulationDiffPush(
    const Marn2ClientLib::Marn2Vector<Marn2ClientLib::RegulationDiffData>& diffs) {
    // Differences are not buffered: the receiver is called directly, on the thread that delivers
    // the push. The list is local to this call, so the receiver must copy whatever it wants to
    // keep.
    if (m_receiver == nullptr) return;
    NetSvrRegulationDiffList list;
    list.diffs.reserve(diffs.size());
    for (const Marn2ClientLib::RegulationDiffData& diff : diffs) {
        RegulationDiffData entry;
        // The library keeps the regulation version a difference leads to as its file id and the
        // version it applies to as its version.
        entry.targetVersion = diff.file_id;
        entry.baseVersion = static_cast<zk_int32>(diff.version);
        // Name and data are copied out of the library's containers, so the entry does not depend
        // on the push's memory.
        entry.fileName.assign(diff.name.begin(), diff.name.end());
        entry.bytes.assign(diff.data.begin(), diff.data.end());
        list.diffs.push_back(entry);
    }
    m_receiver->OnRegulationDiff(list);
}
