/*
 * Turns game events into one-way messages to the server, and brings bell pushes back to the game.
 * A notification method fills a protobuf request and hands it to Notify, which sends it through
 * the manager held by m_core and gives up the status; session joins and leaves pass through
 * NotifySession first. Enemy kills take another road: they go to m_killCounter, and no request is
 * built for them here. Bell pushes arrive at OnPush, which the constructor registers, and m_core
 * delivers them to the callback given to SetCallback.
 */
#include "Belko/common/src/Marn2/Marn2NotifyImpl.h"

#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"

namespace Marn2Sv {

namespace Marn2NotifyImplDetail {

using Marn2ClientLib::FeatureClient::Message;

// A notification goes out with a status of its own that nobody reads: let go at once.
zk_int32 Notify(Marn2ClientLib::RequestManager* manager, zk_uint32 requestId, const Message& message,
                const zk_wchar* failureText) {
    // Starts as null because the caller never supplies a status; SendNoResult is given its address
    // to fill.
    RequestStatusEntityBase* holder = nullptr;
    const zk_int32 result = Marn2ClientLib::FeatureClient::SendNoResult(manager, requestId, message, &holder, failureText);
    // There is no return between the send and this line, so the reference is given up whether the
    // send worked or not. The result was saved first and does not depend on the status still being
    // there.
    ZKUT::DropRef(holder);
    return result;
}

// Answers false when there is no position message to write to. The join and death notifications
// then stop with kFailed, so neither goes out without its position.
bool SetPosition(Marn2PlayerData::Vector* out, const Marn2ClientLib::NotifyPosition& position) {
    if (out == nullptr) return false;
    out->set_x(position.x);
    out->set_y(position.y);
    out->set_z(position.z);
    return true;
}

// The three session notifications share one shape.
template <class Request>
zk_int32 NotifySession(Marn2ClientLib::RequestManager* manager, zk_uint32 requestId, zk_uint32 input1,
                       zk_uint32 input2, zk_uint8 input3, zk_uint32 input4, const zk_wchar* failureText) {
    // Request may be any message with these four setters. The inputs are not set in parameter
    // order: input3 is the break-in flag and input4 the event value. A flag byte counts as true
    // for any value but 0, so 2 is sent as true.
    Request request(Marn2ClientLib::GetMessageAllocator());
    request.set_host_value(input1);
    request.set_member_type(input2);
    request.set_event_value(input4);
    request.set_by_break_in(input3 != 0);
    return Notify(manager, requestId, request, failureText);
}

}  // namespace Marn2NotifyImplDetail

// The core and the kill counter share one manager, which must outlive this object since both are
// given the bare pointer. Registration waits for the body, when both members are built, because it
// hands out this object as the receiver.
Marn2NotifyImpl::Marn2NotifyImpl(Marn2ClientLib::RequestManager* manager) : m_core(manager), m_killCounter(manager) {
    const zk_uint32 ids[] = {kPushRingBell};
    // The last argument is the number of ids in the array; it has to grow with the array, and
    // OnPush needs a branch for a new id.
    m_core.Register(this, &Marn2NotifyImpl::OnPush, ids, 1);
}

Marn2NotifyImpl::~Marn2NotifyImpl() {}

void Marn2NotifyImpl::SetCallback(Callback callback) {
    // The cast passes the callback on as an rvalue, so this by-value parameter can be moved from
    // instead of copied again.
    m_core.SetCallback(static_cast<Callback&&>(callback));
}

// The flag byte is reduced to a bool: 0 is sent as false, anything else as true.
zk_int32 Marn2NotifyImpl::NotifyMirrorKnight(zk_uint8 flag) {
    Marn2RequestMessage::RequestNotifyMirrorKnight request(Marn2ClientLib::GetMessageAllocator());
    request.set_event_flag(flag != 0);
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyMirrorKnight, request,
                                         u"ミラーナイト戦のイベント通知リクエストの送信に失敗しました");
}

