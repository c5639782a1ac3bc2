// The one shape every online feature client follows, written once.
//
// A request operation checks its inputs (logging the first failure), fills a message on the
// stack, hands it to the request manager and answers 0 when it went out, else 1. A result getter
// answers -2 while its status is unfinished (outputs untouched), 1 when the request manager
// refuses the answer or storing it fails, 0 when the answer was copied into the caller's
// containers. A client with pushes owns a lock and one feature callback: a push is parsed and
// handed on only while a callback is set, under the lock, and a push body that does not parse is
// dropped without a word.
//
// Requests and getters run on the game thread and take no lock; pushes arrive on the remote-call
// thread under the request manager's lock, then take the client's lock (that order, always).
#pragma once

#include <cstddef>
#include <type_traits>

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKFunctor.h"

namespace ZKLG {
struct ZKCategoryHandle;
}

namespace Marn2ClientLib {

namespace FeatureClient {

typedef Marn2Sv::RequestStatusEntityBase Status;
typedef RequestManager::Message Message;

constexpr zk_int32 kSent = 0;
constexpr zk_int32 kFailed = 1;
constexpr zk_int32 kNotFinished = -2;

// The category every feature client logs under ("Marn2ClientLib").
ZKLG::ZKCategoryHandle& Log();
// One line at level ERROR in that category.
void LogError(const zk_wchar* text);

// Hands a polling request over; on failure logs failureText (when given) and answers 1.
zk_int32 Send(RequestManager* manager, zk_uint32 requestId, const Message& message, Status** handle,
              const zk_wchar* failureText);
// The same with a default status, whose answer is never read.
zk_int32 SendNoResult(RequestManager* manager, zk_uint32 requestId, const Message& message, Status** handle,
                      const zk_wchar* failureText);

// The first two steps of every result getter: -2 (logged) when the handle holds an unfinished
// status, 1 when the request manager refused the answer (it has logged why), 0 when response
// holds it. An empty handle goes on to the request manager, which refuses it.
zk_int32 ReadResponse(RequestManager* manager, Status* handle, zk_uint32 requestId, Message& response);

// The bytes of a byte vector for a message's byte field (a valid pointer even when empty).
const void* BytesOf(const Marn2Vector<zk_uint8>& bytes);

// A byte field into the caller's byte vector: room for its length and one more byte reserved
// under the allocation guard, the vector emptied and the bytes inserted. False (vector as it was)
// when the room cannot be had.
bool CopyBytes(const ZKTX::ZKString& from, Marn2Vector<zk_uint8>* to);
// A text field with its encoding byte; false when its storage cannot be had.
bool CopyText(const ZKTX::ZKString& from, ZKTX::ZKString* to);

// A result list resized to count under the allocation guard; logs failureText and answers false
// when that fails.
template <class T>
bool ResizeList(Marn2Vector<T>* list, int count, const zk_wchar* failureText) {
    if (ResizeGuarded(*list, static_cast<zk_size_t>(count < 0 ? 0 : count))) return true;
    LogError(failureText);
    return false;
}

// A whole push body parsed into its message; false for a body the message cannot hold or that
// lacks a required field.
bool ParsePush(Message& push, const void* body, zk_uint32 size);
// The same without the check of required fields, for pushes whose readers accept absent ones.
bool ParsePushPartial(Message& push, const void* body, zk_uint32 size);
// The arrival line at level DEBUG: format holds one "%hS" for the message's text form.
void LogArrival(const zk_wchar* format, const ZKTX::ZKString& textForm);

// The range checks of a matching parameter, in this order, the first failure logged: covenant
// below 10, region below 5, NAT type below 4, level below 1000 and, when withPlaythrough, a
// playthrough number of at least 1. False on the first value out of range.
bool CheckMatchingParameter(const Marn2Sv::MatchingParameter& parameter, bool withPlaythrough);

// The player's own id, as the remote-call system holds it since login (0 without a manager).
zk_uint32 OwnPlayerId(RequestManager* manager);

}  // namespace FeatureClient

// The game's callback of a feature: (kind of push, record, record size in bytes). The record lives
// on the stack of the push handler; the callback copies what it keeps.
template <class CallbackType>
using FeatureCallback = ZKUT::ZKFunctor<void, Marn2MemoryObjectModel, CallbackType, const void*, zk_uint32>;

// What a client with pushes holds besides its operations: its lock, the request manager (not
// owned) and the feature callback (empty after construction). Registration logs once when any of
// the client's push ids could not be entered; the client works all the same without them.
template <class CallbackType>
class FeaturePushCore {
public:
    typedef FeatureCallback<CallbackType> Callback;

    explicit FeaturePushCore(RequestManager* manager) : m_manager(manager) {}
    FeaturePushCore(const FeaturePushCore&) = delete;
    FeaturePushCore& operator=(const FeaturePushCore&) = delete;
    ~FeaturePushCore() {
        {
            ZKKR::ScopedLock guard(m_lock);
        }
        m_callback.Release();
    }

    RequestManager* Manager() const { return m_manager; }

    // Enters one handler per id, in the order given, each bound to the client's push handler.
    template <class Client>
    void Register(Client* client, void (Client::*onPush)(zk_uint32, const void*, zk_uint32), const zk_uint32* ids,
                  std::size_t count) {
        bool failed = false;
        for (std::size_t i = 0; i < count; ++i) {
            RequestManager::PushHandler handler = RequestManager::PushHandler::FromMember(client, onPush);
            if (handler.IsEmpty() || m_manager == nullptr ||
                !m_manager->RegisterPushHandler(ids[i], static_cast<RequestManager::PushHandler&&>(handler)))
                failed = true;
        }
        if (failed) FeatureClient::LogError(u"プッシュコールバックの紐づけに失敗しました");
    }

    // A clone of callback replaces the previous one (destroyed); an empty one switches pushes off.
    void SetCallback(Callback callback) {
        Callback previous;
        {
            ZKKR::ScopedLock guard(m_lock);
            previous = static_cast<Callback&&>(m_callback);
            m_callback = callback;
        }
        previous.Release();
        callback.Release();
    }

    // One push of a kind: under the lock, and only while a callback is set, parses the body into
    // Push (with parse, ParsePush by default), logs arrivalText with its text form, lets fill
    // write the Record and calls the callback with type, the record and its size. A body that does
    // not parse is dropped silently; a fill that answers false (it has logged why) calls nothing.
    template <class Push, class Record, class Fill>
    void Deliver(CallbackType type, const void* body, zk_uint32 size, const zk_wchar* arrivalText, Fill fill,
                 bool (*parse)(FeatureClient::Message&, const void*, zk_uint32) = &FeatureClient::ParsePush) {
        ZKKR::ScopedLock guard(m_lock);
        if (m_callback.IsEmpty()) return;
        Push push(GetMessageAllocator());
        if (!parse(push, body, size)) return;
        FeatureClient::LogArrival(arrivalText, push.ToString());
        Record record{};
        if constexpr (std::is_same_v<decltype(fill(static_cast<const Push&>(push), record)), bool>) {
            if (!fill(static_cast<const Push&>(push), record)) return;
        } else {
            fill(static_cast<const Push&>(push), record);
        }
        m_callback(type, static_cast<const void*>(&record), static_cast<zk_uint32>(sizeof(Record)));
    }

private:
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    RequestManager* m_manager;
    Callback m_callback;
};

}  // namespace Marn2ClientLib
