/*
 * Resolves names to 16-bit node ids or 32-bit request ids at bind time and later forwards calls to
 * the owner by index. Binding appends, so indices run on across several Bind calls until Clear or
 * Release empties the table. Accessors check the index and the "no id" value through GetId and
 * IsValid before they touch the array or the owner. The parent and child queries read the
 * network's active-node records, so their answers can change as the network updates.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

#include "Platform/Morpheme/MRNetwork.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace MorphemeControlParamTableDetail {

// Also the answer of GetId for a bad index, so one comparison covers both an unresolved name and
// an index outside the table.
constexpr zk_uint16 kNoNode = 0xFFFF;

// The network's active-node record of a node (null without one).
const MR::NodeConnections* Connections(const MR::Network* network, zk_uint16 node) {
    return network != nullptr && node != kNoNode ? network->getActiveNodesConnections(node) : nullptr;
}

// The node's active parent when that parent's definition has flag bit 3; kNoNode otherwise.
zk_uint16 SyncingParent(const MR::Network* network, zk_uint16 node) {
    const MR::NodeConnections* connections = Connections(network, node);
    // A record implies that network is not null, which the definition lookup below depends on.
    if (connections == nullptr) return kNoNode;
    const MR::NodeID parent = connections->m_activeParentNodeID;
    // Turns the runtime's invalid id into kNoNode, which Connections accepts and answers with
    // null; callers can therefore chain the two without a check in between.
    if (parent == MR::INVALID_NODE_ID) return kNoNode;
    if ((network->getNetworkDef()->getNodeDefFlags(parent) & MR::NODE_DEF_FLAG_SYNC_CHILDREN) == 0) return kNoNode;
    return parent;
}

}  // namespace MorphemeControlParamTableDetail

MorphemeControlParamTable::MorphemeControlParamTable(ZKKR::ZKAllocator* allocator) : m_ids(allocator) {}

bool MorphemeControlParamTable::Bind(const MorphemeNameList& list) { return Bind(list.owner, list.names, list.count); }

bool MorphemeControlParamTable::Bind(MorphemeMotionCtrl* owner, const char* const* names, zk_uint32 count) {
    if (owner == nullptr || (count != 0 && names == nullptr)) return false;
    // Reserved before anything changes, so a failure leaves the owner and the ids as they were.
    // The amount is entries times entry size: 3 present and 5 new ones ask for 8 * 2 = 16.
    if (!m_ids.TryReserve((m_ids.size() + count) * sizeof(zk_uint16))) return false;
    // Ids from earlier binds are used with this owner from now on, so a table that moves to
    // another character needs Clear first.
    m_owner = owner;
    for (zk_uint32 i = 0; i < count; ++i) {
        // A null name still takes a slot, which keeps later entries at their expected index. After
        // a first list of 3 names, the second list's first name has index 3.
        m_ids.push_back(names[i] != nullptr ? owner->FindControlParamId(names[i]) : MorphemeControlParamTableDetail::kNoNode);
    }
    return true;
}

bool MorphemeControlParamTable::BindStatePaths(MorphemeMotionCtrl* owner, const char* const* paths,
                                               zk_uint32 count) {
    if (owner == nullptr || (count != 0 && paths == nullptr)) return false;
    if (!m_ids.TryReserve((m_ids.size() + count) * sizeof(zk_uint16))) return false;
    m_owner = owner;
    // A missing definition does not fail the call: every path then gets an unresolved entry, and
    // the indices stay aligned with the list.
    const MR::NetworkDef* definition = owner->GetNetworkDef();
    for (zk_uint32 i = 0; i < count; ++i) {
        const bool named = definition != nullptr && paths[i] != nullptr;
        m_ids.push_back(named ? definition->getNodeIDFromNodeName(paths[i])
                              : MorphemeControlParamTableDetail::kNoNode);
    }
    return true;
}

zk_uint16 MorphemeControlParamTable::GetId(zk_uint32 n) const {
    return n < m_ids.size() ? m_ids[n] : MorphemeControlParamTableDetail::kNoNode;
}

bool MorphemeControlParamTable::IsValid(zk_uint32 n) const { return GetId(n) != MorphemeControlParamTableDetail::kNoNode; }

void MorphemeControlParamTable::SetFloat(zk_uint32 n, zk_float32 value) {
    // IsValid also proves that n lies inside the array, so the unchecked read of m_ids[n] depends
    // on it coming first.
    if (m_owner != nullptr && IsValid(n)) m_owner->SetFloatParam(m_ids[n], value);
}

void MorphemeControlParamTable::SetInt(zk_uint32 n, zk_int32 value) {
    if (m_owner != nullptr && IsValid(n)) m_owner->SetIntParam(m_ids[n], value);
}

// Any nonzero value is stored as 1, so 5 and -1 both arrive as 1.
void MorphemeControlParamTable::SetBool(zk_uint32 n, zk_int32 value) { SetInt(n, value != 0 ? 1 : 0); }

void MorphemeControlParamTable::SetVector(zk_uint32 n, const Vector4& vector) {
    // A direction (1, 2, 3) reaches the network as (1, 3, 2).
    if (m_owner != nullptr && IsValid(n)) m_owner->SetVectorParam(m_ids[n], MorphemeFrames::SwapYZ(vector));
}

void MorphemeControlParamTable::SetWorldVector(zk_uint32 n, const Vector4& vector) {
    if (m_owner != nullptr && IsValid(n)) m_owner->SetVectorParam(m_ids[n], MorphemeFrames::PositionToNetwork(vector));
}

Vector4 MorphemeControlParamTable::GetWorldVector(zk_uint32 n) const {
    if (m_owner == nullptr || !IsValid(n)) return {0.0f, 0.0f, 0.0f, 0.0f};
    // Reverses the conversion made by SetWorldVector.
    return MorphemeFrames::PositionToGame(m_owner->GetVectorParam(m_ids[n]));
}

bool MorphemeControlParamTable::IsActive(zk_uint32 n) const {
    return m_owner != nullptr && IsValid(n) && m_owner->IsNodeActive(m_ids[n]);
}

bool MorphemeControlParamTable::GetNodeFlag0(zk_uint32 n) const {
    // A null owner gives a null network, so the one check below covers both cases.
    const MR::Network* network = m_owner != nullptr ? m_owner->GetNetwork() : nullptr;
    if (network == nullptr || !IsValid(n)) return false;
    return (network->getNodeRuntimeFlags(m_ids[n]) & MR::NODE_FLAG_UPDATED) != 0;
}

bool MorphemeControlParamTable::IsParentFlag3(zk_uint32 n) const {
    const MR::Network* network = m_owner != nullptr ? m_owner->GetNetwork() : nullptr;
    return MorphemeControlParamTableDetail::SyncingParent(network, GetId(n)) != MorphemeControlParamTableDetail::kNoNode;
}

// With active children 12 and 40, node 12 is first and node 40 last; with 12 alone it is both. No
// children, or three and more, give false here and in IsLastActiveChild.
bool MorphemeControlParamTable::IsFirstActiveChild(zk_uint32 n) const {
    using namespace MorphemeControlParamTableDetail;
    const MR::Network* network = m_owner != nullptr ? m_owner->GetNetwork() : nullptr;
    const zk_uint16 node = GetId(n);
    // An unresolved entry or a parent without the flag becomes kNoNode and then a null record,
    // which ends in false.
    const MR::NodeConnections* parent = Connections(network, SyncingParent(network, node));
    if (parent == nullptr) return false;
    const zk_uint16 count = parent->m_numActiveChildNodes;
    return (count == 1 || count == 2) && parent->m_activeChildNodeIDs[0] == node;
}

bool MorphemeControlParamTable::IsLastActiveChild(zk_uint32 n) const {
    using namespace MorphemeControlParamTableDetail;
    const MR::Network* network = m_owner != nullptr ? m_owner->GetNetwork() : nullptr;
    const zk_uint16 node = GetId(n);
    const MR::NodeConnections* parent = Connections(network, SyncingParent(network, node));
    if (parent == nullptr) return false;
    const zk_uint16 count = parent->m_numActiveChildNodes;
    // The second slot is read only when the parent has two active children.
    if (count == 2) return parent->m_activeChildNodeIDs[1] == node;
    return count == 1 && parent->m_activeChildNodeIDs[0] == node;
}

// The next Bind starts again at index 0.
void MorphemeControlParamTable::Clear() {
    m_owner = nullptr;
    m_ids.clear();
}

void MorphemeControlParamTable::Release() {
    m_owner = nullptr;
    m_ids.Deallocate();
}

MorphemeRequestTable::MorphemeRequestTable(ZKKR::ZKAllocator* allocator) : m_ids(allocator) {}

bool MorphemeRequestTable::Bind(const MorphemeNameList& list) { return Bind(list.owner, list.names, list.count); }

bool MorphemeRequestTable::Bind(MorphemeMotionCtrl* owner, const char* const* names, zk_uint32 count) {
    if (owner == nullptr || (count != 0 && names == nullptr)) return false;
    if (!m_ids.TryReserve((m_ids.size() + count) * sizeof(zk_int32))) return false;
    m_owner = owner;
    // Request ids are signed, so -1 marks an unresolved name here instead of 0xFFFF.
    for (zk_uint32 i = 0; i < count; ++i) m_ids.push_back(names[i] != nullptr ? owner->FindRequestId(names[i]) : -1);
    return true;
}

zk_int32 MorphemeRequestTable::GetId(zk_uint32 n) const { return n < m_ids.size() ? m_ids[n] : -1; }

bool MorphemeRequestTable::IsValid(zk_uint32 n) const { return GetId(n) != -1; }

bool MorphemeRequestTable::Send(zk_uint32 n, zk_uint32 value) {
    // Values above 255 wrap: 256 is sent as 0 and 0x1FF as 0xFF. False can mean an unbound table
    // or an unresolved name as well as a request the network did not handle.
    return m_owner != nullptr && IsValid(n) && m_owner->SendRequest(m_ids[n], static_cast<zk_uint8>(value & 0xFFu));
}

void MorphemeRequestTable::Clear() {
    m_owner = nullptr;
    m_ids.clear();
}

void MorphemeRequestTable::Release() {
    m_owner = nullptr;
    m_ids.Deallocate();
}
