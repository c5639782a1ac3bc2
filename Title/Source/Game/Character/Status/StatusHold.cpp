/*
 * Raises and lowers shared counters on a character's status record and physical proxy, at most
 * once per bit of m_holdBits. The public calls for counters go through Hold and Release, which
 * look up the counters of a bit in one table, while the proxy has its own pair of calls. Bind must
 * come first, since holds do nothing without a character. That character must still exist when
 * this object is rebound or destroyed, because both release through the stored pointer.
 */
#include "Title/Source/Game/Character/Status/StatusHold.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"

namespace StatusHoldDetail {

struct CounterGroup {
    zk_uint32 bit;
    zk_int32 counters[5];
    // Bounds the loops over counters: the unused elements are 0, and reading them would change
    // counter 0.
    zk_int32 count;
};

// The proxy bit has no row because it stands for no status counter, so Find returns null for it.
constexpr CounterGroup kGroups[] = {
    {StatusHold::kBlockGroup, {38, 39, 40, 41, 44}, 5},
    {StatusHold::kCounter35, {35}, 1},
    {StatusHold::kCounter50, {50}, 1},
    {StatusHold::kCounters51To53, {51, 52, 53}, 3},
    {StatusHold::kCounter96, {96}, 1},
};

const CounterGroup* Find(zk_uint32 bit) {
    for (const CounterGroup& group : kGroups)
        if (group.bit == bit) return &group;
    return nullptr;
}

}  // namespace StatusHoldDetail

StatusHold::~StatusHold() {
    ReleaseEverything();
}

bool StatusHold::Bind(CharacterCtrl* character) {
    if (character == nullptr) return false;
    // Must run before the pointer changes, as releasing acts on m_character. A null argument has
    // already returned and leaves the old binding and its holds intact.
    ReleaseEverything();
    m_character = character;
    // Clears bits that Release had to leave set because the old character had no status record.
    m_holdBits = 0;
    return true;
}

void StatusHold::HoldAll() {
    Hold(kBlockGroup);
    Hold(kCounter35);
    Hold(kCounter50);
    Hold(kCounters51To53);
}

// Covers exactly what HoldAll takes; the proxy and counter 96 stay held.
void StatusHold::ReleaseAll() {
    Release(kCounters51To53);
    Release(kCounter50);
    Release(kCounter35);
    Release(kBlockGroup);
}

void StatusHold::ReleaseBlockGroup() {
    Release(kBlockGroup);
}

void StatusHold::HoldProxy() {
    if (m_character == nullptr || (m_holdBits & kProxy) != 0) return;
    ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy();
    if (proxy == nullptr) return;
    proxy->RaiseSuspendCounter();
    // Marked only after the counter was raised, so a call made while there is no proxy can be
    // repeated later.
    m_holdBits |= kProxy;
}

void StatusHold::ReleaseProxy() {
    if (m_character == nullptr || (m_holdBits & kProxy) == 0) return;
    if (ChrPhysicalProxy* proxy = m_character->GetPhysicalProxy()) proxy->LowerSuspendCounter();
    // The bit is cleared even when the proxy is gone, so a later proxy is not lowered for a hold
    // it never received.
    m_holdBits &= ~kProxy;
}

void StatusHold::HoldCounter96() {
    Hold(kCounter96);
}

void StatusHold::ReleaseCounter96() {
    Release(kCounter96);
}

void StatusHold::Hold(zk_uint32 bit) {
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    const StatusHoldDetail::CounterGroup* group = StatusHoldDetail::Find(bit);
    // Testing the bit keeps a repeated hold from counting twice, which a single release could not
    // undo.
    if (status == nullptr || group == nullptr || (m_holdBits & bit) != 0) return;
    for (zk_int32 i = 0; i < group->count; ++i) ++status->requestCounters[group->counters[i]];
    m_holdBits |= bit;
}

void StatusHold::Release(zk_uint32 bit) {
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    const StatusHoldDetail::CounterGroup* group = StatusHoldDetail::Find(bit);
    if (status == nullptr || group == nullptr || (m_holdBits & bit) == 0) return;
    for (zk_int32 i = 0; i < group->count; ++i) {
        zk_int32& counter = status->requestCounters[group->counters[i]];
        // Stops at 0, so a counter that was reset elsewhere does not turn negative.
        if (counter > 0) --counter;
    }
    m_holdBits &= ~bit;
}

void StatusHold::ReleaseEverything() {
    ReleaseAll();
    ReleaseProxy();
    ReleaseCounter96();
}
