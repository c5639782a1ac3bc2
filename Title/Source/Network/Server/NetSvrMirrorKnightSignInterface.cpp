/*
 * Turns each mirror-knight sign operation into a job that carries its own copy of the request
 * data. A builder checks its preconditions, allocates a job, fills in any serialized data and
 * binds it to the client; the job's StartRequest then makes the library call, and for creation and
 * listing OnSucceeded fetches the result into the caller's place. Pushes take a separate path: the
 * callback installed by RegisterPush leads to OnPush, which hands the raw record to the shared
 * buffer. The destructor detaches that callback, because it is bound to this object.
 */
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignInterface.h"

#include <new>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Server/NetSvrSummonSignInterface.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"

// The request jobs of the mirror-knight signs: the summon-sign requests' classes, sent to the
// mirror-knight sign client.
namespace NetSvrMirrorKnightSignInterfaceJobs {

// The library's handle of a running request: StartRequest passes its address to be filled, and
// OnSucceeded passes the same handle back to read the result.
typedef Marn2Sv::RequestStatusEntityBase Status;

// The context must be the client pointer itself, as a cast from void* checks nothing. A null
// context or a client without a mirror-knight part gives null, which the jobs below answer with 1
// instead of calling the library.
inline Marn2ClientLib::Marn2MirrorKnightSign* KnightOf(void* context) {
    return context != nullptr ? static_cast<Marn2ClientLib::Marn2Client*>(context)->GetMirrorKnightSignClient() : nullptr;
}

// The serializers write a std::vector while the library takes its own vector type, so the bytes
// are copied over. Earlier contents of the target are replaced, and an empty source leaves it
// empty.
inline void CopyBytes(const std::vector<zk_uint8>& from, Marn2ClientLib::Marn2Vector<zk_uint8>& to) {
    to.assign(from.begin(), from.end());
}

// Creates a sign from the matching parameter and the serialized sign data. The new sign's id is
// not known when the request starts; the library gets the caller's pointer only in OnSucceeded, so
// the place must not be read before the job has succeeded.
class NetSvrCreateSummonSignJob : public NetSvrJob {
public:
    NetSvrCreateSummonSignJob(const Marn2Sv::MatchingParameter& parameter, zk_uint32* newSignId)
        : m_parameter(parameter), m_out(newSignId) {}
    // Filled by the builder after construction and before binding, because serializing can fail
    // and a constructor could not report that.
    Marn2ClientLib::Marn2Vector<zk_uint8>& Blob() { return m_blob; }
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->CreateMirrorKnightSign(&status, m_parameter, m_blob) : 1;
    }
    zk_int32 OnSucceeded(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->CreateMirrorKnightSignResult(status, m_out) : 1;
    }

private:
    Marn2Sv::MatchingParameter m_parameter;
    Marn2ClientLib::Marn2Vector<zk_uint8> m_blob;
    zk_uint32* m_out;
};

// Holds the whole sign identifier but sends its signId alone; the map number has done its work
// once the builder has checked it.
class NetSvrUpdateSummonSignJob : public NetSvrJob {
public:
    explicit NetSvrUpdateSummonSignJob(const SUMMON_SIGN_ID& sign) : m_sign(sign) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->UpdateMirrorKnightSign(&status, m_sign.signId) : 1;
    }

private:
    SUMMON_SIGN_ID m_sign;
};

// Like the update, this needs no OnSucceeded of its own, since the request brings back no data for
// the caller.
class NetSvrRemoveSummonSignJob : public NetSvrJob {
public:
    explicit NetSvrRemoveSummonSignJob(const SUMMON_SIGN_ID& sign) : m_sign(sign) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->RemoveMirrorKnightSign(&status, m_sign.signId) : 1;
    }

private:
    SUMMON_SIGN_ID m_sign;
};

// Besides the sign's id, the request names the summoner being turned down and carries the reject
// code as given, without checking or translating it.
class NetSvrRejectSummonSignJob : public NetSvrJob {
public:
    NetSvrRejectSummonSignJob(const SUMMON_SIGN_ID& sign, zk_uint32 summoner, zk_uint32 code)
        : m_sign(sign), m_summoner(summoner), m_code(code) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->RejectMirrorKnightSign(&status, m_sign.signId, m_summoner, m_code) : 1;
    }

