/*
 * Runs a script machine frame by frame and keeps the timers, value slots and command nodes its
 * script works with. During the machine's step, events set timers and slots or, through
 * FindCommandNode, touch the node of a lasting command; the sweep at the end of AddTime then
 * continues the touched nodes and frees the rest. The touched flag is therefore the link between
 * the two halves of a frame, and the step has to come before the sweep. Nodes sit in one singly
 * linked list owned by the controller. Derived hosts add their own commands by overriding the
 * virtual hooks for events, queries and nodes.
 */
#include "Title/Source/Game/Character/Script/CommonOrvaneCtrl.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/World/GameWorld.h"

// Restores the sign of the 13-bit number: 0x1FFF is 8191 - 8192 = -1, and 0x1000 is -4096.
zk_int32 OrvaneCommandNode::GetSlot() const {
    const zk_int32 raw = flags & kSlotMask;
    return raw >= 0x1000 ? raw - 0x2000 : raw;
}

CommonOrvaneCtrl::CommonOrvaneCtrl(ZKKR::ZKAllocator* nodeAllocator) : m_nodeAllocator(nodeAllocator) {}

CommonOrvaneCtrl::~CommonOrvaneCtrl() {
    // Inside a destructor an override in a derived class is no longer reached, so a derived host
    // has to release what it owns in its own destructor.
    CommonOrvaneCtrl::Stop();
}

void CommonOrvaneCtrl::OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    (void)machine;
    // Any other id goes to the base, which does nothing.
    if (!ExecuteCommonCommand(event)) OrvaneCtrl::OnEvent(event, machine);
}

// Answers true for a known id even when the slot is out of range: the command is then dropped and
// does not go on to the base.
bool CommonOrvaneCtrl::ExecuteCommonCommand(const Orvane::OrvaneEvent& event) {
    const zk_int32 id = event.GetId();
    switch (id) {
        case kCommandSetValueSlotRandom: {
            const zk_int32 slot = ArgumentInt(event, 1);
            // IsSlot tests against the timer count; it fits the value slots because both counts
            // are 4, and a change to either count needs a separate test.
            if (IsSlot(slot)) m_valueSlots[slot] = NextRandom(ArgumentInt(event, 2), ArgumentInt(event, 3));
            return true;
        }
        case kCommandStartTimer: {
            const zk_int32 slot = ArgumentInt(event, 1);
            if (IsSlot(slot)) {
                m_timers[slot] = 0.0f;
                m_timerRunningBits |= static_cast<zk_uint8>(1u << slot);
            }
            return true;
        }
        case kCommandResumeTimer: {
            const zk_int32 slot = ArgumentInt(event, 1);
            // Unlike a start, a resume keeps the time already gathered.
            if (IsSlot(slot)) m_timerRunningBits |= static_cast<zk_uint8>(1u << slot);
            return true;
        }
        case kCommandPauseTimer: {
            const zk_int32 slot = ArgumentInt(event, 1);
            if (IsSlot(slot)) m_timerRunningBits &= static_cast<zk_uint8>(~(1u << slot));
            return true;
        }
        case kCommandNoOperation:
            return true;
        default:
            return false;
    }
}

void CommonOrvaneCtrl::AddTime(zk_float32 dt) {
    // The base steps the machine unless the controller is suspended; commands and state entries
    // arrive during the step.
    Update();
    // Runs after the step, so a timer started in this frame already reads dt at its end, and one
    // paused in this frame does not gain it. The state time behaves the same way after a state
    // entry.
    for (zk_int32 n = 0; n < kTimerCount; ++n) {
        if ((m_timerRunningBits & (1u << n)) != 0) m_timers[n] += dt;
    }
    m_stateTime += dt;
    // The list reverses at every sweep; nothing depends on its order.
    OrvaneCommandNode* node = m_commandNodes;
    // The list is detached first and rebuilt from the survivors. A node made from within
    // ContinueCommand or EndCommand lands on the new list and is not visited by this sweep.
    m_commandNodes = nullptr;
    while (node != nullptr) {
        // Read before the node is relinked or freed, since both make its next pointer useless for
        // the walk.
        OrvaneCommandNode* next = node->next;
        if ((node->flags & OrvaneCommandNode::kTouched) != 0) {
            ContinueCommand(dt, node);
            // Clearing the mark is what ends the node at the next sweep unless its command is
            // issued again. The continued mark stays set for the rest of the node's life.
            node->flags &= static_cast<zk_uint16>(~OrvaneCommandNode::kTouched);
            node->next = m_commandNodes;
            m_commandNodes = node;
        } else {
            EndCommand(node);
            FreeNode(node);
        }
        node = next;
    }
}

