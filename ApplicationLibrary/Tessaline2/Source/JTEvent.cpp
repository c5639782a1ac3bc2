/*
 * Builds, copies and names the events that pass from the library to the application. The other
 * constructors delegate to the one that takes just a kind, which gives the fields neutral start
 * values, and then set what their form carries. The event queue and the delivery work on copies,
 * so lists are rebuilt on the library allocator, and the ranking results, held by raw pointer, are
 * cloned and later deleted there too. The name table is generated from the list in the header, so
 * numbers and names cannot drift apart.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRankingData.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace JTEventDetail {

struct NamedEvent {
    zk_int32 number;
    const zk_wchar* name;
};

// Each line of the list becomes a number and a wide literal: X(7, EVENT_CREATE_SESSION) turns into
// {7, u"EVENT_CREATE_SESSION"}.
constexpr NamedEvent kEventNames[] = {
#define ZKJT_EVENT_NAME(number, name) {number, u## #name},
    ZKJT_EVENT_LIST(ZKJT_EVENT_NAME)
#undef ZKJT_EVENT_NAME
};

// Copies the list with its capacity reserved first; when the reservation fails the target stays
// empty and the failure is logged.
template <class T>
void CopyList(ZKJTD::LibraryVector<T>& target, const ZKJTD::LibraryVector<T>& source, zk_int32 line) {
    // Clearing first means that an empty source empties the target too. It also means that source
    // and target must not be the same list.
    target.clear();
    if (source.empty()) return;
    const bool copied = ZKKR::TransactionPoint([&] {
        target.reserve(source.size());
        target.assign(source.begin(), source.end());
    });
    if (!copied) {
        target.clear();
        ZKJTD::LogOutOfMemory(__FILE__, line);
    }
}

// A copy of the collection on the library allocator; null (with an error line) when it cannot be made.
ZKJTD::RankingScoreInputCollection* CopyResults(const ZKJTD::RankingScoreInputCollection* source) {
    if (source == nullptr) return nullptr;
    ZKJTD::RankingScoreInputCollection* copy =
        new (ZKJTD::GetLibraryAllocator()) ZKJTD::RankingScoreInputCollection(*source);
    if (copy == nullptr) ZKJTD::LogOutOfMemory(__FILE__, __LINE__);
    return copy;
}

// The allocator is looked up at delete time, so it must still be the one CopyResults used.
// LibrarySettings switches allocators only while the library is stopped.
void DeleteResults(ZKJTD::RankingScoreInputCollection*& results) {
    ZKKR::DeleteObject(results, ZKJTD::GetLibraryAllocator());
    results = nullptr;
}

}  // namespace JTEventDetail

// succeeded starts as true, so a form without a result flag, such as the server list one, reports
// success. rankingResults must start as null because assignment and the destructor hand it to
// DeleteResults.
JTEvent::JTEvent(zk_int32 eventKind)
    : kind(eventKind),
      succeeded(true),
      value(0),
      value64(0),
      sessionId(0),
      serverInfos(ZKJTD::GetLibraryAllocator()),
      worldInfos(ZKJTD::GetLibraryAllocator()),
      rankingResults(nullptr),
      context(0),
      players(ZKJTD::GetLibraryAllocator()),
      searchResults(ZKJTD::GetLibraryAllocator()),
      wordRecords(ZKJTD::GetLibraryAllocator()),
      lobbyMembers(ZKJTD::GetLibraryAllocator()) {}

JTEvent::JTEvent(zk_int32 eventKind, bool eventSucceeded, zk_int32 eventContext) : JTEvent(eventKind) {
    succeeded = eventSucceeded;
    context = eventContext;
}

JTEvent::JTEvent(zk_int32 eventKind, bool eventSucceeded, zk_int32 eventValue, zk_int32 eventContext)
    : JTEvent(eventKind) {
    succeeded = eventSucceeded;
    value = eventValue;
    context = eventContext;
}

// A named function because its parameter types equal those of the constructor above. ForSession(7,
// true, 3, 0) sets sessionId to 3, while JTEvent(7, true, 3, 0) sets value to 3.
JTEvent JTEvent::ForSession(zk_int32 eventKind, bool eventSucceeded, zk_int32 eventSessionId, zk_int32 eventValue) {
    JTEvent event(eventKind);
    event.succeeded = eventSucceeded;
    event.sessionId = eventSessionId;
    event.value = eventValue;
    return event;
}

JTEvent::JTEvent(zk_int32 eventKind, zk_int32 eventSessionId, const ZKJT::JTPlayerDataHandle& eventPlayer)
    : JTEvent(eventKind) {
    sessionId = eventSessionId;
    player = eventPlayer;
}

JTEvent::JTEvent(zk_int32 eventKind, zk_int32 eventSessionId, const ZKJT::JTPlayerDataHandle& eventPlayer,
                 zk_int64 eventValue64)
    : JTEvent(eventKind, eventSessionId, eventPlayer) {
    value64 = eventValue64;
}

JTEvent::JTEvent(zk_int32 eventKind, const ZKJTD::LockedWords<2>& target, zk_int32 eventValue, zk_int32 eventContext)
    : JTEvent(eventKind) {
    qosTarget = target;
    value = eventValue;
    context = eventContext;
}

JTEvent::JTEvent(zk_int32 eventKind, const ZKJTD::LibraryVector<ZKJT::JTServerInfo>& servers, zk_int32 eventContext)
    : JTEvent(eventKind) {
    JTEventDetail::CopyList(serverInfos, servers, __LINE__);
    context = eventContext;
}

JTEvent::JTEvent(zk_int32 eventKind, const ZKJTD::LibraryVector<JTWorldInfo>& worlds, zk_int32 eventContext)
    : JTEvent(eventKind) {
    JTEventDetail::CopyList(worldInfos, worlds, __LINE__);
    context = eventContext;
}

JTEvent::JTEvent(zk_int32 eventKind, const ZKJTD::RankingScoreInputCollection& results) : JTEvent(eventKind) {
    rankingResults = JTEventDetail::CopyResults(&results);
}

// Delegating first gives the lists their allocator and rankingResults its null, which the
// assignment relies on.
JTEvent::JTEvent(const JTEvent& other) : JTEvent(other.kind) { *this = other; }

JTEvent& JTEvent::operator=(const JTEvent& other) {
    // Without this test a self-assignment would clear its own lists and delete its results before
    // copying them.
    if (this == &other) return *this;
    kind = other.kind;
    succeeded = other.succeeded;
    value = other.value;
    value64 = other.value64;
    sessionId = other.sessionId;
    player = other.player;
    JTEventDetail::CopyList(serverInfos, other.serverInfos, __LINE__);
    JTEventDetail::CopyList(worldInfos, other.worldInfos, __LINE__);
    // The old collection is freed before its pointer is overwritten. If the new copy fails, the
    // field ends as null and the remaining fields are still assigned.
    JTEventDetail::DeleteResults(rankingResults);
    rankingResults = JTEventDetail::CopyResults(other.rankingResults);
    qosTarget = other.qosTarget;
    context = other.context;
    JTEventDetail::CopyList(players, other.players, __LINE__);
    JTEventDetail::CopyList(searchResults, other.searchResults, __LINE__);
    JTEventDetail::CopyList(wordRecords, other.wordRecords, __LINE__);
    JTEventDetail::CopyList(lobbyMembers, other.lobbyMembers, __LINE__);
    return *this;
}

JTEvent::~JTEvent() { JTEventDetail::DeleteResults(rankingResults); }

namespace ZKJTD {

// Searches by number instead of indexing, so the order of the list does not matter: 7 gives
// EVENT_CREATE_SESSION, 56 gives the fallback. The text is static and must not be freed.
const zk_wchar* GetEventName(zk_int32 kind) {
    for (const JTEventDetail::NamedEvent& entry : JTEventDetail::kEventNames)
        if (entry.number == kind) return entry.name;
    return u"Unknown";
}

}  // namespace ZKJTD
