/*
 * Keeps two copies of the player's status, the values last sent and the changes still pending, so
 * that a send carries differences only. An update writes the items that differ into the pending
 * status and then sends at once or leaves the send to a delayed task, depending on the interval. A
 * successful send merges the pending values into the last-sent copy and empties them. Character
 * data takes a similar path as one block of bytes, with its own task, interval and send time. One
 * lock guards all this state; nested calls take it again on the same thread, so it must be
 * re-entrant.
 */
#include "Belko/common/src/Marn2/PlayerStatusSyncManager.h"

#include <cstring>

#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace PlayerStatusSyncManagerDetail {

using namespace Marn2PlayerData;

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

constexpr const zk_wchar* kApplyFailed = u"差分データの適用に失敗しました";
constexpr const zk_wchar* kTaskFailed = u"遅延送信用のタスク生成に失敗しました";
constexpr const zk_wchar* kWaiting = u"指定期間待ってから送信するために遅延用タスクを生成します.";

// The reference and the target sub-message of each kind for one application.
struct Views {
// The message name is pasted into both member names, and the step macros further down build the
// same names, so a message used in the item list needs its entry here.
#define MARN2_SYNC_VIEW(Message) \
    const Message* ref_##Message; \
    Message* target_##Message;
    MARN2_SYNC_VIEW(PlayerLocation)
    MARN2_SYNC_VIEW(PlayerStatus)
    MARN2_SYNC_VIEW(ItemUsingInfo)
    MARN2_SYNC_VIEW(StatsInfo)
    MARN2_SYNC_VIEW(LevelStatus)
    MARN2_SYNC_VIEW(PhysicalStatus)
    MARN2_SYNC_VIEW(WeaponStatus)
    MARN2_SYNC_VIEW(ArmorStatus)
    MARN2_SYNC_VIEW(EquipmentInfo)
#undef MARN2_SYNC_VIEW
};

// Writes one single-valued field into the target if the reference lacks it or holds another value.
// The accessors come in as member pointers, so one template serves numbers, floats and bools.
template <class M, class T>
void ApplyScalar(const M& ref, M& target, bool (M::*has)() const, T (M::*get)() const, void (M::*set)(T), T value,
                 bool report, bool* changed) {
    // Presence is tested as well as the value: an unset field reads as its default, so a first
    // value of 0 would otherwise look unchanged and never be sent. Floats are compared exactly,
    // and a NaN, which equals nothing, is written every time.
    if ((ref.*has)() && (ref.*get)() == value) return;
    (target.*set)(value);
    // With report false the value is still stored, but it does not by itself cause a send.
    if (report) *changed = true;
}

// Replaces a repeated field as a whole when it differs from the reference. Returns false only when
// an element cannot be added; an unchanged list returns true and leaves changed alone.
template <class M, class T>
bool ApplyList(const M& ref, M& target, int (M::*size)() const, T (M::*get)(int) const, void (M::*clear)(),
               bool (M::*add)(T), const Marn2Vector<T>& values, bool* changed) {
    // Order counts: [1, 2] against [2, 1] is a change. Two empty lists are equal, so an empty list
    // that was never sent is no change either.
    if (static_cast<zk_size_t>((ref.*size)()) == values.size()) {
        bool equal = true;
        for (zk_size_t i = 0; equal && i < values.size(); ++i) equal = (ref.*get)(static_cast<int>(i)) == values[i];
        if (equal) return true;
    }
    // The reference may be the target itself: compare first, then rewrite.
    (target.*clear)();
    for (const T& value : values)
        if (!(target.*add)(value)) return false;
    *changed = true;
    return true;
}

// The map counterpart of ApplyList, for repeated entries with a key and a value. The entry's
// accessors are parameters because the entry types name their fields differently.
template <class M, class Entry>
bool ApplyMap(const M& ref, M& target, int (M::*size)() const, const Entry& (M::*get)(int) const, void (M::*clear)(),
              Entry* (M::*add)(), void (Entry::*setKey)(zk_uint32), void (Entry::*setValue)(zk_uint32),
              zk_uint32 (Entry::*key)() const, zk_uint32 (Entry::*value)() const,
              const PlayerStatusRecord::ValueMap& map, bool* changed) {
    const zk_size_t count = static_cast<zk_size_t>((ref.*size)());
    // Entries are looked up by key, so their order in the message does not matter: 7:2, 5:1 equals
    // a map holding 5:1, 7:2. A different count skips the comparison and goes straight to the
    // rewrite.
    if (count == map.size()) {
        bool equal = true;
        for (zk_size_t i = 0; equal && i < count; ++i) {
            const Entry& e = (ref.*get)(static_cast<int>(i));
            PlayerStatusRecord::ValueMap::const_iterator found = map.find((e.*key)());
            equal = found != map.end() && found->second == (e.*value)();
        }
        if (equal) return true;
    }
    (target.*clear)();
    for (const auto& [k, v] : map) {
        Entry* e = (target.*add)();
        if (e == nullptr) return false;
        (e->*setKey)(k);
        (e->*setValue)(v);
    }
    *changed = true;
    return true;
}

