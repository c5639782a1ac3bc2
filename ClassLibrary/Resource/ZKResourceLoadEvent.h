// Load events: what a load-event queue reports to its client about one request (its key, a result
// code, the client's user data) together with a handle of its own on the request's info, so the
// event keeps the info alive until it is drained. Also the load result codes.
#pragma once

#include "ClassLibrary/Resource/ZKResourceHandle.h"

// The load result codes, in one list: (name, value, text).
#define ZKRS_LOAD_RESULT_LIST(X)                                                              \
    X(kLoadResultComplete, 1, "complete")                                                     \
    X(kLoadResultStarted, 2, "transfer started")                                              \
    X(kLoadResultStreamBlockReady, 3, "stream buffer filled")                                 \
    X(kLoadResultNoData, 5, "finished without data")                                          \
    X(kLoadResultNotification, 6, "notification of the transfer task manager")                \
    X(kLoadResultIntegrityFailed, -245, "integrity check failed")                             \
    X(kLoadResultHeaderRejected, -246, "header rejected by the interpreter")                  \
    X(kLoadResultBufferUnavailable, -247, "destination buffer not available yet")             \
    X(kLoadResultNoSlot, -248, "no free resource slot")                                       \
    X(kLoadResultNoTask, -250, "no transfer task")                                            \
    X(kLoadResultReadFailed, -252, "read failed")                                             \
    X(kLoadResultReadStreamError, -253, "read failed with stream error -21")                  \
    X(kLoadResultOpenFailed, -254, "open failed")                                             \
    X(kLoadResultCancelledByFlag, -255, "cancelled through the cancel request")               \
    X(kLoadResultCancelled, -256, "cancelled, terminated or left incomplete")

namespace ZKRS {

#define ZKRS_LOAD_RESULT_ENUM(name, value, text) name = value,
enum ZKResourceLoadResult : zk_int32 { ZKRS_LOAD_RESULT_LIST(ZKRS_LOAD_RESULT_ENUM) };
#undef ZKRS_LOAD_RESULT_ENUM

// The code's text; "unknown result" for a value not in the list.
const char* GetLoadResultText(zk_int32 result);
// 1 and 5.
bool IsLoadSucceeded(zk_int32 result);
// -255 and -256.
bool IsLoadCancelled(zk_int32 result);
// Whether the request has ended with this event: success, cancellation or any failure except the
// informational -247.
bool IsLoadFinal(zk_int32 result);

class ZKResourceLoadEvent {
public:
    ZKResourceLoadEvent() : m_key(), m_result(0), m_userData(nullptr) {}
    ZKResourceLoadEvent(const ZKResourceKey& key, zk_int32 result, void* userData)
        : m_key(key), m_result(result), m_userData(userData) {}
    ZKResourceLoadEvent(const ZKResourceLoadEvent&) = default;
    ZKResourceLoadEvent& operator=(const ZKResourceLoadEvent&) = default;
    virtual ~ZKResourceLoadEvent() {}

    const ZKResourceKey& GetKey() const { return m_key; }
    zk_int32 GetResult() const { return m_result; }
    void* GetUserData() const { return m_userData; }

protected:
    // The info the manager finds for the key; null for a key without path or without a manager.
    static ZKResourceInfo* FindInfo(const ZKResourceKey& key);

private:
    ZKResourceKey m_key;
    zk_int32 m_result;
    void* m_userData;
};

class ZKResourceFileLoadEvent : public ZKResourceLoadEvent {
public:
    ZKResourceFileLoadEvent() = default;
    // On the posting thread: the handle is bound to the info the manager finds for the key.
    ZKResourceFileLoadEvent(const ZKResourceKey& key, zk_int32 result, void* userData)
        : ZKResourceLoadEvent(key, result, userData), m_handle(FindInfo(key)) {}
    ZKResourceFileLoadEvent(const ZKResourceFileLoadEvent&) = default;
    ZKResourceFileLoadEvent& operator=(const ZKResourceFileLoadEvent&) = default;

    ZKResourceFileHandle& GetHandle() { return m_handle; }
    const ZKResourceFileHandle& GetHandle() const { return m_handle; }

private:
    ZKResourceFileHandle m_handle;
};

class ZKResourceStreamLoadEvent : public ZKResourceLoadEvent {
public:
    ZKResourceStreamLoadEvent() = default;
    ZKResourceStreamLoadEvent(const ZKResourceKey& key, zk_int32 result, void* userData,
                              ZKResourceStreamQueueInterface* queue)
        : ZKResourceLoadEvent(key, result, userData), m_handle(FindInfo(key), queue) {}
    ZKResourceStreamLoadEvent(const ZKResourceStreamLoadEvent&) = default;
    ZKResourceStreamLoadEvent& operator=(const ZKResourceStreamLoadEvent&) = default;

    ZKResourceStreamHandle& GetHandle() { return m_handle; }
    const ZKResourceStreamHandle& GetHandle() const { return m_handle; }

private:
    ZKResourceStreamHandle m_handle;
};

}  // namespace ZKRS
