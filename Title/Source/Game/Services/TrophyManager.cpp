/*
 * Drives trophies as Steam achievements and keeps a small placeholder for rich presence. Starting
 * a TrophyManager creates an implementation, whose entry table is handed to a
 * TrophySteamAchievements that registers callbacks and asks Steam for the user's stats. The answer
 * arrives later and fills the table in place; until then every unlock is refused. An unlock is
 * stored with Steam, and a successful store requests the stats again, which is how completing the
 * other entries leads to entry 0. The table lives inside the implementation, so the statistics
 * side has to go first.
 */
#include "Title/Source/Game/Services/TrophyManager.h"

#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace TrophyManagerDetail {
// Built-in English texts shown until the platform sends its own.
constexpr const char* kDefaultNames[AppTrophyManagerImp_win::kEntryCount] = {
    "Keeper of Every Vault", "First Steps",      "Ember Kindled",     "Old Road",         "Bell Ringer",
    "Ashen Gate",            "Lantern Bearer",   "Deep Well",         "Iron Oath",        "Grey Tower",
    "Salt Marsh",            "Hollow Crown",     "Silent Choir",      "Broken Wheel",     "Sunken Hall",
    "Thorn Garden",          "Pale Rider",       "Cinder Path",       "Frozen Stair",     "Veiled Court",
    "Last Ferry",            "Stone Warden",     "Bright Blade",      "Long Night",       "Whispering Wood",
    "Crow's Rest",           "Shattered Bridge", "Red Harbour",       "Forgotten Shrine", "Bone Market",
    "Storm Keep",            "Quiet Lake",       "Ivory Spire",       "Black Anvil",      "Wanderer",
    "Collector",             "Smith's Friend",   "Vault Walker",
};

// Cuts text that does not fit and always terminates it, so a 128-byte name keeps at most 127
// bytes. A null text becomes an empty one.
void CopyText(char* target, zk_size_t size, const char* text) { std::snprintf(target, size, "%s", text ? text : ""); }
}  // namespace TrophyManagerDetail

// ---- TrophySteamAchievements ----

TrophySteamAchievements::TrophySteamAchievements(AchievementEntry* table, zk_int32 count)
    : m_gameId(0), m_table(table), m_count(count), m_statsReceived(false), m_allAchievementsIssued(false),
      m_lastFailure{} {
    // The callbacks keep this object's address, so it must stay where it is while they are
    // registered.
    m_statsReceivedCallback.Register(this, &TrophySteamAchievements::OnUserStatsReceived);
    m_statsStoredCallback.Register(this, &TrophySteamAchievements::OnUserStatsStored);
    m_achievementStoredCallback.Register(this, &TrophySteamAchievements::OnAchievementStored);
    // Without the utilities interface the id stays 0, and the handlers then ignore results that
    // carry another game id.
    if (ISteamUtils* utils = SteamUtils()) m_gameId = utils->GetAppID();
    RequestStats();
}

// Sends nothing while the user is logged off. The result comes back through OnUserStatsReceived,
// not from this call.
void TrophySteamAchievements::RequestStats() {
    ISteamUserStats* stats = SteamUserStats();
    ISteamUser* user = SteamUser();
    if (stats != nullptr && user != nullptr && user->BLoggedOn()) stats->RequestCurrentStats();
}

// Answers an empty string rather than null for a number outside the table or an entry without a
// name.
const char* TrophySteamAchievements::NameOf(zk_int32 number) const {
    return number >= 0 && number < m_count && m_table[number].apiName != nullptr ? m_table[number].apiName : "";
}

