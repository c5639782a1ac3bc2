/*
 * Keeps the points a player collects for leaving multiplay and answers which types that player may
 * still host or join. Points arrive through AddPoints, either from ApplyDropOut or from the
 * per-frame Update by way of ApplyIfArmed. Both of those need the armed flag and AddPoints clears
 * it, so one arming is charged once. The allowance depends on the points alone: the remaining time
 * running out does not lift it here. Save and Load carry all three fields through the online save
 * record.
 */
#include "Title/Source/Network/Session/MultiPlayPenaltyCtrl.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace MultiPlayPenaltyCtrlDetail {

// Types 6, 8, 10, 11, 14, 15 and both variants may be hosted, type 12 joined.
constexpr zk_uint16 kAllowances[MultiPlayPenaltyCtrl::kAllowanceCount] = {
    0, 0, 0, 0, 0, 0, 0x0001, 0, 0x0001, 0, 0x0001, 0x0001, 0x0100, 0, 0x0001, 0x0001, 0, 0, 0, 0, 0x0001, 0x0001,
};

NetPenaltyParams Params() { return NetParamContainer::ReadPenaltyParams(NetGetParamContainer()); }

}  // namespace MultiPlayPenaltyCtrlDetail

zk_uint16 MultiPlayPenaltyCtrl::GetAllowanceEntry(zk_int32 index) {
    return index >= 0 && index < kAllowanceCount ? MultiPlayPenaltyCtrlDetail::kAllowances[index] : 0;
}

void MultiPlayPenaltyCtrl::Reset() {
    m_armed = 0;
    m_points = 0;
    m_remainingTime = 0.0f;
}

bool MultiPlayPenaltyCtrl::WouldRaiseLevel(zk_uint16 added) const {
    const zk_uint32 threshold = MultiPlayPenaltyCtrlDetail::Params().threshold;
    // Guards the divisions below; with no threshold there are no levels to cross.
    if (threshold == 0) return false;
    const zk_uint32 points = m_points;
    // Compares whole levels: with a threshold of 100, 90 + 20 goes from level 0 to 1 and counts,
    // while 110 + 20 stays in level 1 and does not.
    return points / threshold < (points + added) / threshold;
}

void MultiPlayPenaltyCtrl::AddPoints(zk_uint16 points) {
    // Must come before m_points changes, because the check compares the old points with the new
    // sum.
    if (WouldRaiseLevel(points)) m_remainingTime = MultiPlayPenaltyCtrlDetail::Params().duration;
    const zk_uint32 sum = static_cast<zk_uint32>(m_points) + points;
    m_points = static_cast<zk_uint16>(sum > 0xFFFFu ? 0xFFFFu : sum);
    // Update calls ApplyIfArmed each frame, so a flag left set would charge the sign-out points
    // again every frame while offline.
    m_armed = 0;
}

void MultiPlayPenaltyCtrl::ApplyIfArmed() {
    if (m_armed == 0) return;
    const INetSessionManager* session = NetGetSessionManager();
    if (session != nullptr && session->IsOnline()) return;
    AddPoints(MultiPlayPenaltyCtrlDetail::Params().signOutPoints);
}

void MultiPlayPenaltyCtrl::ApplyDropOut() {
    if (m_armed != 0) AddPoints(MultiPlayPenaltyCtrlDetail::Params().dropOutPoints);
}

void MultiPlayPenaltyCtrl::Update(zk_float32 frameTime) {
    // Runs before ApplyIfArmed so that a duration started in this frame is not shortened by it.
    // The last step may end slightly below zero, after which the countdown stops.
    if (IsOverLimit() && m_remainingTime > 0.0f) m_remainingTime -= frameTime;
    ApplyIfArmed();
}

bool MultiPlayPenaltyCtrl::IsOverLimit() const { return m_points >= MultiPlayPenaltyCtrlDetail::Params().threshold; }

MultiPlayPenaltyCtrl::Allowance MultiPlayPenaltyCtrl::GetAllowance(zk_int32 type, bool hostSide, bool kindIs2) const {
    Allowance answer;
    if (!IsOverLimit()) {
        answer.allowed = 1;
        return answer;
    }
    // Types come from partner records other machines send; the variants are no types of their own.
    if (NetMultiplayTypeTable::Find(type) == nullptr) return answer;
    zk_int32 index = type;
    if (kindIs2) {
        const zk_int32 category = NetMultiplayTypeTable::Category(type);
        if (category == 6) index = kVariantForKind2Category6;
        if (category == 12) index = kVariantForKind2Category12;
    }
    const zk_uint16 entry = GetAllowanceEntry(index);
    // Type 12 has entry 0x0100: the host side reads 0x00 and is refused, the guest side reads 0x01
    // and is allowed.
    answer.allowed = static_cast<zk_uint8>(hostSide ? entry & 0xFFu : entry >> 8);
    // Reports the entry of the type itself even when a variant decided the answer above.
    answer.entry = GetAllowanceEntry(type);
    return answer;
}

void MultiPlayPenaltyCtrl::Save(NetSvrOnlineSaveRecord& record) const {
    typedef NetSvrOnlineSaveRecord R;
    zk_uint32 timeBits;
    std::memcpy(&timeBits, &m_remainingTime, sizeof timeBits);
    record.WriteU32(R::kPenaltyValueFloat, timeBits);
    // Low byte first, matching Load: 300 points (0x012C) are stored as 0x2C, 0x01.
    record.bytes[R::kPenaltyValue16] = static_cast<zk_uint8>(m_points);
    record.bytes[R::kPenaltyValue16 + 1] = static_cast<zk_uint8>(m_points >> 8);
    record.bytes[R::kPenaltyFlag] = static_cast<zk_uint8>((record.bytes[R::kPenaltyFlag] & ~1u) | (m_armed & 1u));
}

void MultiPlayPenaltyCtrl::Load(const NetSvrOnlineSaveRecord& record) {
    typedef NetSvrOnlineSaveRecord R;
    const zk_uint32 timeBits = record.ReadU32(R::kPenaltyValueFloat);
    zk_float32 time;
    std::memcpy(&time, &timeBits, sizeof time);
    // A save is a file of the user's; a time that is no number would never run down.
    m_remainingTime = std::isfinite(time) ? time : 0.0f;
    m_points = static_cast<zk_uint16>(record.bytes[R::kPenaltyValue16] | record.bytes[R::kPenaltyValue16 + 1] << 8);
    m_armed = static_cast<zk_uint8>(record.bytes[R::kPenaltyFlag] & 1u);
}
