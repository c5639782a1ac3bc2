/*
 * Builds the menus' server requests as jobs and carries their replies into records the caller
 * owns. A request job asks the ranking service to start, lets the base class poll, then fetches
 * the reply into a local and copies it out only if the fetch succeeded. The factory methods wrap
 * these jobs with the error dialog; the page query is followed by a job that filters the received
 * names in slices of a few milliseconds, sharing the list by pointer. The bought item report
 * stands apart, as a single step without a reply.
 */
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJobFactory.h"

#include <string>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Platform/Steam/SteamFriends.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJob.h"
#include "Title/Source/Game/Online/NetPlatformUserStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeServerJobFactoryDetail {

ZKLG::ZKCategoryHandle g_log = {u"FrontEnd", nullptr, 0, 0};

// Looked up again for the send and for the fetch, so a job keeps no service pointer across frames.
// Null covers both a missing manager and a missing service.
PowerStoneRankingService* Ranking() {
    NetSvrManager* server = NetGetSvrManager();
    return server != nullptr ? server->GetPowerStoneRankingService() : nullptr;
}

// The request answer of a missing service: not sent.
constexpr zk_int32 kNotSent = 1;

void CopyValues(const PowerStoneRankingEntry& from, RANKING_DATA_ST& to) {
    for (zk_int32 i = 0; i < 5; ++i) to.values[i] = from.values[i];
}

class GetRankBasicInfoJob : public FeServerJob {
public:
    explicit GetRankBasicInfoJob(RANKING_BASIC_ST* out) : m_out(out) {}

protected:
    zk_int32 StartRequest(NetRequestStatusSlot* slot) override {
        PowerStoneRankingService* ranking = Ranking();
        // kNotSent makes the base class end the job in this same step through OnRequestFailed.
        // With the slot still empty the default hook answers -1, so the job fails with the codes
        // -1 and 2.
        return ranking != nullptr ? ranking->RequestBasicInfo(slot) : kNotSent;
    }
    zk_int32 OnRequestSucceeded(NetRequestStatusSlot* slot) override {
        PowerStoneRankingService* ranking = Ranking();
        zk_int32 total = 0;
        // Answering 1 fails the job although the request itself ended with code 0. The caller's
        // record is written only after this check and keeps its old total on failure.
        if (ranking == nullptr || ranking->FetchBasicInfo(slot, &total) != 0) return 1;
        if (m_out != nullptr) m_out->total = total;
        return 0;
    }

private:
    RANKING_BASIC_ST* m_out;
};

class GetMyRankJob : public FeServerJob {
public:
    explicit GetMyRankJob(RANKING_DATA_ST* out) : m_out(out) {}

protected:
    zk_int32 StartRequest(NetRequestStatusSlot* slot) override {
        NetSvrManager* server = NetGetSvrManager();
        PowerStoneRankingService* ranking = Ranking();
        if (ranking == nullptr) return kNotSent;
        // The server pointer needs no check of its own: Ranking() goes through the same manager,
        // so a service that is not null implies a server.
        return ranking->RequestMyRanking(slot, server->GetOnlineCharacterId().second);
    }
    zk_int32 OnRequestSucceeded(NetRequestStatusSlot* slot) override {
        PowerStoneRankingService* ranking = Ranking();
        PowerStoneRankingEntry entry;
        if (ranking == nullptr || ranking->FetchMyRanking(slot, &entry) != 0) return 1;
        if (m_out != nullptr) {
            CopyValues(entry, *m_out);
            // The own entry shows the player as this machine knows it.
            m_out->appData = MakeLocalAppData();
        }
        return 0;
    }

private:
    RANKING_DATA_ST* m_out;
};

