// A request status a test completes by hand (state, result code, secondary code), and a ranking
// service that hands out such statuses and answers its fetches with the replies the test set
// (any number of entries, any bytes). It records the requests it was asked for.
#pragma once

#include <string>
#include <vector>

#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Title/Source/Network/Server/PowerStoneRankingStandIn.h"

namespace ZKTest {

class ScriptedRequestStatus : public Marn2Sv::RequestStatusEntityBase {
public:
    const char* GetStatusName() const override { return "ScriptedRequestStatus"; }
    // Made with new by the service.
    void DeleteSelf() override { delete this; }
    void SetPending() { __atomic_store_n(&m_state, kPending, __ATOMIC_RELEASE); }
    void Complete(zk_int32 code, zk_int32 subCode) {
        m_resultCode = code;
        m_resultDetail = subCode;
        __atomic_store_n(&m_state, kDone, __ATOMIC_RELEASE);
    }
};

class ScriptedRankingService : public PowerStoneRankingService {
public:
    zk_int32 RequestBasicInfo(NetRequestStatusSlot* slot) override { return Start(slot, "basic"); }
    zk_int32 FetchBasicInfo(NetRequestStatusSlot*, zk_int32* value) override {
        *value = basicValue;
        return fetchAnswer;
    }
    zk_int32 RequestMyRanking(NetRequestStatusSlot* slot, zk_int32 characterIdSecond) override {
        return Start(slot, "mine " + std::to_string(characterIdSecond));
    }
    zk_int32 FetchMyRanking(NetRequestStatusSlot*, PowerStoneRankingEntry* entry) override {
        *entry = myEntry;
        return fetchAnswer;
    }
    zk_int32 RequestRanking(NetRequestStatusSlot* slot, zk_uint32 first, zk_uint32 second) override {
        return Start(slot, "page " + std::to_string(first) + " " + std::to_string(second));
    }
    zk_int32 FetchRanking(NetRequestStatusSlot*, std::vector<PowerStoneRankingEntry>* entries) override {
        *entries = page;
        return fetchAnswer;
    }
    zk_int32 RequestRankingDetail(NetRequestStatusSlot* slot, zk_int32 idFirst, zk_int32 idSecond) override {
        return Start(slot, "detail " + std::to_string(idFirst) + " " + std::to_string(idSecond));
    }
    zk_int32 FetchRankingDetail(NetRequestStatusSlot*, std::vector<zk_uint8>* bytes) override {
        *bytes = detail;
        return fetchAnswer;
    }
    zk_int32 RequestWorldRecord(NetRequestStatusSlot* slot) override { return Start(slot, "world"); }
    zk_int32 FetchWorldRecord(NetRequestStatusSlot*, zk_int32* first, zk_int32* second) override {
        *first = worldRecord[0];
        *second = worldRecord[1];
        return fetchAnswer;
    }

    // The status of the last request sent (null before one).
    ScriptedRequestStatus* Last() const { return last; }

    // What the next requests answer (0 sent) and whether they hand over a status.
    zk_int32 requestAnswer = 0;
    bool handOverStatus = true;
    zk_int32 fetchAnswer = 0;
    zk_int32 basicValue = 0;
    PowerStoneRankingEntry myEntry;
    std::vector<PowerStoneRankingEntry> page;
    std::vector<zk_uint8> detail;
    zk_int32 worldRecord[2] = {0, 0};
    std::vector<std::string> requests;
    ScriptedRequestStatus* last = nullptr;

private:
    zk_int32 Start(NetRequestStatusSlot* slot, const std::string& what) {
        requests.push_back(what);
        if (requestAnswer != 0 || !handOverStatus) return requestAnswer;
        last = new ScriptedRequestStatus();
        last->SetPending();
        slot->Assign(last);
        return 0;
    }
};

}  // namespace ZKTest