void TrophySteamAchievements::OnUserStatsReceived(UserStatsReceived_t* received) {
    if (received == nullptr || received->m_nGameID != m_gameId) return;
    // 1 is Steam's k_EResultOK. A failure leaves the table and m_statsReceived as they were, so an
    // earlier success still allows unlocking.
    if (received->m_eResult != 1) {
        std::snprintf(m_lastFailure, sizeof(m_lastFailure), "RequestStats - failed, %d", received->m_eResult);
        ZKKR::Trace("%s\n", m_lastFailure);
        return;
    }
    m_statsReceived = true;
    ISteamUserStats* stats = SteamUserStats();
    if (stats == nullptr) return;
    zk_int32 achievedAfterFirst = 0;
    for (zk_int32 i = 0; i < m_count; ++i) {
        AchievementEntry& entry = m_table[i];
        bool achieved = false;
        // An entry that cannot be read keeps its present texts and is not counted, so entry 0 is
        // not issued in that round.
        if (!stats->GetAchievement(entry.apiName, &achieved)) continue;
        entry.achieved = achieved;
        TrophyManagerDetail::CopyText(entry.displayName, sizeof(entry.displayName),
                                      stats->GetAchievementDisplayAttribute(entry.apiName, "name"));
        TrophyManagerDetail::CopyText(entry.description, sizeof(entry.description),
                                      stats->GetAchievementDisplayAttribute(entry.apiName, "desc"));
        // Entry 0 is left out of the count because it is the reward for the others.
        if (achieved && i > 0) ++achievedAfterFirst;
    }
    // With 38 entries the count must reach 37. The flag breaks a cycle: unlocking entry 0 stores
    // the stats, the store requests them again, and this handler then finds the same full count.
    if (m_count > 1 && achievedAfterFirst == m_count - 1 && !m_allAchievementsIssued) {
        Unlock(0);
        // Set after the call because Unlock clears the flag; the other way round, the cycle would
        // not end.
        m_allAchievementsIssued = true;
    }
}

void TrophySteamAchievements::OnUserStatsStored(UserStatsStored_t* stored) {
    if (stored == nullptr || stored->m_nGameID != m_gameId) return;
    if (stored->m_eResult != 1) {
        std::snprintf(m_lastFailure, sizeof(m_lastFailure), "StatsStored - failed, %d", stored->m_eResult);
        ZKKR::Trace("%s\n", m_lastFailure);
        return;
    }
    // Fresh stats run the all-achievements check again.
    RequestStats();
}

bool TrophySteamAchievements::Unlock(zk_int32 number) {
    const char* name = NameOf(number);
    ISteamUserStats* stats = SteamUserStats();
    if (!m_statsReceived || stats == nullptr) return false;
    // A new unlock may complete the set, so the next stats may issue entry 0 again.
    m_allAchievementsIssued = false;
    stats->SetAchievement(name);
    // True means only that the store was accepted for sending; its outcome arrives in
    // OnUserStatsStored.
    return stats->StoreStats();
}

// ---- implementations ----

TrophyManagerImp_win::~TrophyManagerImp_win() { Stop(); }

bool TrophyManagerImp_win::Start() {
    // A restart drops the old statistics side first, so two of them are not registered over one
    // table.
    Stop();
    zk_int32 count = 0;
    // A virtual call, so Start must run on the finished object and not from a base constructor.
    // The base table is empty and makes Start fail.
    m_table = GetTable(&count);
    if (count <= 0 || m_table == nullptr) return false;
    m_steam = new (m_allocator) TrophySteamAchievements(m_table, count);
    return m_steam != nullptr;
}

void TrophyManagerImp_win::Stop() {
    if (m_steam != nullptr) ZKKR::DeleteObject(m_steam, m_allocator);
    m_steam = nullptr;
}

bool TrophyManagerImp_win::Unlock(zk_int32 number) { return m_steam != nullptr && m_steam->Unlock(number); }