// Takes no changed flag: a move alone never causes a send. The new position waits in the pending
// status and travels with the next send that another item brings about.
bool ApplyPosition(const PlayerLocation& ref, PlayerLocation& target, const zk_float32* position) {
    if (ref.has_position()) {
        const Marn2PlayerData::Vector& v = ref.position();
        if (v.x() == position[0] && v.y() == position[1] && v.z() == position[2]) return true;
    }
    // A single differing coordinate is enough to write all three, so the pending position is
    // always complete.
    Marn2PlayerData::Vector* out = target.mutable_position();
    if (out == nullptr) return false;
    out->set_x(position[0]);
    out->set_y(position[1]);
    out->set_z(position[2]);
    return true;
}

// Compares length and bytes, so only an exact match counts as unchanged. A name that is absent
// from the reference is written even when it is empty.
bool ApplyName(const PlayerStatus& ref, PlayerStatus& target, const ZKTX::ZKString& name, bool* changed) {
    if (ref.has_character_name()) {
        const ZKTX::ZKString& held = ref.character_name();
        if (held.size() == name.size() && std::memcmp(held.data(), name.data(), name.size()) == 0) return true;
    }
    ZKTX::ZKString* out = target.mutable_character_name();
    if (out == nullptr) return false;
    // The assignment may have to allocate, so it runs under the guard, and a failure is returned
    // to the caller.
    if (!AllocationGuard::Run([&] { out->assign(name.data(), name.size()); })) return false;
    *changed = true;
    return true;
}

// One application step per rule; item and field come from the item list.
#define MARN2_SYNC_U32(Message, field, item)                                                                 \
    ApplyScalar<Message, zk_uint32>(*views.ref_##Message, *views.target_##Message, &Message::has_##field,     \
                                    &Message::field, &Message::set_##field, record.GetUInt32(item), true,     \
                                    changed)
