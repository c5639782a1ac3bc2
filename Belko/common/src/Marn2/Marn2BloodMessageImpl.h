// The blood-message client: creates, removes and re-enters a player's message, lists the messages
// of a set of map cells, rates a message and reads the ratings of one's own, and hands the server's
// rating push (938) to the game's callback. Area and cell ids pass through unchanged; the message
// content is carried as it stands.
#pragma once

#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

namespace Marn2ClientLib {

// One cell of the list request: cell id and the two largest counts wanted from it.
struct BloodMessageCellLimit {
    zk_uint32 cell_id;
    zk_uint32 first_count;
    zk_uint32 second_count;
};

// One listed message.
struct BloodMessageListData {
    BloodMessageListData();

    zk_uint32 area_id;
    zk_uint32 cell_id;
    zk_uint32 player_id;
    zk_uint32 character_id;
    ZKTX::ZKString user_id;  // the writer's online id, empty with encoding 0 until filled
    zk_uint32 blood_message_id;
    zk_uint32 evaluation_count;
    Marn2Vector<zk_uint8> message_data;
};

// The ratings of one message; flag 1 when the server sent the second value.
struct BloodMessageEvaluationData {
    zk_uint32 first_value;
    zk_uint32 second_value;
    zk_uint8 has_second_value;
};

// The record of a rating push: who rated which message.
struct BloodMessageEvaluationPushRecord {
    zk_uint32 player_id;
    zk_uint32 blood_message_id;
};

class Marn2BloodMessage {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;
    enum CallbackType : zk_int32 { kEvaluationPush = 0 };
    typedef FeatureCallback<CallbackType> Callback;

    virtual ~Marn2BloodMessage() {}
    virtual void SetCallback(Callback callback) = 0;
    virtual zk_int32 CreateBloodMessage(Status** handle, zk_uint32 characterId, zk_uint32 areaId, zk_uint32 cellId,
                                        const Marn2Vector<zk_uint8>& content) = 0;
    virtual zk_int32 CreateBloodMessageResult(Status* handle, zk_uint32* bloodMessageId) = 0;
    virtual zk_int32 RemoveBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                        zk_uint32 bloodMessageId) = 0;
    virtual zk_int32 ReentryBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                         zk_uint32 bloodMessageId) = 0;
    virtual zk_int32 GetBloodMessageList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                                         const Marn2Vector<BloodMessageCellLimit>& limits) = 0;
    virtual zk_int32 GetBloodMessageListResult(Status* handle, Marn2Vector<BloodMessageListData>* list) = 0;
    virtual zk_int32 EvaluateBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                          zk_uint32 bloodMessageId) = 0;
    virtual zk_int32 GetBloodMessageEvaluation(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                               zk_uint32 bloodMessageId) = 0;
    virtual zk_int32 GetBloodMessageEvaluationResult(Status* handle, BloodMessageEvaluationData* evaluation) = 0;
};

class Marn2BloodMessageImpl : public Marn2BloodMessage, public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kPushEvaluateBloodMessage = 938;

    // Registers push 938 with the request manager (not owned).
    explicit Marn2BloodMessageImpl(RequestManager* manager);
    ~Marn2BloodMessageImpl() override;

    void SetCallback(Callback callback) override;
    // The content must not be empty. The character id goes to field 3, area and cell to 1 and 2.
    zk_int32 CreateBloodMessage(Status** handle, zk_uint32 characterId, zk_uint32 areaId, zk_uint32 cellId,
                                const Marn2Vector<zk_uint8>& content) override;
    zk_int32 CreateBloodMessageResult(Status* handle, zk_uint32* bloodMessageId) override;
    zk_int32 RemoveBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 bloodMessageId) override;
    zk_int32 ReentryBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                 zk_uint32 bloodMessageId) override;
    // The limit list must not be empty.
    zk_int32 GetBloodMessageList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                                 const Marn2Vector<BloodMessageCellLimit>& limits) override;
    zk_int32 GetBloodMessageListResult(Status* handle, Marn2Vector<BloodMessageListData>* list) override;
    zk_int32 EvaluateBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                  zk_uint32 bloodMessageId) override;
    zk_int32 GetBloodMessageEvaluation(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                       zk_uint32 bloodMessageId) override;
    zk_int32 GetBloodMessageEvaluationResult(Status* handle, BloodMessageEvaluationData* evaluation) override;

    // The push handler the request manager calls on the remote-call thread.
    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size);

private:
    FeaturePushCore<CallbackType> m_core;
};

}  // namespace Marn2ClientLib