zk_int32 Marn2NotifyImpl::NotifyJoinGuestPlayer(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4,
                                                zk_uint8 input5, zk_uint32 input6, zk_uint32 input7, zk_uint32 input8,
                                                const Marn2ClientLib::NotifyPosition& position) {
    // The inputs do not follow the order of the fields. Of the two flag bytes, input3 says whether
    // the guest came by break-in and input5 is the member flag; input7 and input8 are the area and
    // the cell. Swapping two numbers of the same type would compile without complaint.
    Marn2RequestMessage::RequestNotifyJoinGuestPlayer request(Marn2ClientLib::GetMessageAllocator());
    request.set_player_id(input1);
    request.set_member_type(input2);
    request.set_member_extra(input4);
    request.set_member_flag(input5 != 0);
    request.set_event_value(input6);
    request.set_by_break_in(input3 != 0);
    request.set_area_id(input7);
    request.set_cell_id(input8);
    // One text serves both ways to fail, a missing position message and a failed send, so the log
    // reads the same for either.
    const zk_wchar* failure = u"ゲストプレイヤーの参加通知リクエストの送信に失敗しました";
    if (!Marn2NotifyImplDetail::SetPosition(request.mutable_position(), position)) {
        // Notify is not reached on this path, so the error has to be logged here.
        Marn2ClientLib::FeatureClient::LogError(failure);
        return Marn2ClientLib::FeatureClient::kFailed;
    }
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyJoinGuestPlayer, request,
                                         failure);
}

zk_int32 Marn2NotifyImpl::NotifyLeaveGuestPlayer(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3,
                                                 zk_uint32 input4) {
    // The fields match the session shape except the first, which is a player id here and not a
    // host value. NotifySession calls set_host_value, so this request is filled by hand.
    Marn2RequestMessage::RequestNotifyLeaveGuestPlayer request(Marn2ClientLib::GetMessageAllocator());
    request.set_player_id(input1);
    request.set_member_type(input2);
    request.set_event_value(input4);
    request.set_by_break_in(input3 != 0);
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyLeaveGuestPlayer, request,
                                         u"ゲストプレイヤーの脱退通知リクエストの送信に失敗しました");
}

// The template argument and the request id must name the same request: the first decides how the
// body is laid out, the second how it is announced. The compiler does not check that they agree.
zk_int32 Marn2NotifyImpl::NotifyJoinSession(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) {
    return Marn2NotifyImplDetail::NotifySession<Marn2RequestMessage::RequestNotifyJoinSession>(
        m_core.Manager(), Marn2ClientLib::kRequestNotifyJoinSession, input1, input2, input3, input4,
        u"ゲストプレイヤーとしてセッションへの参加通知リクエストの送信に失敗しました");
}

zk_int32 Marn2NotifyImpl::NotifyLeaveSession(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) {
    return Marn2NotifyImplDetail::NotifySession<Marn2RequestMessage::RequestNotifyLeaveSession>(
        m_core.Manager(), Marn2ClientLib::kRequestNotifyLeaveSession, input1, input2, input3, input4,
        u"参加セッションからの脱退通知リクエストの送信に失敗しました");
}

zk_int32 Marn2NotifyImpl::NotifyDisconnectSession(zk_uint32 value) {
    Marn2RequestMessage::RequestNotifyDisconnectSession request(Marn2ClientLib::GetMessageAllocator());
    // The one number given is sent as a player id.
    request.set_player_id(value);
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyDisconnectSession, request,
                                         u"セッション切断通知リクエストの送信に失敗しました");
}

zk_int32 Marn2NotifyImpl::NotifyKillPlayer(zk_uint32 input1, zk_uint8 input2, zk_uint32 input3, zk_uint32 input4,
                                           zk_uint8 input5) {
    // The inputs come as killer type, killer flag, victim value, victim type, victim flag. The
    // killer has no value of its own in this request, only a type and a flag.
    Marn2RequestMessage::RequestNotifyKillPlayer request(Marn2ClientLib::GetMessageAllocator());
    request.set_killer_phantom_type(input1);
    request.set_victim_value(input3);
    request.set_victim_phantom_type(input4);
    request.set_killer_flag(input2 != 0);
    request.set_victim_flag(input5 != 0);
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyKillPlayer, request,
                                         u"他のプレイヤーを殺害したことを通知リクエストの送信に失敗しました");
}

zk_int32 Marn2NotifyImpl::NotifyKillEnemy(zk_uint32 enemyId) {
    // kSent means here that the counter accepted the kill, not that a message has left. The bool
    // has to be translated because the codes run the other way: success is 0 and failure 1.
    return m_killCounter.RegisterKill(enemyId) ? Marn2ClientLib::FeatureClient::kSent
                                               : Marn2ClientLib::FeatureClient::kFailed;
}

