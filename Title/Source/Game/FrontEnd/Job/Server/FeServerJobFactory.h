// The menus' server requests as jobs: the power-stone ranking (total, own entry, a page of up to
// 100 entries, a player's detail), the world record and the report of a bought item. Each request
// job is wrapped with its error dialog on the window the factory's owner names. The page query
// also runs the received names through the word filter, a few milliseconds a frame.
//
// Also: the ranking records, the local player's application data record and the platform overlay
// opened on a ranked player.
//
// Contract: main thread only; jobs are made on the front end's dynamic heap (none without it) and
// write into the records they are given, which must outlive them. Replies are bounded: names at 32
// units, pages at 100 entries (the rest of a longer reply is dropped).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"

namespace FrontendEx {
class FexMenuWindow;
}

// A ranking entry: five values copied in order from the server's entry (the first two a player
// character id, the fourth the rank, 0 unranked, the fifth the score), then the player's
// application data.
struct RANKING_DATA_ST {
    zk_int32 values[5] = {0, 0, 0, 0, 0};
    zk_uint32 unused = 0;
    NetSvrPlayerAppData appData;
};

// The ranking's basic information: the number of ranked entries.
struct RANKING_BASIC_ST {
    zk_int32 total = 0;
};

// The world record: two values.
struct WORLD_RECORD {
    zk_int32 first = 0;
    zk_int32 second = 0;
};

inline constexpr zk_uint32 kRankingPageCapacity = 100;
typedef ZKUT::ZKFixedVector<RANKING_DATA_ST, kRankingPageCapacity> RankingDataList;

class FeServerJobFactory {
public:
    virtual ~FeServerJobFactory() = default;
    // The menu window the error dialogs open on.
    virtual FrontendEx::FexMenuWindow* GetJobMenuWindow() const = 0;

    ZKUT::ZKReferencePointer<FeJob> GetPowerStoneBasicInfo(RANKING_BASIC_ST* out) const;
    ZKUT::ZKReferencePointer<FeJob> GetPowerStoneMyRanking(RANKING_DATA_ST* out) const;
    // The page request (emptying the list first), then the word filter over its names.
    ZKUT::ZKReferencePointer<FeJob> GetPowerStoneRanking(zk_uint32 first, zk_uint32 second, RankingDataList* list) const;
    ZKUT::ZKReferencePointer<FeJob> GetPowerStoneRankingDetail(zk_int32 idFirst, zk_int32 idSecond,
                                                               NetSvrPlayerAppData* out) const;
    ZKUT::ZKReferencePointer<FeJob> GetWorldRecord(WORLD_RECORD* out) const;
    // The report, sent once and never waited for; empty unless the online service is ready
    // (state 1).
    ZKUT::ZKReferencePointer<FeJob> SendBoughtItemIdToServer(zk_uint16 npcMenuId, zk_uint32 first, zk_uint32 second,
                                                             zk_uint32 third) const;
    // The word filter over the list's names, at most about 3 ms a frame.
    ZKUT::ZKReferencePointer<FeJob> _ValidateString(RankingDataList* list) const;
};

// Filters the character names of a list in place through the word filter, from the next index on,
// while less than the budget of the local clock has passed in the step; finishes with 2 once every
// name is done (in the step after the last at the latest).
class ValidateStringJob : public FeBasicJob {
public:
    static constexpr zk_float64 kBudgetSeconds = 0.003;
    // A filter of one name (out receives text, masked or unchanged).
    typedef void (*NameFilter)(std::u16string& out, const std::u16string& text);

    explicit ValidateStringJob(RankingDataList* list) : m_list(list) {}
    // The filter every job uses; null: the game's word filter (FilterText), which reports once
    // when there is no word list and then shows the names unfiltered.
    static void SetNameFilter(NameFilter filter);
    static bool WasMissingWordListReported();
    static void ResetMissingWordListReport();
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;
    zk_uint32 GetNextIndex() const { return m_next; }

private:
    RankingDataList* m_list;
    zk_uint32 m_next = 0;
};

// The local player's record: version 101, both values 0, the platform user id text and the
// character name from the game data (empty without it).
NetSvrPlayerAppData MakeLocalAppData();
// Opens the platform overlay ("steamid") on the record's player; false (nothing opened) unless
// its platform id is exactly 16 hexadecimal digits and the platform client exists.
bool OpenPlayerOverlay(const NetSvrPlayerAppData& record);
