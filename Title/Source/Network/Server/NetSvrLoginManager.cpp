/*
 * Runs login, announcement fetching and character registration as jobs and turns their results
 * into state the game can read. The Start methods check that the activity is allowed, build a job
 * from the client or player interface and pass it to StartJob; OnJobFinished later takes the
 * result and updates the status, the stored ids and the history. Jobs are given pointers to
 * members such as m_announce, m_newCharacterId and m_evaluations, so those must stay in place
 * while a job runs. Initialize has to supply a server entry before a login can start.
 */
#include "Title/Source/Network/Server/NetSvrLoginManager.h"

#include <cstring>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RPCSystem.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrList.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace NetSvrLoginManagerDetail {

// Initialize copies host and port from here into the server entry, while StartLogin reads the key
// afresh each time. A later change of host or port therefore does not reach an entry that already
// exists.
NetSvrLoginSettings g_settings;

constexpr zk_uint8 kEntryOptions[4] = {0x00, 0x01, 0x01, 0x01};
constexpr zk_uint32 kReserved = 0;
constexpr zk_uint32 kFixed = 1;
constexpr zk_uint32 kCodeVersionRefused = 5;
constexpr zk_uint32 kCodeServiceNotRunning = 6;
// The login's code for a banned user (the remote-call system's login numbers it 9).
constexpr zk_uint32 kCodeBanned = 9;
constexpr zk_uint32 kMaxOtherSlotIds = 10;