private:
    SUMMON_SIGN_ID m_sign;
    zk_uint32 m_summoner;
    zk_uint32 m_code;
};

// Asks for the signs that match the parameter, with largestNumber passed on unchecked as the
// request's limit. The caller's vector is touched by this job only in OnSucceeded, when the
// library is given it for the result.
class NetSvrGetSummonSignListJob : public NetSvrJob {
public:
    NetSvrGetSummonSignListJob(const Marn2Sv::MatchingParameter& parameter, zk_uint32 largestNumber,
                               Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* signs)
        : m_parameter(parameter), m_largestNumber(largestNumber), m_signs(signs) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->GetMirrorKnightSignList(&status, m_largestNumber, m_parameter) : 1;
    }
    zk_int32 OnSucceeded(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->GetMirrorKnightSignListResult(status, m_signs) : 1;
    }

private:
    Marn2Sv::MatchingParameter m_parameter;
    zk_uint32 m_largestNumber;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* m_signs;
};

// Unlike the other sign requests this one needs the owner's player id next to the sign id, so it
// keeps a whole SignInfo. The blob holds the summoner's serialized session.
class NetSvrSummonSummonSignJob : public NetSvrJob {
public:
    explicit NetSvrSummonSummonSignJob(const Marn2Sv::SignInfo& sign) : m_sign(sign) {}
    Marn2ClientLib::Marn2Vector<zk_uint8>& Blob() { return m_blob; }
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightOf(context);
        return knight != nullptr ? knight->SummonMirrorKnightSign(&status, m_sign.player_id, m_sign.sign_id, m_blob) : 1;
    }

private:
    Marn2Sv::SignInfo m_sign;
    Marn2ClientLib::Marn2Vector<zk_uint8> m_blob;
};

}  // namespace NetSvrMirrorKnightSignInterfaceJobs

NetSvrMirrorKnightSignInterface::NetSvrMirrorKnightSignInterface(ZKKR::ZKAllocator* allocator,
                                                                 Marn2ClientLib::Marn2Client* const* client)
    : NetSvrSignInterface(allocator, client) {}

NetSvrMirrorKnightSignInterface::~NetSvrMirrorKnightSignInterface() {
    if (IsPushRegistered()) {
        // The client is looked up anew, as it or its mirror-knight part may be gone by now; then
        // there is no callback left to empty.
        if (Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightClient())
            knight->SetCallback(Marn2ClientLib::Marn2MirrorKnightSign::Callback());
    }
}

Marn2ClientLib::Marn2MirrorKnightSign* NetSvrMirrorKnightSignInterface::KnightClient() const {
    Marn2ClientLib::Marn2Client* client = GetClient();
    return client != nullptr ? client->GetMirrorKnightSignClient() : nullptr;
}

// The push comes first: if it cannot be registered, the base initialisation is not run at all.
bool NetSvrMirrorKnightSignInterface::Initialize() {
    if (!RegisterPush()) return false;
    return NetSvrSignInterface::Initialize();
}

// The job is allocated before the data is serialized, so each failure after that point has to
// destroy it.
INetSvrJob* NetSvrMirrorKnightSignInterface::CreateSummonSign(zk_uint32, zk_uint32,
                                                              const Marn2Sv::MatchingParameter& parameter, zk_uint32,
                                                              const NetSvrSummonSignAppData& data, zk_uint32* newSignId) {
    using namespace NetSvrMirrorKnightSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr) return nullptr;
    NetSvrCreateSummonSignJob* job = NetSvrNewJob<NetSvrCreateSummonSignJob>(parameter, newSignId);
    if (job == nullptr) return nullptr;
    std::vector<zk_uint8> blob;
    if (!NetSvrSummonSignAppData::Write(data, blob)) {
        // The job has not been bound or handed out yet, so this method still owns it and must
        // release it itself.
        DestroyJob(job);
        return nullptr;
    }
    CopyBytes(blob, job->Blob());
    return BindJob(client, job);
}