bool CommonOrvaneCtrl::Start(zk_int32 machineId) {
    // A failed start leaves the stored id unchanged.
    if (!OrvaneCtrl::Start(machineId)) return false;
    m_stateTime = 0.0f;
    m_stateRandom = RandomRange(0.0f, 1.0f);
    m_machineId = machineId;
    return true;
}

void CommonOrvaneCtrl::OnHook(Orvane::OrvaneMachine* machine) {
    (void)machine;
    m_stateTime = 0.0f;
    m_stateRandom = RandomRange(0.0f, 1.0f);
    OrvaneCommandNode* node = m_commandNodes;
    m_commandNodes = nullptr;
    while (node != nullptr) {
        OrvaneCommandNode* next = node->next;
        // This flag wins over the touched mark: a node touched earlier in the same step is still
        // ended here. Survivors keep their touched mark, so the sweep of this frame continues
        // them.
        if ((node->flags & OrvaneCommandNode::kEndsAtStateEntry) != 0) {
            EndCommand(node);
            FreeNode(node);
        } else {
            // Survives the state change; ends at the next sweep unless touched again.
            node->next = m_commandNodes;
            m_commandNodes = node;
        }
        node = next;
    }
}

bool CommonOrvaneCtrl::Reset(OrvaneData* data) {
    // Stop comes first so that the old machine and its nodes are gone before the new data is set.
    Stop();
    SetData(data);
    return data != nullptr;
}

bool CommonOrvaneCtrl::Stop() {
    const bool stopped = OrvaneCtrl::Stop();
    // Follows the machine's stop, because the machine runs on this data.
    ReplaceData(nullptr);
    while (m_commandNodes != nullptr) {
        OrvaneCommandNode* next = m_commandNodes->next;
        // EndCommand is not called on this path, so a derived host must not count on it for every
        // node. The stored machine id is not reset either.
        FreeNode(m_commandNodes);
        m_commandNodes = next;
    }
    return stopped;
}

zk_int32 CommonOrvaneCtrl::NextRandom(zk_int32 min, zk_int32 max) {
    // Without a game there is no shared generator to draw from.
    GameWorld* game = GetGameWorld();
    // The draw falls back to the lower bound, which keeps the result within the caller's range.
    if (game == nullptr) return min;
    // A negative bound survives the casts because the arithmetic wraps: for -2 to 2 the count is 5
    // in unsigned terms too, and adding 0 to 4 to the wrapped -2 comes back to -2 to 2.
    return static_cast<zk_int32>(
        game->GetRandom().NextInRange(static_cast<zk_uint32>(min), static_cast<zk_uint32>(max)));
}

zk_float32 CommonOrvaneCtrl::RandomRange(zk_float32 min, zk_float32 max) {
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return min;
    return game->GetRandom().GetFloatRange(min, max);
}

void CommonOrvaneCtrl::ContinueCommand(zk_float32 dt, OrvaneCommandNode* node) {
    (void)dt;
    (void)node;
}

void CommonOrvaneCtrl::EndCommand(OrvaneCommandNode* node) {
    (void)node;
}

Orvane::OrvaneValue CommonOrvaneCtrl::Query(const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneMachine* machine) {
    Orvane::OrvaneValue result;
    // Common ids are answered first; other ids go on to the base.
    if (EvaluateCommonQuery(query, result)) return result;
    return OrvaneCtrl::Query(query, machine);
}

bool CommonOrvaneCtrl::EvaluateCommonQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                           Orvane::OrvaneValue& result) {
    switch (query.GetId()) {
        case kQueryGetValueSlot: {
            const zk_int32 slot = ArgumentInt(query, 1);
            // A script sees -1 for a bad slot, while the GetValueSlot accessor answers 0; the
            // timer query and accessor differ in the same way.
            result.SetInt(IsSlot(slot) ? m_valueSlots[slot] : -1);
            return true;
        }
        case kQueryGetTimer: {
            const zk_int32 slot = ArgumentInt(query, 1);
            result.SetFloat(IsSlot(slot) ? m_timers[slot] : -1.0f);
            return true;
        }
        case kQueryGetStateTime:
            result.SetFloat(m_stateTime);
            return true;
        case kQueryGetStateRandomInRange: {
            const zk_float32 min = ArgumentFloat(query, 1);
            const zk_float32 max = ArgumentFloat(query, 2);
            // Scales the one number drawn at state entry, so repeated queries with the same range
            // agree until the next draw. With 0.25 drawn, the range 2 to 6 gives 2 + 4 x 0.25 = 3.
            result.SetFloat(min + (max - min) * m_stateRandom);
            return true;
        }
        case kQueryReserved5:
            result.SetInt(0);
            return true;
        case kQueryIsEventFlagOn:
            result.SetInt(GetEventFlag(ArgumentInt(query, 1)) ? 1 : 0);
            return true;
        default:
            return false;
    }
}