#define MARN2_SYNC_F32(Message, field, item)                                                                 \
    ApplyScalar<Message, float>(*views.ref_##Message, *views.target_##Message, &Message::has_##field,         \
                                &Message::field, &Message::set_##field, record.GetFloat(item), true, changed)
// Differs from the F32 rule only in passing false for report.
#define MARN2_SYNC_SilentF32(Message, field, item)                                                           \
    ApplyScalar<Message, float>(*views.ref_##Message, *views.target_##Message, &Message::has_##field,         \
                                &Message::field, &Message::set_##field, record.GetFloat(item), false, changed)
#define MARN2_SYNC_Bool(Message, field, item)                                                                \
    ApplyScalar<Message, bool>(*views.ref_##Message, *views.target_##Message, &Message::has_##field,          \
                               &Message::field, &Message::set_##field, record.GetBool(item), true, changed)
// The field and item arguments are not used: the record has one position, read through its own
// getter. The Text rule below works the same way for the name.
#define MARN2_SYNC_SilentVector(Message, field, item) \
    ok = ApplyPosition(*views.ref_##Message, *views.target_##Message, record.GetPosition())
#define MARN2_SYNC_Text(Message, field, item) \
    ok = ApplyName(*views.ref_##Message, *views.target_##Message, record.GetCharacterName(), changed)
#define MARN2_SYNC_List32(Message, field, item)                                                               \
    ok = ApplyList<Message, zk_uint32>(*views.ref_##Message, *views.target_##Message, &Message::field##_size,  \
                                       &Message::field, &Message::clear_##field, &Message::add_##field,        \
                                       record.GetUInt32List(item), changed)
#define MARN2_SYNC_List64(Message, field, item)                                                               \
    ok = ApplyList<Message, zk_uint64>(*views.ref_##Message, *views.target_##Message, &Message::field##_size,  \
                                       &Message::field, &Message::clear_##field, &Message::add_##field,        \
                                       record.GetUInt64List(item), changed)
// Every item with this rule uses PhantomTypeCount entries. A map with another entry type needs a
// rule of its own, as MapTotal shows.
#define MARN2_SYNC_Map(Message, field, item)                                                                    \
    ok = ApplyMap<Message, PhantomTypeCount>(                                                                   \
        *views.ref_##Message, *views.target_##Message, &Message::field##_size, &Message::field,                \
        &Message::clear_##field, &Message::add_##field, &PhantomTypeCount::set_phantom_type,                  \
        &PhantomTypeCount::set_count, &PhantomTypeCount::phantom_type, &PhantomTypeCount::count,               \
        record.GetMap(item), changed)
#define MARN2_SYNC_MapTotal(Message, field, item)                                                               \
    ok = ApplyBonfireLevels(*views.ref_##Message, *views.target_##Message, record.GetMap(item), changed)

// Applies the bonfire map and keeps the total field in step with it. A separate flag for the map
// shows whether the total has to be written again.
bool ApplyBonfireLevels(const StatsInfo& ref, StatsInfo& target, const PlayerStatusRecord::ValueMap& map,
                        bool* changed) {
    bool mapChanged = false;
    if (!ApplyMap<StatsInfo, StatsInfo_Bonfire_levels>(
            ref, target, &StatsInfo::bonfire_levels_size, &StatsInfo::bonfire_levels, &StatsInfo::clear_bonfire_levels,
            &StatsInfo::add_bonfire_levels, &StatsInfo_Bonfire_levels::set_bonfire_id,
            &StatsInfo_Bonfire_levels::set_level, &StatsInfo_Bonfire_levels::bonfire_id,
            &StatsInfo_Bonfire_levels::level, map, &mapChanged))
        return false;
    if (!mapChanged) return true;
    // The total is summed from the new map, not adjusted from the old one: levels 3 and 5 give 8,
    // and an emptied map gives 0.
    zk_uint32 total = 0;
    for (const auto& entry : map) total += entry.second;
    target.set_bonfire_level_total(total);
    *changed = true;
    return true;
}

// Applies one item of the record to the pending status. The scalar rules cannot fail and leave ok
// true; the others set it. A number outside the item list does nothing and counts as success.
bool ApplyItem(zk_uint32 item, const PlayerStatusRecord& record, Views& views, bool* changed) {
    bool ok = true;
    switch (item) {
#define MARN2_SYNC_CASE(number, external, rule, Message, field, slot) \
    case number:                                                       \
        MARN2_SYNC_##rule(Message, field, number);                     \
        break;
        // The item list expands to one case per item, and each case pastes its rule name onto
        // MARN2_SYNC_. A new rule therefore needs a step macro above and a clear macro below.
        MARN2_PLAYER_STATUS_ITEMS(MARN2_SYNC_CASE)
#undef MARN2_SYNC_CASE
        default:
            break;
    }
    return ok;
}

// Empties an item's list in the targets when the item is a list or a map; nothing for the others.
#define MARN2_SYNC_CLEAR_LIST(Message, field) \
    if (views.target_##Message != nullptr) views.target_##Message->clear_##field()
// The rules for single values expand to nothing, but they must exist, because the switch below
// pastes every rule name that occurs in the item list.
#define MARN2_SYNC_CLEAR_U32(Message, field)
#define MARN2_SYNC_CLEAR_F32(Message, field)
#define MARN2_SYNC_CLEAR_SilentF32(Message, field)
#define MARN2_SYNC_CLEAR_Bool(Message, field)
#define MARN2_SYNC_CLEAR_SilentVector(Message, field)
#define MARN2_SYNC_CLEAR_Text(Message, field)
#define MARN2_SYNC_CLEAR_List32(Message, field) MARN2_SYNC_CLEAR_LIST(Message, field)
#define MARN2_SYNC_CLEAR_List64(Message, field) MARN2_SYNC_CLEAR_LIST(Message, field)
#define MARN2_SYNC_CLEAR_Map(Message, field) MARN2_SYNC_CLEAR_LIST(Message, field)
#define MARN2_SYNC_CLEAR_MapTotal(Message, field) MARN2_SYNC_CLEAR_LIST(Message, field)
// Used after a send to empty lists in the last-sent copy before the merge. Only the target
// pointers are touched, so the reference pointers may be null.
void ClearListItem(zk_uint32 item, Views& views) {
    switch (item) {
#define MARN2_SYNC_CLEAR_CASE(number, external, rule, Message, field, slot) \
    case number:                                                             \
        MARN2_SYNC_CLEAR_##rule(Message, field);                             \
        break;
        MARN2_PLAYER_STATUS_ITEMS(MARN2_SYNC_CLEAR_CASE)
#undef MARN2_SYNC_CLEAR_CASE
        default:
            break;
    }
}
#undef MARN2_SYNC_CLEAR_LIST
#undef MARN2_SYNC_CLEAR_U32
#undef MARN2_SYNC_CLEAR_F32
#undef MARN2_SYNC_CLEAR_SilentF32
#undef MARN2_SYNC_CLEAR_Bool
#undef MARN2_SYNC_CLEAR_SilentVector
#undef MARN2_SYNC_CLEAR_Text
#undef MARN2_SYNC_CLEAR_List32
#undef MARN2_SYNC_CLEAR_List64
#undef MARN2_SYNC_CLEAR_Map
#undef MARN2_SYNC_CLEAR_MapTotal

// Tells which items need replacing instead of merging. The item indexes the table without a check,
// so it must be below kPlayerStatusItemCount.
bool IsListKind(zk_uint32 item) {
    const StatusItemKind kind = kPlayerStatusItems[item].kind;
    return kind == StatusItemKind::UInt32List || kind == StatusItemKind::UInt64List || kind == StatusItemKind::UInt32Map;
}

#undef MARN2_SYNC_U32
#undef MARN2_SYNC_F32
#undef MARN2_SYNC_SilentF32
#undef MARN2_SYNC_Bool
#undef MARN2_SYNC_SilentVector
#undef MARN2_SYNC_Text
#undef MARN2_SYNC_List32
#undef MARN2_SYNC_List64
#undef MARN2_SYNC_Map
#undef MARN2_SYNC_MapTotal

// The format must take six numbers, from year to second, in the order passed below.
void LogSendTime(const zk_wchar* format) {
    // The level is tested first, so the clock is not read when debug logging is off.
    if (!ZKLG::IsLogLevelAdmitted(g_log, ZKLG::ZKLogLevel::DEBUG)) return;
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    ZKLG::LogDebug(g_log, format, now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                   now.GetSecond());
}

// Sends without reading the answer; the status is let go at once.
bool SendWithoutResult(RequestManager* manager, zk_uint32 requestId, const RequestManager::Message& message) {
    Marn2Sv::RequestStatusEntityBase* holder = nullptr;
    const bool sent = manager->SendRequestNoResult(requestId, message, &holder);
    ZKUT::DropRef(holder);
    return sent;
}

}  // namespace PlayerStatusSyncManagerDetail

// ---- Tasks -------------------------------------------------------------------------------------

bool StatusDelayedSendTask::Send() {
    // Sends whatever is pending when the task runs, not what was pending when it was created;
    // updates made during the wait are included.
    return m_owner->SendPlayerStatus();
}

// Passes itself along so that the owner clears its pointer only if this is still the current task.
void StatusDelayedSendTask::GiveUp() {
    m_owner->ForgetStatusTask(this);
}

bool CharDataDelayedSendTask::Send() {
    return m_owner->SendPlayerCharacter();
}

void CharDataDelayedSendTask::GiveUp() {
    m_owner->ForgetCharacterTask(this);
}

// ---- Synchroniser ------------------------------------------------------------------------------

PlayerStatusSyncManager::PlayerStatusSyncManager(RequestManager* requestManager)
    : m_lastSent(GetMainAllocator()),
      m_pending(GetMainAllocator()),
      m_characterData(GetMainAllocator()),
      m_requestManager(requestManager),
      m_lock(),
      m_replacedLists() {
    // Both copies start with all nine sub-messages present but empty, so every item of the first
    // update finds its field absent.
    MakeSubMessagesPresent(m_lastSent);
    MakeSubMessagesPresent(m_pending);
    EnableAllItems();
    // Registration comes last, when the copies and the mask are ready for a settings push. Without
    // a request manager all items simply stay enabled.
    if (m_requestManager != nullptr)
        m_requestManager->AddUploadSettingsReceiver(RequestManager::UploadSettingsReceiver::FromFunction(
            [this](const ZKUT::ZKVector<unsigned int>& ids, unsigned int status, unsigned int character,
                   unsigned int killCount) { OnUploadSettings(ids, status, character, killCount); }));
}

PlayerStatusSyncManager::~PlayerStatusSyncManager() = default;

// Calling the mutable accessors creates a missing sub-message and leaves an existing one as it is,
// so this can be repeated without losing values.
void PlayerStatusSyncManager::MakeSubMessagesPresent(Marn2PlayerData::AllStatus& status) {
    status.mutable_player_location();
    status.mutable_player_status();
    status.mutable_item_using_info();
    status.mutable_stats_info();
    status.mutable_level_status();
    status.mutable_physical_status();
    status.mutable_weapon_status();
    status.mutable_armor_status();
    status.mutable_equipment_info();
}

// The mask holds one bit per item: item 10 is bit 2 of byte 1. The bits beyond the last item stay
// 0.
void PlayerStatusSyncManager::EnableAllItems() {
    std::memset(m_uploadMask, 0, sizeof(m_uploadMask));
    for (zk_uint32 item = 0; item < kPlayerStatusItemCount; ++item)
        m_uploadMask[item / 8] = static_cast<zk_uint8>(m_uploadMask[item / 8] | (1u << (item % 8)));
}

// Writes the record's differences into the pending status and reports whether any of them calls
// for a send. A false return means that a sub-message or an item could not be stored.
bool PlayerStatusSyncManager::ApplyDifference(const PlayerStatusRecord& record, bool againstPending, bool* changed) {
    using namespace PlayerStatusSyncManagerDetail;
    ZKKR::ScopedLock guard(m_lock);
    *changed = false;
    // Only the side compared against changes; the writes go to the pending status in both cases.
    // With againstPending the reference and the target are the same object.
    const Marn2PlayerData::AllStatus& reference = againstPending ? m_pending : m_lastSent;
    Views views = {};
#define MARN2_SYNC_BIND(Message, accessor)               \
    views.ref_##Message = &reference.accessor();         \
    views.target_##Message = m_pending.mutable_##accessor(); \
    if (views.target_##Message == nullptr) return false;
    MARN2_SYNC_BIND(PlayerLocation, player_location)
    MARN2_SYNC_BIND(PlayerStatus, player_status)
    MARN2_SYNC_BIND(ItemUsingInfo, item_using_info)
    MARN2_SYNC_BIND(StatsInfo, stats_info)
    MARN2_SYNC_BIND(LevelStatus, level_status)
    MARN2_SYNC_BIND(PhysicalStatus, physical_status)
    MARN2_SYNC_BIND(WeaponStatus, weapon_status)
    MARN2_SYNC_BIND(ArmorStatus, armor_status)
    MARN2_SYNC_BIND(EquipmentInfo, equipment_info)
#undef MARN2_SYNC_BIND
    for (zk_uint32 item = 0; item < kPlayerStatusItemCount; ++item) {
        // Items missing from the record or switched off by the settings are skipped, so a pending
        // value of theirs stays as it is.
        if (!record.IsPresent(item) || (m_uploadMask[item / 8] & (1u << (item % 8))) == 0) continue;
        bool itemChanged = false;
        if (!ApplyItem(item, record, views, &itemChanged)) return false;
        if (itemChanged) *changed = true;
        // A list rewritten in the pending status replaces the server's, even when it went empty.
        if (itemChanged && IsListKind(item)) m_replacedLists[item / 8] |= static_cast<zk_uint8>(1u << (item % 8));
    }
    return true;
}

// Applies the record, then either sends, joins a waiting task or creates a new one. True can mean
// sent, scheduled or nothing to do; it does not promise that the server has the values.
bool PlayerStatusSyncManager::UpdatePlayerStatus(const PlayerStatusRecord& record) {
    using namespace PlayerStatusSyncManagerDetail;
    StatusDelayedSendTask* task = nullptr;
    {
        ZKKR::ScopedLock guard(m_lock);
        bool changed = false;
        // With level 10 sent and 11 pending, an update back to 10 finds no difference in this
        // pass. The second pass compares with the pending 11 and writes 10 over it.
        if (!ApplyDifference(record, false, &changed)) {
            ZKLG::LogError(g_log, kApplyFailed);
            return false;
        }
        // A value that went back to what the server has must replace a newer pending one.
        if (m_statusTask != nullptr && !changed && !ApplyDifference(record, true, &changed)) {
            ZKLG::LogError(g_log, kApplyFailed);
            return false;
        }
        if (!changed) {
            ZKLG::LogDebug(g_log, u"内部保持しているステータスデータの変化が無いので何もしません");
            return true;
        }
        // The waiting task sends the whole pending status, so the values just written go with it
        // and no second task is needed.
        if (m_statusTask != nullptr) return true;
        zk_uint32 delay = 0;
        // The immediate send runs with the lock still held and takes it again inside, as does the
        // commit after it.
        if (!DelayedUploadTask::MustWait(m_lastStatusSend, m_statusInterval, Belko::System::CurrentTimeSeconds(), &delay))
            return SendPlayerStatus();
        ZKLG::LogDebug(g_log, kWaiting);
        task = DelayedUploadTask::Create<StatusDelayedSendTask>(this, delay);
        if (task == nullptr) {
            ZKLG::LogError(g_log, kTaskFailed);
            return false;
        }
        // Set before the hand-over, so that a task that runs or gives up early already finds
        // itself recorded as the current one.
        m_statusTask = task;
    }
    // The hand-over happens outside the lock. If it fails, the pointer is cleared so that a later
    // update can create a new task; the comparison protects a pointer that changed in the
    // meantime.
    if (!DelayedUploadTask::HandOver(m_requestManager, task)) {
        ZKKR::ScopedLock guard(m_lock);
        if (m_statusTask == task) m_statusTask = nullptr;
    }
    // The task system holds its own reference when it took the task.
    task->Unref();
    return true;
}

// Stores the bytes and the id if either changed, then sends or schedules like the status update.
// Several changes during one wait lead to a single send with the newest bytes.
bool PlayerStatusSyncManager::UpdatePlayerCharacter(const zk_uint8* data, zk_size_t size, zk_uint32 characterId) {
    using namespace PlayerStatusSyncManagerDetail;
    // Null data is allowed only with size 0, which stands for empty character data.
    if (data == nullptr && size != 0) return false;
    CharDataDelayedSendTask* task = nullptr;
    bool sendNow = false;
    {
        ZKKR::ScopedLock guard(m_lock);
        // The id and the size are compared before the bytes. The size 0 test keeps a possibly null
        // pointer away from memcmp.
        if (m_characterId == characterId && m_characterData.size() == size &&
            (size == 0 || std::memcmp(m_characterData.data(), data, size) == 0)) {
            ZKLG::LogDebug(g_log, u"内部保持しているキャラデータの変化が無いので何もしません");
            return true;
        }
        if (!AllocationGuard::Run([&] { m_characterData.assign(data, data + size); })) {
            ZKLG::LogError(g_log, u"キャラクタデータの格納用バッファ確保に失敗しました");
            return false;
        }
        m_characterId = characterId;
        // When a task is already waiting, storing the new bytes is enough, because the task reads
        // them when it sends.
        if (m_characterTask == nullptr) {
            zk_uint32 delay = 0;
            if (!DelayedUploadTask::MustWait(m_lastCharacterSend, m_characterInterval,
                                             Belko::System::CurrentTimeSeconds(), &delay)) {
                // Only noted here: the send follows after the lock is released, so the request
                // does not go out under it, unlike the status send.
                sendNow = true;
            } else {
                ZKLG::LogDebug(g_log, kWaiting);
                task = DelayedUploadTask::Create<CharDataDelayedSendTask>(this, delay);
                if (task == nullptr) {
                    ZKLG::LogError(g_log, kTaskFailed);
                    return false;
                }
                m_characterTask = task;
            }
        }
    }
    if (sendNow) return SendPlayerCharacter();
    if (task != nullptr) {
        // As with the status task, a failed hand-over clears the pointer under the lock, before
        // this method gives up its reference.
        if (!DelayedUploadTask::HandOver(m_requestManager, task)) {
            ZKKR::ScopedLock guard(m_lock);
            if (m_characterTask == task) m_characterTask = nullptr;
        }
        task->Unref();
    }
    return true;
}

// Sends the pending status and commits it, all under the lock, so that no update can slip in
// between the copy and the commit and be emptied unsent.
bool PlayerStatusSyncManager::SendPlayerStatus() {
    using namespace PlayerStatusSyncManagerDetail;
    ZKKR::ScopedLock guard(m_lock);
    // Without a login nothing is sent and the pending values stay for a later attempt.
    if (!DelayedUploadTask::IsLoggedIn(m_requestManager)) return false;
    bool sent = false;
    {
        // The request lives only in this inner block, so its copy of the status is released before
        // the commit starts.
        Marn2RequestMessage::RequestUpdatePlayerStatus request(GetMessageAllocator());
        Marn2PlayerData::AllStatus* status = request.mutable_all_status();
        // The copy may be large: when the message heap cannot hold it (a list that cannot grow is
        // left short without a word), the send fails softly rather than send part of it.
        if (status != nullptr && AllocationGuard::Run([&] { status->MergeFrom(m_pending); }) &&
            status->ByteSize() == m_pending.ByteSize()) {
            LogSendTime(u"プレイヤーステータスを送信します. at %04d-%02d-%02d %02d:%02d:%02d");
            sent = SendWithoutResult(m_requestManager, kRequestUpdatePlayerStatus, request);
        }
    }
    // On failure the pending values, the task pointer and the last send time all stay. The next
    // update still sees the difference from the last-sent copy and can try again.
    if (!sent) {
        ZKLG::LogError(g_log, u"プレイヤーステータスの更新リクエストの送信に失敗しました");
        return false;
    }
    CommitSentStatus();
    m_statusTask = nullptr;
    // The interval counts from the last successful send; a failed one does not restart it.
    m_lastStatusSend = Belko::System::CurrentTimeSeconds();
    return true;
}

// Copies the id and the bytes under the lock and sends without it. The request holds its own copy,
// so an update during the send cannot change what goes out.
bool PlayerStatusSyncManager::SendPlayerCharacter() {
    using namespace PlayerStatusSyncManagerDetail;
    if (m_requestManager == nullptr) return false;
    bool sent = false;
    {
        Marn2RequestMessage::RequestUpdatePlayerCharacter request(GetMessageAllocator());
        bool copied = false;
        {
            // The id and the bytes are read under one lock, so they always belong to the same
            // update.
            ZKKR::ScopedLock guard(m_lock);
            request.set_character_id(m_characterId);
            copied = AllocationGuard::Run(
                [&] { request.set_character_data(m_characterData.data(), m_characterData.size()); });
        }
        if (copied) {
            LogSendTime(u"プレイヤーキャラクタデータを送信します. at %04d-%02d-%02d %02d:%02d:%02d");
            sent = SendWithoutResult(m_requestManager, kRequestUpdatePlayerCharacter, request);
        }
    }
    // Covers both a copy that failed and a send that failed. The task pointer and the send time
    // are left as they were.
    if (!sent) {
        ZKLG::LogError(g_log, u"プレイヤーキャラクタデータの更新リクエストの送信に失敗しました");
        return false;
    }
    ZKKR::ScopedLock guard(m_lock);
    m_characterTask = nullptr;
    m_lastCharacterSend = Belko::System::CurrentTimeSeconds();
    return true;
}

// Makes the last-sent copy match what the server now holds and empties the pending status. It must
// run only after a successful send, because the pending values are gone afterwards.
void PlayerStatusSyncManager::CommitSentStatus() {
    ZKKR::ScopedLock guard(m_lock);
    MakeSubMessagesPresent(m_lastSent);
    // A list the pending status rewrote replaces the server's list rather than adding to it: the
    // server's picture of a list that went empty is the empty list, so the next update of the
    // same empty list is no change.
    {
        using namespace PlayerStatusSyncManagerDetail;
        // Only the targets are bound, and to the last-sent copy this time; the reference pointers
        // stay null because clearing does not use them.
        Views views = {};
#define MARN2_SYNC_BIND_SENT(Message, accessor) views.target_##Message = m_lastSent.mutable_##accessor();
        MARN2_SYNC_BIND_SENT(PlayerLocation, player_location)
        MARN2_SYNC_BIND_SENT(PlayerStatus, player_status)
        MARN2_SYNC_BIND_SENT(ItemUsingInfo, item_using_info)
        MARN2_SYNC_BIND_SENT(StatsInfo, stats_info)
        MARN2_SYNC_BIND_SENT(LevelStatus, level_status)
        MARN2_SYNC_BIND_SENT(PhysicalStatus, physical_status)
        MARN2_SYNC_BIND_SENT(WeaponStatus, weapon_status)
        MARN2_SYNC_BIND_SENT(ArmorStatus, armor_status)
        MARN2_SYNC_BIND_SENT(EquipmentInfo, equipment_info)
#undef MARN2_SYNC_BIND_SENT
        for (zk_uint32 item = 0; item < kPlayerStatusItemCount; ++item) {
            // Merging appends to repeated fields: with [1, 2] last sent and [3] pending, the merge
            // alone would give [1, 2, 3]. Clearing the marked list first gives [3]. Unmarked lists
            // keep their last-sent contents.
            if ((m_replacedLists[item / 8] & (1u << (item % 8))) == 0) continue;
            // Only list items are marked; their sub-messages were made present above.
            ClearListItem(item, views);
        }
        // The marks belong to the send just made; left standing, they would empty lists at the
        // next commit that the pending status did not rewrite.
        std::memset(m_replacedLists, 0, sizeof(m_replacedLists));
    }
    // A picture that cannot be held whole only makes the next difference larger.
    AllocationGuard::Run([&] { m_lastSent.MergeFrom(m_pending); });
    // The sub-messages are emptied one by one instead of clearing the whole status, so they stay
    // present and the next send carries only fields written from now on.
    if (auto* sub = m_pending.mutable_player_location()) sub->Clear();
    if (auto* sub = m_pending.mutable_player_status()) sub->Clear();
    if (auto* sub = m_pending.mutable_item_using_info()) sub->Clear();
    if (auto* sub = m_pending.mutable_stats_info()) sub->Clear();
    if (auto* sub = m_pending.mutable_level_status()) sub->Clear();
    if (auto* sub = m_pending.mutable_physical_status()) sub->Clear();
    if (auto* sub = m_pending.mutable_weapon_status()) sub->Clear();
    if (auto* sub = m_pending.mutable_armor_status()) sub->Clear();
    if (auto* sub = m_pending.mutable_equipment_info()) sub->Clear();
}

// Forgets what the server was sent, so the next update sees every enabled single value in the
// record as new. The character data, its task and both intervals are not touched.
void PlayerStatusSyncManager::Reset() {
    ZKKR::ScopedLock guard(m_lock);
    // This only drops the pointer and does not stop the task. A task that is still waiting can run
    // later and then sends whatever is pending at that time.
    m_statusTask = nullptr;
    std::memset(m_replacedLists, 0, sizeof(m_replacedLists));
    m_lastSent.Clear();
    m_pending.Clear();
    // Clear removes the sub-messages too, so they are created again as in the constructor.
    MakeSubMessagesPresent(m_lastSent);
    MakeSubMessagesPresent(m_pending);
    EnableAllItems();
}

// Replaces the whole selection: items not named are switched off, and an empty list switches off
// all of them. The intervals are stored as given and apply from the next wait decision; the last
// value is not used.
void PlayerStatusSyncManager::OnUploadSettings(const ZKUT::ZKVector<unsigned int>& itemIds, unsigned int statusInterval,
                                               unsigned int characterInterval, unsigned int) {
    ZKKR::ScopedLock guard(m_lock);
    std::memset(m_uploadMask, 0, sizeof(m_uploadMask));
    for (zk_size_t i = 0; i < itemIds.size(); ++i) {
        zk_uint32 item = 0;
        // The ids in the settings are external ones and are translated to item numbers first. An
        // unknown id is skipped and the rest still apply.
        if (FindPlayerStatusItemByExternalId(itemIds[i], &item))
            m_uploadMask[item / 8] = static_cast<zk_uint8>(m_uploadMask[item / 8] | (1u << (item % 8)));
    }
    m_statusInterval = statusInterval;
    m_characterInterval = characterInterval;
}

void PlayerStatusSyncManager::ForgetStatusTask(const Belko::System::Task* task) {
    ZKKR::ScopedLock guard(m_lock);
    // A task left over from before a Reset must not forget its successor.
    if (m_statusTask == task) m_statusTask = nullptr;
}

// The same comparison as for the status task: only the task that is currently recorded is
// forgotten.
void PlayerStatusSyncManager::ForgetCharacterTask(const Belko::System::Task* task) {
    ZKKR::ScopedLock guard(m_lock);
    if (m_characterTask == task) m_characterTask = nullptr;
}

bool PlayerStatusSyncManager::HasStatusTask() {
    ZKKR::ScopedLock guard(m_lock);
    return m_statusTask != nullptr;
}

bool PlayerStatusSyncManager::HasCharacterTask() {
    ZKKR::ScopedLock guard(m_lock);
    return m_characterTask != nullptr;
}

bool PlayerStatusSyncManager::IsItemEnabled(zk_uint32 item) {
    ZKKR::ScopedLock guard(m_lock);
    // The range test comes first because the item is used as an index into the mask; a number past
    // the last item counts as not enabled.
    return item < kPlayerStatusItemCount && (m_uploadMask[item / 8] & (1u << (item % 8))) != 0;
}

zk_uint32 PlayerStatusSyncManager::GetStatusInterval() {
    ZKKR::ScopedLock guard(m_lock);
    return m_statusInterval;
}

zk_uint32 PlayerStatusSyncManager::GetCharacterInterval() {
    ZKKR::ScopedLock guard(m_lock);
    return m_characterInterval;
}

}  // namespace Marn2ClientLib
