/*
 * Serialises protobuf requests for the remote-call system, parses their finished responses, and
 * routes server pushes to receivers. Send does the common work for both request forms: SendRequest
 * attaches a status that keeps the body, which GetResponse later parses, while SendRequestNoResult
 * attaches one that GetResponse refuses. Initialize hooks DispatchPush into the system; it reads
 * the push id, handles three ids itself and looks the others up in the handler table. One lock
 * guards the table and the receivers, and it stays held while they are called.
 */
#include "Belko/common/src/Marn2/RequestManager.h"

#include <climits>
#include <string>

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "Belko/common/src/Marn2/RequestStatusForPolling.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace RequestManagerDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

// Answers null when the block cannot be had instead of throwing, so callers must test the result
// before using it.
template <class T, class... Args>
T* NewOnMain(Args&&... args) {
    void* block = ZKKR::HeapNew(sizeof(T), alignof(T), GetMainAllocator());
    return block != nullptr ? ::new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

// A body length the message runtime can take (it counts in int).
bool UsableBody(const void* body, zk_uint32 size) {
    // A null body passes only with size 0: null with 5 bytes is refused, and so is a size above
    // 2147483647, which would turn negative in the callers' casts to int.
    return size <= static_cast<zk_uint32>(INT_MAX) && (body != nullptr || size == 0);
}

// A wide copy of narrow text, one unit per byte, for the arrival line.
std::u16string Widen(const ZKTX::ZKString& text) {
    std::u16string wide;
    wide.reserve(text.size());
    // The step through unsigned char stops sign extension: byte 0xE3 becomes 0x00E3, where a
    // signed char would give 0xFFE3.
    for (char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

// With a floor of 5, a value of 0 gives 5 and a value of 9 stays 9.
zk_uint32 AtLeast(zk_uint32 value, zk_uint32 floor) {
    return value < floor ? floor : value;
}

}  // namespace RequestManagerDetail

RegulationDiffData::RegulationDiffData()
    : file_id(0), version(0), name(GetContextAllocator()), data(), start_time(), end_time() {
    // Both dates are fixed and valid, so the answers of SetFromFields are not looked at.
    start_time.SetFromFields(2000, 1, 1, 0, 0, 0, 0, false);
    end_time.SetFromFields(2100, 1, 1, 0, 0, 0, 0, false);
}

// Builds the time from the message's separate fields and marks it universal. Fields that form no
// date give a default ZKDateTime without that mark, which is how OnTextMessage tells the two
// apart.
ZKUT::ZKDateTime ToUniversalDateTime(const Marn2RequestMessage::DateTime& time) {
    ZKUT::ZKDateTime fields;
    // The mask keeps the low 16 bits of the year: 67560 becomes 2024.
    if (!fields.SetFromFields(static_cast<zk_int32>(time.year() & 0xFFFFu), static_cast<zk_int32>(time.month()),
                              static_cast<zk_int32>(time.day()), static_cast<zk_int32>(time.hour()),
                              static_cast<zk_int32>(time.minute()), static_cast<zk_int32>(time.second()),
                              static_cast<zk_int32>(time.millisecond()), false))
        return ZKUT::ZKDateTime();
    return ZKUT::ZKDateTime(fields.GetFileTime(), true);
}

// Folds a request's progress into one number: 2 for no status, 1 while it is not done, and the
// status's own result detail once it is. Null is tested first because the state is read through
// the pointer.
zk_uint32 GetStatusOutcome(const Marn2Sv::RequestStatusEntityBase* status) {
    if (status == nullptr) return 2;
    if (status->GetState() != Marn2Sv::RequestStatusEntityBase::kDone) return 1;
    return static_cast<zk_uint32>(status->GetResultDetail());
}

// Takes ownership of the system: the destructor deletes it through the main allocator, so it must
// have been created from that one.
RequestManager::RequestManager(Marn2Sv::RPCSystem* system)
    : m_system(system),
      m_lock(),
      m_handlers(std::less<zk_uint32>(), ZKStdAllocator<HandlerEntry>(GetMainAllocator())),
      m_textReceiver(),
      m_regulationReceiver(),
      m_uploadReceivers(ZKStdAllocator<UploadSettingsReceiver>(GetMainAllocator())) {}

RequestManager::~RequestManager() {
    // The system goes first, and outside the lock: its push handler captures this manager and
    // takes m_lock, so the lock and the tables must still exist while the system is being torn
    // down.
    if (m_system != nullptr) ZKKR::DeleteObject(m_system, GetMainAllocator());
    m_system = nullptr;
    ZKKR::ScopedLock guard(m_lock);
    m_uploadReceivers.clear();
    m_regulationReceiver.Release();
    m_textReceiver.Release();
    m_handlers.clear();
}

bool RequestManager::Initialize() {
    if (m_system == nullptr || !m_system->Initialize()) return false;
    // The registration's own answer is not looked at: without it no push arrives, nothing worse.
    m_system->RegisterPushHandler(kPushMessageId,
                                  [this](Belko::Communication::Connection*, const zk_uint8*, zk_uint32,
                                         const zk_uint8* body, zk_uint32 size) { DispatchPush(body, size); });
    return true;
}

// Empties only the handler table; the text, regulation and upload-settings receivers stay set.
// After another Initialize, handlers must be registered again but receivers need not be.
void RequestManager::Finalize() {
    if (m_system != nullptr) m_system->Finalize();
    ZKKR::ScopedLock guard(m_lock);
    m_handlers.clear();
}

// Shared tail of both request forms. True means the system gave the request a non-zero serial, not
// that the server has answered; the outcome arrives later through status.
bool RequestManager::Send(zk_uint32 requestId, const Message& message, Status* status, Status** holder,
                          Marn2Sv::RequestPreprocess completion) {
    using namespace RequestManagerDetail;
    if (m_system == nullptr || status == nullptr) return false;
    const int size = message.ByteSize();
    if (size < 1) return m_system->SendRequest(requestId, nullptr, 0, status, holder, nullptr) != 0;
    ZKKR::ZKAllocator* heap = GetMessageAllocator();
    zk_uint8* buffer = static_cast<zk_uint8*>(heap->AllocateAligned(static_cast<zk_size_t>(size), 8));
    if (buffer == nullptr) {
        ZKLG::LogError(g_log, u"シリアライズ用一時バッファの確保に失敗しました");
        return false;
    }
    if (!message.SerializeToArray(buffer, size)) {
        ZKLG::LogError(g_log, u"送信メッセージのシリアライズに失敗しました");
        heap->Free(buffer);
        return false;
    }
    // The remote-call system copies the bytes.
    const zk_uint32 serial = m_system->SendRequest(requestId, buffer, static_cast<zk_uint32>(size), status, holder,
                                                   std::move(completion));
    heap->Free(buffer);
    return serial != 0;
}

bool RequestManager::SendRequest(zk_uint32 requestId, const Message& message, Status** holder,
                                 PostProcess postProcess, Marn2Sv::RequestPreprocess completion) {
    using namespace RequestManagerDetail;
    RequestStatusForPolling* status = NewOnMain<RequestStatusForPolling>(requestId, postProcess);
    // The status was built with its own post-process, so this lets go only of the by-value
    // parameter, before the failure test so that both paths do it.
    postProcess.Release();
    if (status == nullptr) {
        ZKLG::LogError(g_log, u"結果受取り用エンティティの生成に失敗しました");
        return false;
    }
    // Holds a reference across the send. When the send fails and nothing else has taken the
    // status, it is freed as this pointer goes out of scope.
    ZKUT::ZKReferencePointer<RequestStatusForPolling> held(status);
    return Send(requestId, message, status, holder, std::move(completion));
}

bool RequestManager::SendRequestNoResult(zk_uint32 requestId, const Message& message, Status** holder,
                                         Marn2Sv::RequestPreprocess completion) {
    using namespace RequestManagerDetail;
    RequestStatusForDefault* status = NewOnMain<RequestStatusForDefault>();
    if (status == nullptr) {
        ZKLG::LogError(g_log, u"結果受取り用エンティティの生成に失敗しました");
        return false;
    }
    ZKUT::ZKReferencePointer<RequestStatusForDefault> held(status);
    return Send(requestId, message, status, holder, std::move(completion));
}

// Checks run from general to specific: finished without error, right status type, matching request
// id, then the parse. When only the parse fails, response may already hold part of the data, so
// callers must not use it after a false answer.
bool RequestManager::GetResponse(Status* status, zk_uint32 requestId, Message& response) {
    using namespace RequestManagerDetail;
    if (status == nullptr || status->GetState() != Status::kDone || status->GetResultCode() != 0) {
        ZKLG::LogError(g_log, u"正常終了しなかったので値をとることはできない。");
        return false;
    }
    // The type test compares the name's address, never its characters.
    if (status->GetStatusName() != RequestStatusForPolling::kStatusName) {
        ZKLG::LogError(g_log, u"型が一致しなかった。呼び出し不整合と思われる。");
        return false;
    }
    // The cast is valid only because the name test above has passed. The reference keeps the
    // status, and the body inside it, alive during the parse.
    ZKUT::ZKReferencePointer<RequestStatusForPolling> polling(static_cast<RequestStatusForPolling*>(status));
    if (polling->GetRequestId() != requestId) {
        ZKLG::LogError(g_log, u"指定された非同期ステータスとリクエストIDが一致していません");
        return false;
    }
    const Marn2Vector<zk_uint8>& body = polling->GetBody();
    // An empty vector may answer null from data(), so an empty body is parsed from this byte's
    // address with length 0.
    static const zk_uint8 kNoBytes = 0;
    const void* data = body.empty() ? &kNoBytes : static_cast<const void*>(body.data());
    if (body.size() > static_cast<zk_size_t>(INT_MAX) || !response.ParseFromArray(data, static_cast<int>(body.size()))) {
        ZKLG::LogError(g_log, u"ProtocolBuffersでのパースに失敗しました");
        return false;
    }
    return true;
}

// The first handler for an id wins; a second is logged and refused, leaving the first in place.
// The three ids DispatchPush switches on never reach this table, so a handler registered under one
// of them is not called.
bool RequestManager::RegisterPushHandler(zk_uint32 pushId, PushHandler handler) {
    using namespace RequestManagerDetail;
    ZKKR::ScopedLock guard(m_lock);
    bool inserted = false;
    if (m_handlers.find(pushId) == m_handlers.end()) {
        inserted = AllocationGuard::Run([&] { m_handlers.emplace(pushId, handler); });
    } else {
        ZKLG::LogError(g_log, u"リクエストID(%d)とコールバック関数の紐づけに失敗しました. 多重登録の可能性があります.",
                       static_cast<zk_int32>(pushId));
    }
    // Parameters outlive the guard, so releasing here lets go of the caller's copy while the lock
    // is still held. The copy in the table is separate.
    handler.Release();
    return inserted;
}

void RequestManager::SetTextMessageReceiver(TextMessageReceiver receiver) {
    ZKKR::ScopedLock guard(m_lock);
    m_textReceiver = receiver;
    receiver.Release();
}

void RequestManager::SetRegulationDiffReceiver(RegulationDiffReceiver receiver) {
    ZKKR::ScopedLock guard(m_lock);
    m_regulationReceiver = receiver;
    receiver.Release();
}

void RequestManager::AddUploadSettingsReceiver(UploadSettingsReceiver receiver) {
    ZKKR::ScopedLock guard(m_lock);
    // Empty receivers are dropped here, which lets OnUploadSettings call each entry without a
    // test. Duplicates are kept: a receiver added twice is called twice per push.
    if (receiver) AllocationGuard::Run([&] { m_uploadReceivers.push_back(receiver); });
    receiver.Release();
}

// Counts table entries only, not the three pushes that DispatchPush handles itself.
zk_uint32 RequestManager::GetPushHandlerCount() {
    ZKKR::ScopedLock guard(m_lock);
    return static_cast<zk_uint32>(m_handlers.size());
}

// The body is parsed twice: here as a bare header to learn the id, then in full by the chosen
// method. The size check comes first, since later steps use the length as an int.
void RequestManager::DispatchPush(const void* body, zk_uint32 size) {
    using namespace RequestManagerDetail;
    ZKKR::ScopedLock guard(m_lock);
    // Only the id: fields the header does not know are skipped, and no field is required.
    Marn2RequestMessage::PushRequestHeader header(GetMessageAllocator());
    if (!UsableBody(body, size) || !header.ParsePartialFromArray(body, static_cast<int>(size))) {
        ZKLG::LogError(g_log, u"サーバーからのプッシュメッセージのパースに失敗しました");
        return;
    }
    const zk_uint32 pushId = header.request_id();
    const int length = static_cast<int>(size);
    switch (pushId) {
        case Marn2RequestMessage::kPushManagementText:
            OnTextMessage(body, length);
            return;
        case Marn2RequestMessage::kPushRegulationFileUpdate:
            OnRegulationFileUpdate(body, length);
            return;
        case Marn2RequestMessage::kPushPlayerInfoUploadConfig:
            OnUploadSettings(body, length);
            return;
        default:
            break;
    }
    HandlerTable::iterator found = m_handlers.find(pushId);
    if (found == m_handlers.end()) {
        ZKLG::LogWarn(g_log, u"サーバーから知らないプッシュメッセージが送られてきました. req_id=%d",
                      static_cast<zk_int32>(pushId));
        return;
    }
    // The handler gets the whole body, header fields included, and runs with m_lock held. Locks it
    // takes are therefore nested inside this one and must not be taken in the opposite order
    // elsewhere.
    found->second(pushId, body, size);
}

void RequestManager::OnTextMessage(const void* body, int size) {
    using namespace RequestManagerDetail;
    Marn2RequestMessage::ManagementTextMessage message(GetMessageAllocator());
    if (!message.ParseFromArray(body, size)) {
        ZKLG::LogError(g_log, u"サーバーからテキストメッセージが到着しましたがパースに失敗しました");
        return;
    }
    // A date-time not marked as UTC (the zero one among them) goes on as it is.
    const ZKUT::ZKDateTime universal = ToUniversalDateTime(message.time());
    const ZKUT::ZKDateTime local = universal.IsUniversal() ? universal.ToLocalTime() : universal;
    // The receiver gets the text with its bytes untouched; the widened copy below serves only the
    // log line.
    if (m_textReceiver) m_textReceiver(message.text(), local, message.language(), message.value_5());
    const std::u16string wide = Widen(message.text());
    ZKLG::LogDebug(g_log, u"サーバーからメッセージが到着しました : %s (%04d-%02d-%02d %02d:%02d:%02d)", wide.c_str(),
                   local.GetYear(), local.GetMonth(), local.GetDay(), local.GetHour(), local.GetMinute(),
                   local.GetSecond());
}

void RequestManager::OnRegulationFileUpdate(const void* body, int size) {
    using namespace RequestManagerDetail;
    Marn2RequestMessage::RegulationFileUpdatePushMessage push(GetMessageAllocator());
    if (!push.ParseFromArray(body, size)) {
        ZKLG::LogError(g_log, u"サーバーからレギュレーションファイル差分データが到着しましたがパースに失敗しました");
        return;
    }
    const Marn2RequestMessage::RegulationFileUpdateMessage& update = push.update();
    Marn2Vector<RegulationDiffData> diffs;
    const zk_size_t count = static_cast<zk_size_t>(update.diffs_size());
    // Once sizing or a copy fails, filled stays false, the loop stops and nothing is delivered, so
    // the receiver never sees a half-filled list.
    bool filled = ResizeGuarded(diffs, count);
    for (zk_size_t i = 0; filled && i < count; ++i) {
        const Marn2RequestMessage::RegulationFileDiffData& diff = update.diffs(static_cast<int>(i));
        RegulationDiffData& entry = diffs[i];
        entry.file_id = diff.regulation_version();
        entry.version = diff.base_regulation_version();
        // Both times are passed on as universal, without the local conversion that OnTextMessage
        // makes.
        entry.start_time = ToUniversalDateTime(diff.first_time());
        entry.end_time = ToUniversalDateTime(diff.second_time());
        filled = AllocationGuard::Run([&] {
            entry.name.assignFrom(diff.path());
            entry.data.clear();
            const ZKTX::ZKString& bytes = diff.diff_data();
            // The copy goes by size, not by terminator, because the difference is binary and may
            // contain zero bytes.
            entry.data.insert(entry.data.end(), reinterpret_cast<const zk_uint8*>(bytes.data()),
                              reinterpret_cast<const zk_uint8*>(bytes.data()) + bytes.size());
        });
    }
    if (!filled) {
        ZKLG::LogError(g_log, u"レギュレーション差分ファイル格納用一時バッファの確保に失敗しました");
        return;
    }
    // The list is local to this call, so a receiver that needs the data later must keep its own
    // copy.
    if (m_regulationReceiver) m_regulationReceiver(diffs);
    ZKLG::LogDebug(g_log, u"サーバーからレギュレーション差分データが到着しました. %d 件", static_cast<zk_int32>(diffs.size()));
}

void RequestManager::OnUploadSettings(const void* body, int size) {
    using namespace RequestManagerDetail;
    Marn2RequestMessage::PlayerInfoUploadConfigPushMessage push(GetMessageAllocator());
    if (!push.ParseFromArray(body, size)) {
        ZKLG::LogError(g_log, u"サーバーからプレイヤーステータスアップロード設定データが到着しましたがパースに失敗しました");
        return;
    }
    const Marn2RequestMessage::PlayerStatusUploadConfig& config = push.upload_config();
    ZKUT::ZKVector<unsigned int> ids(GetMessageAllocator());
    bool stored = true;
    // Stops at the first id that cannot be stored. The push is then dropped whole, since a
    // shortened list would pass for the server's full choice of items.
    for (int i = 0; stored && i < config.status_item_ids_size(); ++i) stored = ids.TryPushBack(config.status_item_ids(i));
    if (!stored) {
        ZKLG::LogError(g_log, u"プレイヤーステータスアップロード設定格納用一時バッファの確保に失敗しました");
        return;
    }
    // The floors keep a missing or very small interval, such as 0, from reaching the receivers.
    const unsigned int statusInterval = AtLeast(config.status_interval(), kMinimumStatusInterval);
    const unsigned int characterInterval = AtLeast(push.character_interval(), kMinimumCharacterInterval);
    const unsigned int killCountInterval = AtLeast(push.third_interval(), kMinimumKillCountInterval);
    // Receivers run in the order they were added. One must not add another from inside its call,
    // because growing the vector can move the entries being walked.
    for (const UploadSettingsReceiver& receiver : m_uploadReceivers)
        receiver(ids, statusInterval, characterInterval, killCountInterval);
    ZKLG::LogDebug(g_log, u"プレイヤーステータスアップロード設定データが到着しました.");
}

}  // namespace Marn2ClientLib
