// The ranking server's replies from any bytes (their layout: EncodeRankingReply of
// Fixtures/PlayerInfoRecordWriter.h) through the server jobs that take them over: a page never
// holds more than 100 entries, every name and platform id ends within its field, and every job ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/ScriptedRankingService.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJobFactory.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace RankingRepliesFuzzDetail {

// Answers with no menu window, so the jobs this factory builds run here with nothing on screen
// behind them.
class NoWindowFactory : public FeServerJobFactory {
public:
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return nullptr; }
};

// A cursor over the input. At the end Byte returns false and leaves its output untouched, so a
// caller that ignores the result keeps the 0 it initialised.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool Byte(std::uint8_t* out) {
        if (at >= size) return false;
        *out = data[at++];
        return true;
    }
    // Copies what is unread without moving the cursor; at never passes size, so the range is at
    // worst empty.
    std::vector<zk_uint8> Rest() { return std::vector<zk_uint8>(data + at, data + size); }
};

// Tests the slot just past the field's last usable unit, so even a name that fills its field must
// be followed by a zero.
bool Ends(const NetSvrPlayerAppData& record) {
    return record.characterName[NetSvrPlayerAppData::kNameUnits] == 0 &&
           record.platformUserId[NetSvrPlayerAppData::kPlatformIdUnits] == 0;
}

// The first update gives the job its chance to place a request, which is then completed once. A
// job still unfinished after 200 further updates counts as hung and aborts the run.
void Run(const ZKUT::ZKReferencePointer<FeJob>& job, ZKTest::ScriptedRankingService& ranking) {
    if (!job) std::abort();
    FeJobUpdateContext context;
    job->Update(1.0f / 30.0f, context);
    if (ranking.Last() != nullptr) ranking.Last()->Complete(0, 0);
    for (int frame = 0; frame < 200 && !IsJobFinished(job->GetResult()); ++frame) job->Update(1.0f / 30.0f, context);
    if (!IsJobFinished(job->GetResult())) std::abort();
}

}  // namespace RankingRepliesFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace RankingRepliesFuzzDetail;
    Reader in{data, size};
    std::uint8_t kind = 0;
    if (!in.Byte(&kind)) return 0;
    ZKTest::ScriptedRankingService ranking;
    if (kind <= 1) {
        std::uint8_t count = 0;
        in.Byte(&count);
        // The count goes up to 255, beyond the page capacity checked below. The loop runs on past
        // the end of the input, adding entries with zero values and no data.
        for (std::uint8_t i = 0; i < count; ++i) {
            PowerStoneRankingEntry entry;
            for (zk_int32& value : entry.values) {
                zk_uint32 word = 0;
                for (int b = 0; b < 4; ++b) {
                    std::uint8_t byte = 0;
                    in.Byte(&byte);
                    // Lowest byte first: 01 02 00 00 gives 0x0201, that is 513.
                    word |= static_cast<zk_uint32>(byte) << (8 * b);
                }
                value = static_cast<zk_int32>(word);
            }
            std::uint8_t length = 0;
            in.Byte(&length);
            for (std::uint8_t k = 0; k < length; ++k) {
                std::uint8_t byte = 0;
                // Unlike the values, the data is cut short at the end of the input, not padded
                // with zeros.
                if (!in.Byte(&byte)) break;
                entry.appData.push_back(byte);
            }
            ranking.page.push_back(entry);
        }
        if (!ranking.page.empty()) ranking.myEntry = ranking.page.front();
    } else {
        ranking.detail = in.Rest();
        // The same leading bytes serve both as detail and as the basic value, since one input runs
        // just one job.
        for (std::size_t i = 0; i < 4 && i < ranking.detail.size(); ++i)
            ranking.basicValue |= static_cast<zk_int32>(ranking.detail[i]) << (8 * i);
    }

    FeJobTest::FeDynamicHeapFixture heap;
    NetSvrManager server;
    server.rankingService = &ranking;
    NetRegistryStandIn registry;
    registry.server = &server;
    // The registry points at locals of this call, so it has to be unset before they go out of
    // scope.
    SetNetManagerRegistry(&registry);
    NoWindowFactory factory;
    {
        // All the results exist whichever job runs, so the checks below also require untouched
        // records to be terminated.
        RankingDataList list;
        RANKING_DATA_ST mine;
        NetSvrPlayerAppData detail;
        WORLD_RECORD world;
        RANKING_BASIC_ST basic;
        switch (kind) {
            case 0: Run(factory.GetPowerStoneRanking(1, 100, &list), ranking); break;
            case 1: Run(factory.GetPowerStoneMyRanking(&mine), ranking); break;
            case 2: Run(factory.GetPowerStoneRankingDetail(1, 2, &detail), ranking); break;
            case 3: Run(factory.GetWorldRecord(&world), ranking); break;
            // Kinds 4 to 255 all land here.
            default: Run(factory.GetPowerStoneBasicInfo(&basic), ranking); break;
        }
        if (list.size() > kRankingPageCapacity) std::abort();
        for (const RANKING_DATA_ST& entry : list) {
            if (!Ends(entry.appData)) std::abort();
        }
        if (!Ends(mine.appData) || !Ends(detail)) std::abort();
    }
    SetNetManagerRegistry(nullptr);
    return 0;
}