zk_int32 Marn2NotifyImpl::NotifyRingBell(zk_uint32 areaId, const Marn2ClientLib::Marn2Vector<zk_uint8>& bellData) {
    Marn2RequestMessage::RequestNotifyRingBell request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(areaId);
    // The length goes along with the pointer, so bytes of value 0 inside the bell data do not cut
    // it short. Empty data is not refused here.
    request.set_ring_bell_data(Marn2ClientLib::FeatureClient::BytesOf(bellData), bellData.size());
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyRingBell, request,
                                         u"鐘音通知リクエストの送信に失敗しました");
}

zk_int32 Marn2NotifyImpl::NotifyDeath(zk_uint32 input1, zk_uint32 input2, zk_uint32 input3, zk_uint32 input4,
                                      zk_uint32 input5, zk_uint32 input6, zk_uint32 input7,
                                      const Marn2ClientLib::NotifyPosition& position) {
    Marn2RequestMessage::RequestNotifyDeath request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(input1);
    request.set_cell_id(input2);
    request.set_phantom_type(input3);
    request.set_location_type(input4);
    request.set_location_value(input5);
    // The last two numbers go in crosswise: input6 fills value 2 and input7 fills value 1. Keep
    // this in mind when matching a call to the message.
    request.set_bloodstain_value_2(input6);
    request.set_bloodstain_value_1(input7);
    const zk_wchar* failure = u"プレイヤー死亡通知リクエストの送信に失敗しました";
    // The numbers are already set at this point, but nothing has been sent, so giving up here
    // leaves no half-filled death report behind.
    if (!Marn2NotifyImplDetail::SetPosition(request.mutable_position(), position)) {
        Marn2ClientLib::FeatureClient::LogError(failure);
        return Marn2ClientLib::FeatureClient::kFailed;
    }
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyDeath, request, failure);
}

zk_int32 Marn2NotifyImpl::NotifyOfflineDeathCount(zk_uint64 count) {
    // Checked on the full 64-bit count before a request is built: 255 is sent, 256 is logged and
    // refused, and 0 passes as an ordinary count.
    if (count > kMaximumOfflineDeathCount) {
        Marn2ClientLib::FeatureClient::LogError(u"オフライン死亡回数が値域外です");
        return Marn2ClientLib::FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestNotifyOfflineDeathCount request(Marn2ClientLib::GetMessageAllocator());
    request.set_offline_death_count(count);
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyOfflineDeathCount, request,
                                         u"オフライン死亡回数通知リクエストの送信に失敗しました");
}

zk_int32 Marn2NotifyImpl::NotifyBuyItem(zk_uint32 shopId, zk_uint64 itemId, zk_uint32 totalValue, zk_uint32 buyCount) {
    // The values are passed on as given, with no range check; only the item id is 64 bits wide.
    Marn2RequestMessage::RequestNotifyBuyItem request(Marn2ClientLib::GetMessageAllocator());
    request.set_shop_id(shopId);
    request.set_item_id(itemId);
    request.set_total_value(totalValue);
    request.set_buy_count(buyCount);
    return Marn2NotifyImplDetail::Notify(m_core.Manager(), Marn2ClientLib::kRequestNotifyBuyItem, request,
                                         u"アイテム購入通知リクエストの送信に失敗しました");
}

void Marn2NotifyImpl::OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
    // Any other id is dropped without a log entry, because the body below is parsed as a bell push
    // and nothing else.
    if (pushId != kPushRingBell) return;
    // The two template arguments are the message to parse and the record the callback is given.
    // The lambda joins them and captures nothing, so it depends only on the push and the record
    // passed to it.
    m_core.Deliver<Marn2RequestMessage::PushRequestNotifyRingBell, Marn2ClientLib::RingBellPushRecord>(
        kRingBellPush, body, size, u"鐘音メッセージが届きました. %hS",
        [](const Marn2RequestMessage::PushRequestNotifyRingBell& push, Marn2ClientLib::RingBellPushRecord& record) {
            record.player_id = push.player_id();
            record.area_id = push.area_id();
            // The bytes are copied into the record's own vector so that the record does not lean
            // on the push message. When they cannot be stored the lambda answers false, though the
            // two ids are already set.
            if (!Marn2ClientLib::FeatureClient::CopyBytes(push.ring_bell_data(), &record.ring_bell_data)) {
                Marn2ClientLib::FeatureClient::LogError(u"鐘音メッセージの鐘音データの格納に失敗しました");
                return false;
            }
            return true;
        });
}

}  // namespace Marn2Sv