OrvaneCommandNode* CommonOrvaneCtrl::FindCommandNode(zk_int32 commandId, zk_int32 slot, zk_size_t size,
                                                     zk_size_t alignment) {
    // Ids are compared in 16 bits and slots in 13, so larger values can coincide: slot 8192 packs
    // to 0 and would find the node of slot 0.
    const zk_uint16 id = static_cast<zk_uint16>(commandId);
    const zk_uint16 packed = OrvaneCommandNode::PackSlot(slot);
    // A negative slot skips the search, so each call makes a new node. No later call can touch it
    // again through here, so it is continued by one sweep and ended by the next.
    if (slot >= 0) {
        for (OrvaneCommandNode* node = m_commandNodes; node != nullptr; node = node->next) {
            if (node->commandId == id && (node->flags & OrvaneCommandNode::kSlotMask) == packed) {
                node->flags |= OrvaneCommandNode::kTouched | OrvaneCommandNode::kContinued;
                // The size is not compared with that of the existing node, so one command id must
                // keep to one node type; the typed overload casts the result without a check.
                return node;
            }
        }
    }
    if (m_nodeAllocator == nullptr) return nullptr;
    if (size < sizeof(OrvaneCommandNode)) size = sizeof(OrvaneCommandNode);
    if (alignment < alignof(OrvaneCommandNode)) alignment = alignof(OrvaneCommandNode);
    void* memory = m_nodeAllocator->AllocateAligned(size, alignment);
    if (memory == nullptr) return nullptr;
    // Commands can rely on their fields being zero the first time. No constructor runs, so a node
    // type must be valid as plain zeroed memory.
    std::memset(memory, 0, size);
    auto* node = static_cast<OrvaneCommandNode*>(memory);
    node->commandId = id;
    // The continued mark is left clear, which is how a command recognizes its first issue and sets
    // up its node.
    node->flags = static_cast<zk_uint16>(packed | OrvaneCommandNode::kTouched);
    node->next = m_commandNodes;
    m_commandNodes = node;
    return node;
}

zk_int32 CommonOrvaneCtrl::GetCommandNodeCount() const {
    zk_int32 count = 0;
    for (const OrvaneCommandNode* node = m_commandNodes; node != nullptr; node = node->next) ++count;
    return count;
}

void CommonOrvaneCtrl::FreeNode(OrvaneCommandNode* node) {
    if (m_nodeAllocator != nullptr) m_nodeAllocator->Free(node);
}

zk_int32 CommonOrvaneCtrl::ArgumentInt(const Orvane::OrvaneEvent& event, zk_int32 n) {
    // Arguments count from 1, so argument n needs at least n + 1 cells: reading argument 2 of an
    // event with 2 cells gives 0.
    return event.GetCellCount() > n ? event.GetCell(n).ToInt() : 0;
}

zk_int32 CommonOrvaneCtrl::ArgumentInt(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n) {
    return query.GetCellCount() > n ? query.GetCell(n).ToInt() : 0;
}

zk_float32 CommonOrvaneCtrl::ArgumentFloat(const Orvane::OrvaneEvent& event, zk_int32 n) {
    return event.GetCellCount() > n ? event.GetCell(n).ToFloat() : 0.0f;
}

zk_float32 CommonOrvaneCtrl::ArgumentFloat(const Orvane::OrvaneEnvironmentQuery& query, zk_int32 n) {
    return query.GetCellCount() > n ? query.GetCell(n).ToFloat() : 0.0f;
}

zk_float32 CommonOrvaneCtrl::GetTimer(zk_int32 slot) const {
    return IsSlot(slot) ? m_timers[slot] : 0.0f;
}

bool CommonOrvaneCtrl::IsTimerRunning(zk_int32 slot) const {
    // The slot test comes first because the running bits start as 0xFF, and bits 4 to 7 belong to
    // no timer.
    return IsSlot(slot) && (m_timerRunningBits & (1u << slot)) != 0;
}

zk_int32 CommonOrvaneCtrl::GetValueSlot(zk_int32 slot) const {
    return IsSlot(slot) ? m_valueSlots[slot] : 0;
}
