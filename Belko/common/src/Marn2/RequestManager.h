// The single road between the online feature clients and the remote-call system, which it owns:
// it serialises a request into one exact-size buffer and hands it over with a status, checks and
// parses a finished request's answer, and receives every push of the game server (remote-call
// message 800). The server's text (905), regulation update (907) and upload settings (908) it
// handles itself; any other push id goes to the handler a feature client registered for it.
//
// Sends and GetResponse run on the game thread; responses and DispatchPush on the remote-call
// thread. DispatchPush, the receivers' setters and RegisterPushHandler take the manager's
// re-entrant lock, and handlers and receivers run under it.
#pragma once

#include <map>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Belko/common/src/Marn2/RegulationDiffData.h"
#include "Belko/common/src/Marn2Sv/RPCSystem.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKFunctor.h"

namespace google_custom_ns {
namespace protobuf {
class MessageLite;
}
}  // namespace google_custom_ns

namespace Marn2RequestMessage {
class DateTime;
}

namespace Marn2Sv {
class RequestStatusEntityBase;
}

namespace Marn2ClientLib {

class RequestManager {
public:
    // Functor implementations of the manager itself live on the main allocator.
    struct InternalMemoryObjectModel {
        static ZKKR::ZKAllocator* GetAllocator() { return GetMainAllocator(); }
    };

    // The remote-call message every push arrives under.
    static constexpr zk_uint32 kPushMessageId = 800;
    // No upload-settings push lowers an interval below these; an absent interval gets its floor.
    static constexpr zk_uint32 kMinimumStatusInterval = 5;
    static constexpr zk_uint32 kMinimumCharacterInterval = 60;
    static constexpr zk_uint32 kMinimumKillCountInterval = 5;

    // (push id, body, size): the whole push body, its id field included.
    typedef ZKUT::ZKFunctor<void, InternalMemoryObjectModel, zk_uint32, const void*, zk_uint32> PushHandler;
    // (text, local date-time, language code, text attribute).
    typedef ZKUT::ZKFunctor<void, Marn2MemoryObjectModel, const ZKTX::ZKString&, const ZKUT::ZKDateTime&, zk_uint32,
                            zk_uint32>
        TextMessageReceiver;
    typedef ZKUT::ZKFunctor<void, Marn2MemoryObjectModel, const Marn2Vector<RegulationDiffData>&>
        RegulationDiffReceiver;
    // (status item ids, status interval, character interval, kill-count interval).
    typedef ZKUT::ZKFunctor<void, Marn2MemoryObjectModel, const ZKUT::ZKVector<unsigned int>&, unsigned int,
                            unsigned int, unsigned int>
        UploadSettingsReceiver;
    // Runs over a polling status's stored body before it completes; false fails the request.
    typedef ZKUT::ZKFunctor<bool, Marn2MemoryObjectModel, Marn2Vector<zk_uint8>&> PostProcess;
    typedef google_custom_ns::protobuf::MessageLite Message;
    typedef Marn2Sv::RequestStatusEntityBase Status;

    // Takes ownership of the remote-call system (freed to the main allocator).
    explicit RequestManager(Marn2Sv::RPCSystem* system);
    virtual ~RequestManager();
    RequestManager(const RequestManager&) = delete;
    RequestManager& operator=(const RequestManager&) = delete;

    // Initialises the remote-call system and registers DispatchPush under message 800.
    bool Initialize();
    // Finalises the remote-call system, then empties the push handler table.
    void Finalize();

    // The common send: a size-0 message goes with no data. The remote-call system puts a reference
    // to the status into the holder and marks it sent. False on any failure (logged).
    bool Send(zk_uint32 requestId, const Message& message, Status* status, Status** holder,
              Marn2Sv::RequestPreprocess completion);
    // A polling status for the id, so that GetResponse can read the answer.
    bool SendRequest(zk_uint32 requestId, const Message& message, Status** holder,
                     PostProcess postProcess = PostProcess(), Marn2Sv::RequestPreprocess completion = nullptr);
    // A default status: the answer is not read.
    bool SendRequestNoResult(zk_uint32 requestId, const Message& message, Status** holder,
                             Marn2Sv::RequestPreprocess completion = nullptr);
    // Parses the answer of a finished, successful polling status of requestId into response; the
    // status keeps its body, so a second call parses it again.
    bool GetResponse(Status* status, zk_uint32 requestId, Message& response);

    // False, with the first handler kept, when the id has one already.
    bool RegisterPushHandler(zk_uint32 pushId, PushHandler handler);
    // An empty functor clears the receiver.
    void SetTextMessageReceiver(TextMessageReceiver receiver);
    void SetRegulationDiffReceiver(RegulationDiffReceiver receiver);
    void AddUploadSettingsReceiver(UploadSettingsReceiver receiver);

    // Every push of the server, on the remote-call thread.
    void DispatchPush(const void* body, zk_uint32 size);

    Marn2Sv::RPCSystem* GetRPCSystem() const { return m_system; }
    zk_uint32 GetPushHandlerCount();

private:
    typedef std::pair<const zk_uint32, PushHandler> HandlerEntry;
    typedef std::map<zk_uint32, PushHandler, std::less<zk_uint32>, ZKStdAllocator<HandlerEntry>> HandlerTable;

    void OnTextMessage(const void* body, int size);
    void OnRegulationFileUpdate(const void* body, int size);
    void OnUploadSettings(const void* body, int size);

    Marn2Sv::RPCSystem* m_system;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    HandlerTable m_handlers;
    TextMessageReceiver m_textReceiver;
    RegulationDiffReceiver m_regulationReceiver;
    std::vector<UploadSettingsReceiver, ZKStdAllocator<UploadSettingsReceiver>> m_uploadReceivers;
};

// 2 for an empty handle, 1 while the status has not finished, else its detail code.
zk_uint32 GetStatusOutcome(const Marn2Sv::RequestStatusEntityBase* status);

// A protocol date and time (UTC) as a UTC date-time; the zero date-time when its fields are no
// calendar date (those of an absent message are all 0).
ZKUT::ZKDateTime ToUniversalDateTime(const Marn2RequestMessage::DateTime& time);

}  // namespace Marn2ClientLib