class GetRankingJob : public FeServerJob {
public:
    GetRankingJob(zk_uint32 first, zk_uint32 second, RankingDataList* list)
        : m_first(first), m_second(second), m_list(list) {}

protected:
    zk_int32 StartRequest(NetRequestStatusSlot* slot) override {
        // Emptied before the service is even looked up, so a request that fails or cannot be sent
        // leaves an empty list and not the previous page. It also makes the appends in
        // OnRequestSucceeded start at index 0.
        if (m_list != nullptr) m_list->clear();
        PowerStoneRankingService* ranking = Ranking();
        return ranking != nullptr ? ranking->RequestRanking(slot, m_first, m_second) : kNotSent;
    }
    zk_int32 OnRequestSucceeded(NetRequestStatusSlot* slot) override {
        PowerStoneRankingService* ranking = Ranking();
        std::vector<PowerStoneRankingEntry> entries;
        if (ranking == nullptr || ranking->FetchRanking(slot, &entries) != 0) return 1;
        if (m_list == nullptr) return 0;
        // Entries keep the order of the reply. With 120 entries received, the first 100 are
        // stored, the other 20 are dropped and the job still succeeds.
        for (const PowerStoneRankingEntry& entry : entries) {
            // A page holds 100: the rest of a longer reply is dropped, never an overflow.
            if (m_list->full()) break;
            RANKING_DATA_ST data;
            CopyValues(entry, data);
            data.appData = ParseAppData(entry.appData);
            m_list->push_back(data);
        }
        return 0;
    }

private:
    zk_uint32 m_first;
    zk_uint32 m_second;
    RankingDataList* m_list;
};

class GetRankDetailJob : public FeServerJob {
public:
    GetRankDetailJob(zk_int32 idFirst, zk_int32 idSecond, NetSvrPlayerAppData* out)
        : m_idFirst(idFirst), m_idSecond(idSecond), m_out(out) {}

protected:
    zk_int32 StartRequest(NetRequestStatusSlot* slot) override {
        PowerStoneRankingService* ranking = Ranking();
        return ranking != nullptr ? ranking->RequestRankingDetail(slot, m_idFirst, m_idSecond) : kNotSent;
    }
    zk_int32 OnRequestSucceeded(NetRequestStatusSlot* slot) override {
        PowerStoneRankingService* ranking = Ranking();
        std::vector<zk_uint8> detail;
        if (ranking == nullptr || ranking->FetchRankingDetail(slot, &detail) != 0) return 1;
        NetSvrPlayerAppData parsed;
        // A detail that does not parse fails the job, unlike a page entry, which takes whatever
        // ParseAppData returns. Parsing into a local keeps a half-read record out of the caller's.
        if (parsed.Parse(detail) != 0) return 1;
        if (m_out != nullptr) *m_out = parsed;
        return 0;
    }

private:
    zk_int32 m_idFirst;
    zk_int32 m_idSecond;
    NetSvrPlayerAppData* m_out;
};

class GetWorldRecordJob : public FeServerJob {
public:
    explicit GetWorldRecordJob(WORLD_RECORD* out) : m_out(out) {}

protected:
    zk_int32 StartRequest(NetRequestStatusSlot* slot) override {
        // Clears an earlier record before sending, so the caller reads 0 and 0 while the request
        // runs and after it fails.
        if (m_out != nullptr) *m_out = WORLD_RECORD();
        PowerStoneRankingService* ranking = Ranking();
        return ranking != nullptr ? ranking->RequestWorldRecord(slot) : kNotSent;
    }
    zk_int32 OnRequestSucceeded(NetRequestStatusSlot* slot) override {
        PowerStoneRankingService* ranking = Ranking();
        WORLD_RECORD record;
        if (ranking == nullptr || ranking->FetchWorldRecord(slot, &record.first, &record.second) != 0) return 1;
        if (m_out != nullptr) *m_out = record;
        return 0;
    }

private:
    WORLD_RECORD* m_out;
};

// Derives from the basic job and not from FeServerJob: there is no status to poll, no time limit
// and no error dialog.
class SendBoughtItemIdToServerJob : public FeBasicJob {
public:
    SendBoughtItemIdToServerJob(zk_uint16 npcMenuId, zk_uint32 first, zk_uint32 second, zk_uint32 third)
        : m_npcMenuId(npcMenuId), m_values{first, 0, second, third} {}
    void Update(zk_float32, FeJobUpdateContext&) override {
        if (HasEnded()) return;
        NetSvrManager* server = NetGetSvrManager();
        // Asked again here because the job may be stepped long after the factory made it. Without
        // a server or its request interface nothing is reported, and the job still finishes with
        // 2, so it cannot stop a sequence.
        if (server != nullptr && server->HasRequestInterface())
            server->ReportBoughtItem(m_npcMenuId, m_values[0], m_values[1], m_values[2], m_values[3]);
        SetResult(kFinished);
    }

private:
    zk_uint16 m_npcMenuId;
    zk_uint32 m_values[4];
};