// Wide text as 8-bit (UTF-8) text; lone surrogates become '?'.
std::string Narrow(const zk_wchar* text, zk_size_t length) {
    std::string out;
    for (zk_size_t i = 0; i < length && text[i] != 0; ++i) {
        zk_uint32 c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A pair is joined into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written below as F0 9F 98 80. The extra increment skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (zk_uint32(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = '?';
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// 8-bit text into a wide field, cut to leave its terminating zero; the rest stays zero.
void WidenInto(const std::string& text, zk_wchar* field, zk_uint32 units) {
    // No terminator is written, so the caller must have zeroed the field; one of 64 units takes at
    // most 63 bytes. Bytes are widened one by one, without UTF-8 decoding.
    for (zk_uint32 i = 0; i + 1 < units && i < text.size(); ++i) field[i] = zk_wchar(zk_uint8(text[i]));
}

// Returns units when there is no zero, so a completely full field is still read within its bounds.
zk_size_t WideLength(const zk_wchar* text, zk_size_t units) {
    zk_size_t length = 0;
    while (length < units && text[length] != 0) ++length;
    return length;
}

}  // namespace NetSvrLoginManagerDetail

void NetSvrSetLoginSettings(const NetSvrLoginSettings& settings) { NetSvrLoginManagerDetail::g_settings = settings; }

const NetSvrLoginSettings& NetSvrGetLoginSettings() { return NetSvrLoginManagerDetail::g_settings; }

NetSvrLoginManager::NetSvrLoginManager(ZKKR::ZKAllocator* allocator, NetSvrManager* owner)
    : m_allocator(allocator), m_owner(owner) {}

NetSvrLoginManager::~NetSvrLoginManager() { Finalize(); }

NetSvrClientInterface* NetSvrLoginManager::Client() const {
    return m_owner != nullptr ? m_owner->GetClientInterface() : nullptr;
}

// Fails only when a host exists but has no app resource manager. A repeated call keeps the list
// and the entry it already holds.
bool NetSvrLoginManager::Initialize() {
    using namespace NetSvrLoginManagerDetail;
    INetSvrManagerHost* host = m_owner != nullptr ? m_owner->GetHost() : nullptr;
    if (host != nullptr && !host->HasAppResourceManager()) return false;
    if (m_servers == nullptr) {
        m_servers = NetSvrList::Create(m_allocator);
        // Without the list every login is refused; the manager itself still works.
        if (m_servers == nullptr) return true;
        m_servers->AddRef();
    }
    if (m_servers->GetCount() != 0) return true;
    NetSvrServerEntry entry;
    std::memset(&entry, 0, sizeof entry);
    for (zk_uint32 i = 0; kEntryName[i] != 0 && i + 1 < NetSvrServerEntry::kNameUnits; ++i) entry.name[i] = kEntryName[i];
    const NetSvrLoginSettings& settings = NetSvrGetLoginSettings();
    WidenInto(settings.host, entry.host, NetSvrServerEntry::kHostUnits);
    // StartLogin passes this single space on as the server list text.
    entry.auxiliary[0] = u' ';
    entry.port = settings.port;
    std::memcpy(entry.options, kEntryOptions, sizeof entry.options);
    // Added even when no host is configured; StartLogin then finds host[0] zero and refuses.
    m_servers->Add(entry);
    return true;
}

// The destructor calls this too, so it has to tolerate running a second time.
void NetSvrLoginManager::Finalize() {
    CancelAllJobs();
    ZKUT::DropRef(m_servers);
}

void NetSvrLoginManager::Update(float frameSeconds) {
    // The value may end a little below zero, for example 0.01 - 0.03 = -0.02, so readers test for
    // greater than zero and not for equality.
    if (m_coolDown > 0.0f) m_coolDown -= frameSeconds;
}

// Packs the option bytes lowest first into the low half and reserved into the high half: 00 01 01
// 01 with reserved 0 gives 0x01010100.
zk_uint64 NetSvrLoginManager::ApplicationVersion(const zk_uint8 (&options)[4], zk_uint32 reserved) {
    const zk_uint32 low = zk_uint32(options[0]) | zk_uint32(options[1]) << 8 | zk_uint32(options[2]) << 16 |
                          zk_uint32(options[3]) << 24;
    return zk_uint64(low) | zk_uint64(reserved) << 32;
}

bool NetSvrLoginManager::StartLogin() {
    using namespace NetSvrLoginManagerDetail;
    INetSvrManagerHost* host = m_owner != nullptr ? m_owner->GetHost() : nullptr;
    ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    std::u16string userName;
    if (properties != nullptr) {
        const ZKTX::ZKWString value = properties->Get(u"Network.UserName", u"");
        userName.assign(value.begin(), value.end());
    }
    if (host == nullptr || !host->IsPlatformConnectionUp()) return false;
    userName = host->GetLocalUserTag();
    if (!IsActivityAllowed(kActivityLogin)) return false;
    const NetSvrLoginSettings& settings = NetSvrGetLoginSettings();
    const NetSvrServerEntry* entry = m_servers != nullptr ? m_servers->GetEntry(0) : nullptr;
    // Entry 0 exists even without configuration, so an empty host or key is what marks the game as
    // offline.
    if (entry == nullptr || entry->host[0] == 0 || settings.publicKeyPem.empty()) {
        ZKKR::TraceWithCategory("Online", "no game server is configured (Network.LoginServerHost and the server's key); "
                                          "the game stays offline");
        return false;
    }

    const std::string narrowName = Narrow(userName.data(), userName.size());
    std::memset(m_userName, 0, sizeof m_userName);
    // The limit counts UTF-8 bytes, not characters, and a longer name is cut without a terminating
    // zero. The full name still goes into config.userId.
    std::memcpy(m_userName, narrowName.data(), narrowName.size() < 16 ? narrowName.size() : 16);
    // Stored before the job is built, so the reason changes even when a step below fails and
    // returns false.
    host->StoreDisconnectReason(NetSvrManager::kReasonRequested);

    Marn2Sv::LoginParameters config;
    config.loginServerHost = Narrow(entry->host, WideLength(entry->host, NetSvrServerEntry::kHostUnits));
    config.loginServerPort = zk_uint16(entry->port);
    config.publicKeyPem = settings.publicKeyPem;
    config.userId = narrowName;
    config.serverListText = Narrow(entry->auxiliary, WideLength(entry->auxiliary, NetSvrServerEntry::kAuxiliaryUnits));
    config.applicationVersion = ApplicationVersion(entry->options, kReserved);
    config.waitLoginValues[0] = zk_uint32(NetSvrQuery::Region());
    config.waitLoginValues[1] = zk_uint32(NetSvrQuery::LanguageCode());
    config.waitLoginValues[2] = kFixed;
    config.waitLoginFlag = 0;  // not a debug login

    NetSvrClientInterface* client = Client();
    INetSvrJob* job = client != nullptr ? client->Connect(config) : nullptr;
    if (job == nullptr) return false;
    // A login asked for too early is delayed, not refused: with 2 seconds left, the sequence waits
    // 2 seconds and then connects. The timer ends in Success so that the connect step can follow.
    if (m_coolDown > 0.0f) {
        INetSvrJob* timer = NewTimerJob(m_coolDown, NetSvrJobResult::Success());
        if (timer == nullptr) {
            // The connect job has not been handed to anything yet, so it has to be destroyed here.
            DestroyJob(job);
            return false;
        }
        INetSvrJob* sequence = NewJobSequence2(timer, job);
        if (sequence == nullptr) return false;  // the builder has destroyed both steps
        job = sequence;
    }
    StartJob(kJobLogin, kActivityLogin, job);
    // The cool-down counts from the request, not from the end of the attempt.
    m_coolDown = kLoginCoolDown;
    return true;
}

// Only code 6 looks at the service status; the others decide by code alone. Code 6 with service
// status 1 gives maintenance, code 9 gives banned whatever the service says, and code 6 with an
// unlisted status keeps the previous value. A cancelled login carries code 1 and so ends as
// failed.
zk_int32 NetSvrLoginManager::StatusAfterFailure(zk_uint32 code, zk_uint32 serviceStatus, zk_int32 previous) {
    using namespace NetSvrLoginManagerDetail;
    if (code == kCodeVersionRefused) return kStatusVersionRefused;
    if (code == kCodeBanned) return kStatusBanned;
    if (code != kCodeServiceNotRunning) return kStatusFailed;
    switch (serviceStatus) {
        case 0: return kStatusNotStarted;
        case 1: return kStatusMaintenance;
        case 2: return kStatusFailed;
        case 3: return kStatusBanned;
        default: return previous;
    }
}

void NetSvrLoginManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    switch (kind) {
        case kJobLogin: {
            if (result.IsSuccess()) {
                m_status = kStatusLoggedIn;
                break;
            }
            NetSvrClientInterface* client = Client();
            Marn2ClientLib::Marn2Client* library = client != nullptr ? client->GetClient() : nullptr;
            // Without the client there is no service status: the status stays for code 6.
            const zk_uint32 service = library != nullptr ? library->GetServiceStatus() : 0xFFFFFFFFu;
            m_status = StatusAfterFailure(result.GetCode(), service, m_status);
            break;
        }
        case kJobAnnounce:
            m_announceResult = result;
            break;
        case kJobCharacterSync: {
            m_syncResult = result;
            // A failed sync leaves the character id, the save slot and the history untouched.
            if (!result.IsSuccess()) break;
            // The registration job was given a pointer to m_newCharacterId, so on success the id
            // to adopt is there.
            m_loginCharacterId = m_newCharacterId;
            INetSvrManagerHost* host = m_owner != nullptr ? m_owner->GetHost() : nullptr;
            NetSvrClientInterface* client = Client();
            if (host != nullptr) {
                NetSvrSaveSlotIds slots;
                // The slots are read again because the current one may have changed since the job
                // started. The range check keeps an invalid slot number from being written back.
                if (host->ReadSaveSlotIds(slots) && slots.currentSlot >= 0 && slots.currentSlot < kSaveSlotCount)
                    host->StoreSaveSlotIds(slots.currentSlot, client != nullptr ? client->GetPlayerId() : 0,
                                           m_newCharacterId);
            }
            for (zk_uint32 i = 0; i < m_evaluations.size(); ++i) {
                const NetSvrLoginEvaluationRecord& record = m_evaluations[i];
                // Record i belongs to history entry i, as MakeHistorySequence paired them. The
                // valid test matters because an evaluation step may fail without failing the whole
                // sync.
                if (record.valid != 0 && m_history != nullptr) m_history->ApplyEvaluation(i, record.first, record.second);
            }
            m_evaluations.clear();
            // Clearing alone would keep the capacity; this asks the vector to give the memory
            // back.
            m_evaluations.shrink_to_fit();
            break;
        }
        default:
            break;
    }
}

// None has code 255, not 0, so both getters return null until a new fetch succeeds.
void NetSvrLoginManager::ClearAnnounceBlock() {
    m_announce.clear();
    m_announce2.clear();
    m_announceResult = NetSvrJobResult::None();
}

bool NetSvrLoginManager::StartAnnounceMessageList(zk_uint32 value) {
    if (!IsActivityAllowed(kActivityRequest)) return false;
    // Empties the lists in place, so a pointer obtained earlier from a getter now sees an empty
    // list that the new job may fill.
    ClearAnnounceBlock();
    NetSvrClientInterface* client = Client();
    INetSvrJob* job = client != nullptr ? client->GetAnnounceMessageList(value, &m_announce, &m_announce2) : nullptr;
    // A missing job still runs through the runner, which reports it as failed.
    StartJob(kJobAnnounce, kActivityRequest, job);
    return true;
}

// The pointer refers to the member itself; its contents last only until the next announcement
// fetch or character sync clears them.
const NetSvrLoginManager::AnnounceList* NetSvrLoginManager::GetAnnounceMessages() const {
    return m_announceResult.IsSuccess() ? &m_announce : nullptr;
}

const NetSvrLoginManager::AnnounceList* NetSvrLoginManager::GetAnnounceMessages2() const {
    return m_announceResult.IsSuccess() ? &m_announce2 : nullptr;
}

// Builds the registration step; id 0 asks for a new character. Returns null when there is no
// player interface or a job cannot be made, and the caller then gives up the sync.
INetSvrJob* NetSvrLoginManager::MakeCharacterJob(bool asNewCharacter, zk_uint32 storedId,
                                                 const std::vector<zk_uint32>& others) {
    NetSvrClientInterface* client = Client();
    NetSvrPlayerInterface* player = client != nullptr ? client->GetPlayerInterface() : nullptr;
    if (player == nullptr) return nullptr;
    const zk_uint32* ids = others.empty() ? nullptr : others.data();
    if (asNewCharacter || storedId == 0)
        return player->UpdateLoginPlayerCharacter(0, ids, others.size(), &m_newCharacterId);
    // A registration under the old id that fails registers a new character.
    INetSvrJob* underStoredId = player->UpdateLoginPlayerCharacter(storedId, ids, others.size(), &m_newCharacterId);
    // Both attempts write to the same m_newCharacterId, so OnJobFinished need not know which of
    // them succeeded.
    INetSvrJob* asNew = player->UpdateLoginPlayerCharacter(0, ids, others.size(), &m_newCharacterId);
    if (underStoredId == nullptr || asNew == nullptr) {
        // Neither job has been handed over yet, so whichever one was made has to be destroyed
        // here.
        DestroyJob(underStoredId);
        DestroyJob(asNew);
        return nullptr;
    }
    return NewFailFollowSequence(underStoredId, asNew);
}

// Builds one step per history entry, either evaluations or re-entries. Null can mean no history,
// an activity that is not allowed or a failed allocation; the caller has to tell these apart where
// it matters.
INetSvrJob* NetSvrLoginManager::MakeHistorySequence(bool evaluation) {
    const zk_uint32 count = m_history != nullptr ? m_history->GetHistoryCount() : 0;
    if (count == 0) return nullptr;
    if (!IsActivityAllowed(evaluation ? kActivityRequest : kActivityReEntry)) return nullptr;
    if (evaluation) {
        // Sized in full before the loop hands out pointers to single records; growing the vector
        // later would leave those pointers dangling.
        if (!Marn2ClientLib::AllocationGuard::Run([&] { m_evaluations.assign(count, NetSvrLoginEvaluationRecord()); }))
            return nullptr;
    }
    NetSvrJobSequence* sequence = NewJobSequence(count);
    if (sequence == nullptr) return nullptr;
    for (zk_uint32 i = 0; i < count; ++i) {
        INetSvrJob* step = evaluation ? m_history->MakeEvaluationJob(i, &m_evaluations[i]) : m_history->MakeReEntryJob(i);
        // The wrapper keeps one entry's failure from ending the sequence for the rest. An entry
        // whose job cannot be made is left out, so the sequence may hold fewer than count steps.
        INetSvrJob* tolerant = step != nullptr ? IgnoreFailure(step) : nullptr;
        if (tolerant != nullptr) sequence->Push(tolerant);
    }
    return sequence;
}

bool NetSvrLoginManager::StartLoginCharacterSync(bool asNewCharacter) {
    using namespace NetSvrLoginManagerDetail;
    if (!IsActivityAllowed(kActivityRequest)) return false;
    ClearAnnounceBlock();
    INetSvrManagerHost* host = m_owner != nullptr ? m_owner->GetHost() : nullptr;
    NetSvrSaveSlotIds slots;
    if (host == nullptr || !host->ReadSaveSlotIds(slots)) return false;
    std::vector<zk_uint32> others;
    for (zk_int32 slot = 0; slot < kSaveSlotCount && others.size() < kMaxOtherSlotIds; ++slot) {
        // Only other slots in use with a nonzero id are sent along. With slot 1 current and ids
        // 10, 20 and 0 in slots 0 to 2, just 10 is collected from them.
        if (slot == slots.currentSlot || !slots.inUse[slot] || slots.characterId[slot] == 0) continue;
        others.push_back(slots.characterId[slot]);
    }
    const bool currentValid = slots.currentSlot >= 0 && slots.currentSlot < kSaveSlotCount;
    // An out-of-range current slot yields id 0, which makes MakeCharacterJob register a new
    // character and keeps the array access within bounds.
    const zk_uint32 storedId = currentValid ? slots.characterId[slots.currentSlot] : 0;
    INetSvrJob* character = MakeCharacterJob(asNewCharacter, storedId, others);
    if (character == nullptr) return false;

    INetSvrJob* reEntry = nullptr;
    INetSvrJob* evaluation = nullptr;
    if (!asNewCharacter) {
        reEntry = MakeHistorySequence(false);
        // Worked out before the call because a null sequence is ambiguous: without history or
        // permission it is normal and the sync goes on, but when evaluations were due it means
        // that building them failed, and the sync is abandoned.
        const bool wanted = m_history != nullptr && m_history->GetHistoryCount() != 0 && IsActivityAllowed(kActivityRequest);
        evaluation = MakeHistorySequence(true);
        if (wanted && evaluation == nullptr) {
            // Nothing has been started yet, so both jobs still belong to this method.
            DestroyJob(reEntry);
            DestroyJob(character);
            return false;
        }
    }
    if (m_owner != nullptr) m_owner->ReloadPenaltyParameters();
    // Re-entry and evaluation run only as a pair, after the registration. If either is missing,
    // the other is destroyed and the character is registered alone.
    if (reEntry != nullptr && evaluation != nullptr) {
        INetSvrJob* all = NewJobSequence3(character, reEntry, evaluation);
        if (all == nullptr) return false;  // the builder has destroyed the steps
        StartJob(kJobCharacterSync, kActivityRequest, all);
    } else {
        DestroyJob(reEntry);
        DestroyJob(evaluation);
        StartJob(kJobCharacterSync, kActivityRequest, character);
    }
    // Reset only after the job is passed on, so a refused start leaves the previous result
    // readable.
    m_syncResult = NetSvrJobResult::None();
    return true;
}

// The local id and status are cleared even when there is no client. No job runs for the logout
// activity, so it is begun and completed back to back, and only if the chart permits it.
void NetSvrLoginManager::Logout() {
    NetSvrClientInterface* client = Client();
    if (client != nullptr) client->Logout();
    m_loginCharacterId = 0;
    m_status = kStatusNone;
    NetSvrStateChartManager* chart = GetStateChart();
    if (chart != nullptr && chart->IsActivityPermitted(kActivityLogout)) {
        chart->BeginActivity(kActivityLogout);
        chart->CompleteActivity(kActivityLogout);
    }
}

void NetSvrLoginManager::GetLoginUserName(zk_uint8 (&out)[kUserNameBytes]) const {
    // The buffer is zeroed first, so the caller gets an empty name and not stale bytes when the
    // base manager is offline.
    std::memset(out, 0, kUserNameBytes);
    INetSvrManagerHost* host = m_owner != nullptr ? m_owner->GetHost() : nullptr;
    if (host != nullptr && host->IsBaseManagerOnline()) std::memcpy(out, m_userName, kUserNameBytes);
}

// The caller must provide room for two values: the player id, then the character id. Both are zero
// without a client, even if a character id is still stored.
void NetSvrLoginManager::GetLoginIds(zk_uint64 out[2]) const {
    NetSvrClientInterface* client = Client();
    const bool hasClient = client != nullptr && client->HasClient();
    out[0] = hasClient ? client->GetPlayerId() : 0;
    out[1] = hasClient ? m_loginCharacterId : 0;
}