AppTrophyManagerImp_win::AppTrophyManagerImp_win(ZKKR::ZKAllocator* allocator) : TrophyManagerImp_win(allocator) {
    // Static because the entries keep only pointers to these names.
    static const char* const kApiNames[kEntryCount] = {
        "ACHIEVEMENT_00", "ACHIEVEMENT_01", "ACHIEVEMENT_02", "ACHIEVEMENT_03", "ACHIEVEMENT_04", "ACHIEVEMENT_05",
        "ACHIEVEMENT_06", "ACHIEVEMENT_07", "ACHIEVEMENT_08", "ACHIEVEMENT_09", "ACHIEVEMENT_10", "ACHIEVEMENT_11",
        "ACHIEVEMENT_12", "ACHIEVEMENT_13", "ACHIEVEMENT_14", "ACHIEVEMENT_15", "ACHIEVEMENT_16", "ACHIEVEMENT_17",
        "ACHIEVEMENT_18", "ACHIEVEMENT_19", "ACHIEVEMENT_20", "ACHIEVEMENT_21", "ACHIEVEMENT_22", "ACHIEVEMENT_23",
        "ACHIEVEMENT_24", "ACHIEVEMENT_25", "ACHIEVEMENT_26", "ACHIEVEMENT_27", "ACHIEVEMENT_28", "ACHIEVEMENT_29",
        "ACHIEVEMENT_30", "ACHIEVEMENT_31", "ACHIEVEMENT_32", "ACHIEVEMENT_33", "ACHIEVEMENT_34", "ACHIEVEMENT_35",
        "ACHIEVEMENT_36", "ACHIEVEMENT_37",
    };
    for (zk_int32 i = 0; i < kEntryCount; ++i) {
        AchievementEntry& entry = m_entries[i];
        entry.trophyNumber = i;
        entry.apiName = kApiNames[i];
        TrophyManagerDetail::CopyText(entry.displayName, sizeof(entry.displayName), TrophyManagerDetail::kDefaultNames[i]);
        // Entry 1, for example, reads: Earn the trophy "First Steps".
        std::snprintf(entry.description, sizeof(entry.description), "Earn the trophy \"%s\".",
                      TrophyManagerDetail::kDefaultNames[i]);
        entry.achieved = false;
    }
    // Comes after the loop, which has given entry 0 the general wording.
    std::snprintf(m_entries[0].description, sizeof(m_entries[0].description), "Earn every other trophy.");
}

AchievementEntry* AppTrophyManagerImp_win::GetTable(zk_int32* count) {
    *count = kEntryCount;
    // The caller gets the live table, not a copy; the stats handler writes into it.
    return m_entries;
}

// Answers the platform's identifier, not the name shown to the player.
const char* AppTrophyManagerImp_win::GetName(zk_int32 index) {
    return index >= 0 && index < kEntryCount ? m_entries[index].apiName : "";
}

// ---- managers ----

TrophyManager::~TrophyManager() { Stop(); }

bool TrophyManager::Start() {
    Stop();
    m_implementation = CreateImplementation(m_allocator);
    // When the start fails the implementation stays in place until the next Stop or Start.
    return m_implementation != nullptr && m_implementation->Start();
}

void TrophyManager::Stop() {
    if (m_implementation != nullptr) {
        // Stopping before the deletion ends the statistics side while the entry table still
        // exists. The base destructor would do it only after the derived members are gone.
        m_implementation->Stop();
        ZKKR::DeleteObject(m_implementation, m_allocator);
    }
    m_implementation = nullptr;
}

TrophyManagerImp_win* AppTrophyManager::CreateImplementation(ZKKR::ZKAllocator* allocator) {
    // The same allocator must delete the object, which TrophyManager::Stop does with its own
    // m_allocator.
    return allocator == nullptr ? nullptr : new (allocator) AppTrophyManagerImp_win(allocator);
}

bool AppTrophyManager::UnlockTrophy(zk_int32 number) {
    return m_implementation != nullptr && m_implementation->Unlock(number);
}

bool PresenceManager::Start() {
    Stop();
    if (m_allocator == nullptr) return false;
    // Nothing is requested from the platform; the object's existence is what IsStarted reports.
    m_implementation = new (m_allocator) Implementation{m_allocator};
    return m_implementation != nullptr;
}

void PresenceManager::Stop() {
    if (m_implementation != nullptr) ZKKR::DeleteObject(m_implementation, m_allocator);
    m_implementation = nullptr;
}