INetSvrJob* NetSvrMirrorKnightSignInterface::UpdateSummonSign(const SUMMON_SIGN_ID& sign) {
    using namespace NetSvrMirrorKnightSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !NetSvrSummonSignInterface::IsKnownMap(sign.mapNumber)) return nullptr;
    // The result of the allocation is passed on unchecked, so BindJob has to turn a null job into
    // the null answer the contract promises. The removal, rejection and list builders rely on the
    // same.
    return BindJob(client, NetSvrNewJob<NetSvrUpdateSummonSignJob>(sign));
}

INetSvrJob* NetSvrMirrorKnightSignInterface::RemoveSummonSign(const SUMMON_SIGN_ID& sign) {
    using namespace NetSvrMirrorKnightSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    // The map check is the one the ordinary summon signs use. It refuses a foreign map number
    // before any job is allocated, although the number itself is not sent.
    if (client == nullptr || !NetSvrSummonSignInterface::IsKnownMap(sign.mapNumber)) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrRemoveSummonSignJob>(sign));
}

INetSvrJob* NetSvrMirrorKnightSignInterface::RejectSummonSign(const SUMMON_SIGN_ID& sign, zk_uint32 summonerPlayerId,
                                                              zk_uint32 rejectCode) {
    using namespace NetSvrMirrorKnightSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !NetSvrSummonSignInterface::IsKnownMap(sign.mapNumber)) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrRejectSummonSignJob>(sign, summonerPlayerId, rejectCode));
}

INetSvrJob* NetSvrMirrorKnightSignInterface::CreateGetMirrorKnightSignListJob(
    zk_uint32 largestNumber, const Marn2Sv::MatchingParameter& parameter,
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* signs) {
    using namespace NetSvrMirrorKnightSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || signs == nullptr) return nullptr;
    // Clearing alone keeps the capacity: after a list of 40 records the size is 0 but the storage
    // remains, and shrink_to_fit then asks for it to be released. The order matters, as shrinking
    // first would keep room for the 40.
    signs->clear();
    signs->shrink_to_fit();
    return BindJob(client, NetSvrNewJob<NetSvrGetSummonSignListJob>(parameter, largestNumber, signs));
}

// Follows the same course as CreateSummonSign, with the session in place of the sign data; both
// arguments are copied or serialized here, so the caller may pass locals.
INetSvrJob* NetSvrMirrorKnightSignInterface::CreateSummonMirrorKnightSignJob(const Marn2Sv::SignInfo& sign,
                                                                             const NetSvrSummonSignSessionAppData& session) {
    using namespace NetSvrMirrorKnightSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr) return nullptr;
    NetSvrSummonSummonSignJob* job = NetSvrNewJob<NetSvrSummonSummonSignJob>(sign);
    if (job == nullptr) return nullptr;
    std::vector<zk_uint8> blob;
    if (!NetSvrSummonSignSessionAppData::Write(session, blob)) {
        DestroyJob(job);
        return nullptr;
    }
    CopyBytes(blob, job->Blob());
    return BindJob(client, job);
}

// The buffer must exist before the callback is installed, because a push may arrive on the other
// thread at once and OnPush stores straight into it. Without a client the method fails, but the
// buffer stays made.
bool NetSvrMirrorKnightSignInterface::RegisterPush() {
    if (!MakePushBuffer()) return false;
    Marn2ClientLib::Marn2MirrorKnightSign* knight = KnightClient();
    if (knight == nullptr) return false;
    knight->SetCallback(
        Marn2ClientLib::Marn2MirrorKnightSign::Callback::FromMember(this, &NetSvrMirrorKnightSignInterface::OnPush));
    return true;
}

// Runs off the main thread, so it interprets nothing: the type becomes a plain integer for the
// shared buffer, and record and size go along unchanged.
void NetSvrMirrorKnightSignInterface::OnPush(Marn2ClientLib::Marn2MirrorKnightSign::CallbackType type,
                                             const void* record, zk_uint32 size) {
    StorePush(zk_int32(type), record, size);
}