// The window is asked for when the job is built, not when the dialog opens. An empty job, as when
// the heap gives nothing, comes back as an empty pointer.
ZKUT::ZKReferencePointer<FeJob> Wrap(const FeServerJobFactory& factory, const ZKUT::ZKReferencePointer<FeServerJob>& job) {
    return MakeServerShowDialogOnFailJob(factory.GetJobMenuWindow(), job);
}

// Shared by all filter jobs and read at the start of each step, so a change also reaches a job
// that is halfway through its list.
ValidateStringJob::NameFilter g_filter = nullptr;
bool g_missingListReported = false;

// The word filter of the game: names pass unfiltered while there is no word list, which is
// reported once.
void FilterWithWordList(std::u16string& out, const std::u16string& text) {
    // Runs for each name, hence the flag: without it a page of 100 names would log 100 warnings.
    WordCheckerHolder* holder = WordCheckerHolder::Get();
    if ((holder == nullptr || holder->GetChecker() == nullptr) && !g_missingListReported) {
        g_missingListReported = true;
        ZKLG::LogWarn(g_log, u"No word list: ranking names are shown unfiltered");
    }
    FilterText(out, text);
}


}  // namespace FeServerJobFactoryDetail

// ---- FeServerJobFactory

ZKUT::ZKReferencePointer<FeJob> FeServerJobFactory::GetPowerStoneBasicInfo(RANKING_BASIC_ST* out) const {
    using namespace FeServerJobFactoryDetail;
    return Wrap(*this, FeNewDynamic<GetRankBasicInfoJob>(out));
}

ZKUT::ZKReferencePointer<FeJob> FeServerJobFactory::GetPowerStoneMyRanking(RANKING_DATA_ST* out) const {
    using namespace FeServerJobFactoryDetail;
    return Wrap(*this, FeNewDynamic<GetMyRankJob>(out));
}

ZKUT::ZKReferencePointer<FeJob> FeServerJobFactory::GetPowerStoneRanking(zk_uint32 first, zk_uint32 second,
                                                                         RankingDataList* list) const {
    using namespace FeServerJobFactoryDetail;
    // The order matters: the filter job reads the list's size when it is stepped, after the page
    // has been filled. If the request fails, the sequence ends with 3 and the filter never runs.
    return FeJobSequence::Sequence(Wrap(*this, FeNewDynamic<GetRankingJob>(first, second, list)), _ValidateString(list));
}

ZKUT::ZKReferencePointer<FeJob> FeServerJobFactory::GetPowerStoneRankingDetail(zk_int32 idFirst, zk_int32 idSecond,
                                                                               NetSvrPlayerAppData* out) const {
    using namespace FeServerJobFactoryDetail;
    return Wrap(*this, FeNewDynamic<GetRankDetailJob>(idFirst, idSecond, out));
}

ZKUT::ZKReferencePointer<FeJob> FeServerJobFactory::GetWorldRecord(WORLD_RECORD* out) const {
    using namespace FeServerJobFactoryDetail;
    return Wrap(*this, FeNewDynamic<GetWorldRecordJob>(out));
}

ZKUT::ZKReferencePointer<FeJob> FeServerJobFactory::SendBoughtItemIdToServer(zk_uint16 npcMenuId, zk_uint32 first,
                                                                             zk_uint32 second, zk_uint32 third) const {
    NetSvrManager* server = NetGetSvrManager();
    // The service state is tested when the job is made. A sequence ignores the empty pointer, so
    // callers can add the result unchecked.
    if (server == nullptr || server->GetOnlineServiceState() != 1) return ZKUT::ZKReferencePointer<FeJob>();
    return FeNewDynamic<FeServerJobFactoryDetail::SendBoughtItemIdToServerJob>(npcMenuId, first, second, third);
}

