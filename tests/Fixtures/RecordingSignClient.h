// A sign client for tests that records each request as "Name v1 v2 ..." with the data it carried
// (sign data or session information, the matching parameter, the cell list), hands the status the
// test set, answers the result getters with what the test set, and keeps the callback it was given;
// a library client with it in place of its own sign client; and a maker that hands such clients to
// CreateClientInterface.
#pragma once

#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/RecordingNetClient.h"

namespace ZKTest {

// The sign client's requests, as "Name v1 v2 ...", and the data they carried.
class RecordingSignClient : public Marn2ClientLib::Marn2Sign {
public:
    std::vector<std::string> calls;
    std::vector<zk_uint8> data;
    Marn2Sv::MatchingParameter parameter{};
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo> cells;
    zk_uint32 newSignId = 0;
    Marn2Sv::SignInfo validSign{};
    Callback callback;
    // Handed to each request (the job takes a reference); null: none.
    Marn2Sv::RequestStatusEntityBase* nextStatus = nullptr;

    zk_int32 Note(Status** handle, const char* name, std::initializer_list<zk_uint32> values) {
        std::string line = name;
        for (zk_uint32 v : values) line += " " + std::to_string(v);
        calls.push_back(line);
        if (nextStatus != nullptr) {
            nextStatus->AddRef();
            *handle = nextStatus;
        }
        return 0;
    }
    zk_int32 CreateSign(Status** handle, zk_uint32 area, zk_uint32 cell, const Marn2Sv::MatchingParameter& p,
                        Marn2Sv::Marn2SignType type, const Marn2ClientLib::Marn2Vector<zk_uint8>& signData) override {
        parameter = p;
        data.assign(signData.begin(), signData.end());
        return Note(handle, "CreateSign", {area, cell, type});
    }
    zk_int32 CreateSignResult(Status*, zk_uint32* signId) override {
        if (signId != nullptr) *signId = newSignId;
        return 0;
    }
    zk_int32 UpdateSign(Status** handle, zk_uint32 area, zk_uint32 cell, zk_uint32 sign) override {
        return Note(handle, "UpdateSign", {area, cell, sign});
    }
    zk_int32 RemoveSign(Status** handle, zk_uint32 area, zk_uint32 cell, zk_uint32 sign) override {
        return Note(handle, "RemoveSign", {area, cell, sign});
    }
    zk_int32 GetSignList(Status** handle, zk_uint32 area, const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo>& c,
                         zk_uint32 total, const Marn2Sv::MatchingParameter& p, zk_uint8 a, zk_uint8 b, zk_uint8 d) override {
        cells = c;
        parameter = p;
        return Note(handle, "GetSignList", {area, total, a, b, d});
    }
    zk_int32 GetSignListResult(Status*, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* valid,
                               Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* newSigns) override {
        valid->push_back(validSign);
        newSigns->resize(2);
        return 0;
    }
    zk_int32 SummonSign(Status** handle, zk_uint32 area, zk_uint32 cell, zk_uint32 owner, zk_uint32 sign,
                        const Marn2ClientLib::Marn2Vector<zk_uint8>& session) override {
        data.assign(session.begin(), session.end());
        return Note(handle, "SummonSign", {area, cell, owner, sign});
    }
    zk_int32 RejectSign(Status** handle, zk_uint32 area, zk_uint32 cell, zk_uint32 sign, zk_uint32 summoner,
                        Marn2Sv::Marn2RejectCode code) override {
        return Note(handle, "RejectSign", {area, cell, sign, summoner, code});
    }
    void SetCallback(Callback c) override { callback = c; }
};

// The tests' client with the recording sign client in place of the library's.
class SignRecordingNetClient : public RecordingNetClient {
public:
    explicit SignRecordingNetClient(Marn2Sv::RPCSystem* system) : RecordingNetClient(system) {}
    Marn2ClientLib::Marn2Sign* GetSignClient() override { return &signs; }
    RecordingSignClient signs;
};

// An unthreaded remote-call system on the library's main allocator (the client frees it).
inline Marn2Sv::RPCSystem* NewUnthreadedSystem() {
    void* block = ZKKR::HeapNew(sizeof(Marn2Sv::RPCSystemImpl), alignof(Marn2Sv::RPCSystemImpl),
                                Marn2ClientLib::GetMainAllocator());
    return ::new (block) Marn2Sv::RPCSystemImpl(false);
}

// Makes SignRecordingNetClients for CreateClientInterface; made is the last one.
struct SignRecordingNetClientMaker {
    SignRecordingNetClientMaker() {
        maker.create = &Create;
        maker.destroy = &Destroy;
        maker.context = this;
    }
    static Marn2ClientLib::Marn2Client* Create(void* context) {
        SignRecordingNetClientMaker* self = static_cast<SignRecordingNetClientMaker*>(context);
        void* block = ZKKR::HeapNew(sizeof(SignRecordingNetClient), alignof(SignRecordingNetClient),
                                    Marn2ClientLib::GetMainAllocator());
        self->made = ::new (block) SignRecordingNetClient(NewUnthreadedSystem());
        return self->made;
    }
    static void Destroy(void* context, Marn2ClientLib::Marn2Client* client) {
        SignRecordingNetClientMaker* self = static_cast<SignRecordingNetClientMaker*>(context);
        if (client == self->made) self->made = nullptr;
        ZKKR::DeleteObject(static_cast<SignRecordingNetClient*>(client), Marn2ClientLib::GetMainAllocator());
    }

    NetSvrClientMaker maker;
    SignRecordingNetClient* made = nullptr;
};

}  // namespace ZKTest
