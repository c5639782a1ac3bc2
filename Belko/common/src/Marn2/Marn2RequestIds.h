// The request ids of the online features, written once: each with the way its answer is read.
// Polling requests go with SendRequest (the caller reads the answer with GetResponse); default
// requests with SendRequestNoResult (the answer is not read). Push ids are in Marn2PushIds.h.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2ClientLib {

// The way is only data in the table: the kRequest constants don't carry it, so code that needs it
// must read it from kRequestIds. The third column of the table is pasted behind RequestWay::, so
// renaming a value here means renaming it in its rows too. Polling is 0, so a zero-initialized
// entry reads as Polling.
enum class RequestWay : zk_uint8 { Polling, Default };

// Each row is X(name, id, way), and the list produces nothing until it is given a three-argument
// macro as X; the two expansions below turn it into constants and a lookup table, so a new request
// needs one new row and both follow. A repeated name fails to compile as a redefinition, but a
// repeated id compiles silently. Rows ascend by id with gaps; 923 to 925, for example, are push
// ids of the sign client. Every row but the last must end in its backslash, and a line comment
// inside the list would swallow the rows after it.
#define MARN2_REQUEST_IDS(X)                                                                        \
    X(SendMessageToPlayers, 800, Default)                                                           \
    X(ServerPing, 909, Polling)                                                                     \
    X(MeasureUploadBandwidth, 910, Polling)                                                         \
    X(MeasureDownloadBandwidth, 911, Polling)                                                       \
    X(CreateBloodstain, 913, Default)                                                               \
    X(GetBloodstainList, 914, Polling)                                                              \
    X(GetDeadingGhost, 915, Polling)                                                                \
    X(CreateSign, 916, Polling)                                                                     \
    X(UpdateSign, 917, Polling)                                                                     \
    X(RemoveSign, 918, Polling)                                                                     \
    X(GetSignList, 919, Polling)                                                                    \
    X(SummonSign, 920, Polling)                                                                     \
    X(RejectSign, 922, Polling)                                                                     \
    X(CreateMirrorKnightSign, 926, Polling)                                                         \
    X(UpdateMirrorKnightSign, 927, Polling)                                                         \
    X(RemoveMirrorKnightSign, 928, Polling)                                                         \
    X(GetMirrorKnightSignList, 929, Polling)                                                        \
    X(SummonMirrorKnightSign, 930, Polling)                                                         \
    X(RejectMirrorKnightSign, 932, Polling)                                                         \
    X(UpdatePlayerCharacter, 936, Default)                                                          \
    X(GetPlayerCharacter, 937, Polling)                                                             \
    X(CreateBloodMessage, 939, Polling)                                                             \
    X(RemoveBloodMessage, 940, Polling)                                                             \
    X(ReentryBloodMessage, 941, Polling)                                                            \
    X(GetBloodMessageList, 942, Polling)                                                            \
    X(EvaluateBloodMessage, 943, Polling)                                                           \
    X(GetBloodMessageEvaluation, 944, Polling)                                                      \
    X(CreateGhostData, 945, Polling)                                                                \
    X(GetGhostDataList, 946, Polling)                                                               \
    X(GetLoginPlayerCharacter, 947, Polling)                                                        \
    X(GetPlayerCharacterList, 949, Polling)                                                         \
    X(UpdateLoginPlayerCharacter, 950, Polling)                                                     \
    X(BenchmarkThroughput, 951, Polling)                                                            \
    X(UpdatePlayerStatus, 952, Default)                                                             \
    X(GetBreakInTargetList, 978, Polling)                                                           \
    X(BreakInTarget, 979, Polling)                                                                  \
    X(RejectBreakInTarget, 980, Polling)                                                            \
    X(GetVisitorList, 981, Polling)                                                                 \
    X(Visit, 982, Polling)                                                                          \
    X(RejectVisit, 983, Polling)                                                                    \
    X(NotifyMirrorKnight, 984, Default)                                                             \
    X(RegisterQuickMatch, 985, Polling)                                                             \
    X(UnregisterQuickMatch, 986, Polling)                                                           \
    X(UpdateQuickMatch, 987, Polling)                                                               \
    X(SearchQuickMatch, 988, Polling)                                                               \
    X(JoinQuickMatch, 989, Polling)                                                                 \
    X(RejectQuickMatch, 990, Polling)                                                               \
    X(NotifyJoinGuestPlayer, 1000, Default)                                                         \
    X(NotifyLeaveGuestPlayer, 1001, Default)                                                        \
    X(NotifyJoinSession, 1002, Default)                                                             \
    X(NotifyLeaveSession, 1003, Default)                                                            \
    X(GetAnnounceMessageList, 1004, Polling)                                                        \
    X(NotifyKillPlayer, 1005, Default)                                                              \
    X(NotifyRingBell, 1006, Default)                                                                \
    X(GetTotalDeathCount, 1008, Polling)                                                            \
    X(NotifyDeath, 1009, Default)                                                                   \
    X(NotifyOfflineDeathCount, 1010, Default)                                                       \
    X(RegisterPowerStoneData, 1011, Polling)                                                        \
    X(GetPowerStoneRanking, 1012, Polling)                                                          \
    X(GetPowerStoneMyRanking, 1013, Polling)                                                        \
    X(NotifyKillEnemy, 1014, Default)                                                               \
    X(NotifyBuyItem, 1015, Default)                                                                 \
    X(GetPowerStoneRankingRecordCount, 1016, Polling)                                               \
    X(NotifyDisconnectSession, 1017, Default)

// kRequest<Name>: the id of request message Request<Name> (ServerPing for 909).
#define MARN2_REQUEST_ID_CONSTANT(name, id, way) constexpr zk_uint32 kRequest##name = id;
// The row X(CreateSign, 916, Polling) becomes constexpr zk_uint32 kRequestCreateSign = 916; with
// the way dropped. The semicolon comes from the macro, so none follows here. Namespace-scope
// constexpr constants have internal linkage, so several source files can include this header
// without clashing at link time.
MARN2_REQUEST_IDS(MARN2_REQUEST_ID_CONSTANT)
#undef MARN2_REQUEST_ID_CONSTANT

struct RequestIdEntry {
    // The same number as the matching kRequest constant. It must stay the first member, because
    // the table's rows are brace-initialized by position as id, then way.
    zk_uint32 id;
    // Taken from the row's third column. Finding the way of an id takes a search through
    // kRequestIds: the ids have gaps and don't start at 0, so an id can't serve as an index.
    RequestWay way;
};

// The row X(CreateSign, 916, Polling) becomes {916, RequestWay::Polling}, here. The name is
// dropped, so an entry can't be traced back to its request's name at run time. The trailing comma
// separates the entries, and C++ allows it after the last one.
#define MARN2_REQUEST_ID_ENTRY(name, id, way) {id, RequestWay::way},
// The array's length is deduced from the rows, so there is no count to keep in step; walk it with
// a range-based for. Entries keep the order of the list: 800 is element 0, 909 is element 1.
// Nothing here checks that the ids are unique or ascending. Being constexpr, the table can also be
// read at compile time.
constexpr RequestIdEntry kRequestIds[] = {MARN2_REQUEST_IDS(MARN2_REQUEST_ID_ENTRY)};
#undef MARN2_REQUEST_ID_ENTRY

}  // namespace Marn2ClientLib