ZKUT::ZKReferencePointer<FeJob> FeServerJobFactory::_ValidateString(RankingDataList* list) const {
    return FeNewDynamic<ValidateStringJob>(list);
}

// ---- ValidateStringJob

void ValidateStringJob::SetNameFilter(NameFilter filter) { FeServerJobFactoryDetail::g_filter = filter; }

void ValidateStringJob::ResetMissingWordListReport() { FeServerJobFactoryDetail::g_missingListReported = false; }

bool ValidateStringJob::WasMissingWordListReported() { return FeServerJobFactoryDetail::g_missingListReported; }

void ValidateStringJob::Update(zk_float32, FeJobUpdateContext&) {
    using namespace FeServerJobFactoryDetail;
    if (HasEnded()) return;
    // A null list counts as empty, so the job finishes in its first step.
    const zk_uint32 count = m_list != nullptr ? m_list->size() : 0;
    const NameFilter filter = g_filter != nullptr ? g_filter : &FilterWithWordList;
    // In whole ticks of the local clock, so the budget is the same every frame.
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    // A clock of 10,000,000 ticks a second gives a budget of 30,000 ticks.
    const zk_uint64 budget = static_cast<zk_uint64>(static_cast<zk_float64>(clock.GetFrequency()) * kBudgetSeconds);
    const zk_uint64 start = clock.GetCounter();
    std::u16string name;
    std::u16string filtered;
    // The time is checked before a name, not during it, so a slow filter call can overrun the
    // budget by that one name. m_next keeps the place for the next frame.
    while (m_next < count && clock.GetCounter() - start < budget) {
        NetSvrPlayerAppData& record = (*m_list)[m_next].appData;
        // The stored name ends in memory even when the server filled all 32 units.
        name.assign(record.characterName);
        filter(filtered, name);
        // The filter may return a longer text than it was given; the excess is cut so that the
        // copy stays within the name field.
        const zk_size_t units = filtered.size() < NetSvrPlayerAppData::kNameUnits ? filtered.size()
                                                                                   : NetSvrPlayerAppData::kNameUnits;
        // The bound is inclusive to reach the terminator behind the last name unit. Writing 0 over
        // the whole rest also removes the tail of a longer old name: a filtered text of 2 units
        // sets indices 2 to 32 to 0.
        for (zk_size_t i = 0; i <= NetSvrPlayerAppData::kNameUnits; ++i)
            record.characterName[i] = i < units ? filtered[i] : 0;
        ++m_next;
    }
    if (m_next >= count) SetResult(kFinished);
}

// ---- The local record and the overlay

NetSvrPlayerAppData MakeLocalAppData() {
    NetSvrPlayerAppData record;
    ZKTX::ZKWString platformId;
    if (SaveLoadSystem::FormatPlatformUserTag(platformId)) {
        // Neither copy loop writes a terminator; the end of a short text is whatever the new
        // record holds behind it.
        for (zk_uint32 i = 0; i < NetSvrPlayerAppData::kPlatformIdUnits && i < platformId.size(); ++i)
            record.platformUserId[i] = platformId[i];
    }
    // Each link from the world to the name may be missing, for instance before a game is loaded;
    // the name is then left as the new record has it.
    GameWorld* world = GetGameWorld();
    GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    const PlayerStatusRecord* status = data != nullptr ? data->GetPlayerStatus() : nullptr;
    const zk_wchar* name = status != nullptr ? status->GetName() : nullptr;
    for (zk_uint32 i = 0; name != nullptr && i < NetSvrPlayerAppData::kNameUnits && name[i] != 0; ++i)
        record.characterName[i] = name[i];
    return record;
}

bool OpenPlayerOverlay(const NetSvrPlayerAppData& record) {
    zk_uint64 id = 0;
    if (!ParsePlatformUserId(record.platformUserId, NetSvrPlayerAppData::kPlatformIdUnits, &id)) return false;
    ISteamFriends* friends = SteamFriends();
    // SteamFriends() gives null when the Steam client interface is not initialised.
    if (friends == nullptr) return false;
    friends->ActivateGameOverlayToUser("steamid", CSteamID(id));
    // True means that the overlay was asked for, not that it appeared: the Steam call returns
    // nothing.
    return true;
}
