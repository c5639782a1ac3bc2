/*
 * Keeps one point wind running just ahead of a character and retunes it as the character's
 * movement changes. Bind takes a counted reference to a node from the map's wind system, and
 * Unbind must give that reference back. In between, Update asks ChooseLevel for a level from the
 * motion and status records, has ApplyLevel copy that level's parameter row into the node when the
 * level differs from the last one, and then moves the node. A character bound without a node is
 * valid, and Update simply does nothing for it.
 */
#include "Title/Source/Game/Character/Action/ChrWindCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrWindCtrlDetail {

// Active without being in a transition.
bool Blows(zk_uint8 state) {
    return (state & kNodeStateActive) != 0 && (state & kNodeStateInTransition) == 0;
}

// Exact comparison with zero, with no tolerance: the smallest drift counts as moving, and so does
// purely vertical motion.
bool Moving(const Vector4& velocity) {
    return velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f;
}

// Movement modes 2 and 3 (run and dash) count as running.
bool Running(const ChrStatusRecord& status) {
    return status.movementMode == 2 || status.movementMode == 3;
}

// Only active winds reach reactors.
void Switch(MapPointWind* node, bool on) {
    if (on)
        node->flags |= MapWind::kFlagActive;
    else
        node->flags = static_cast<zk_uint16>(node->flags & ~MapWind::kFlagActive);
}

void SwitchOff(MapPointWind* node) { Switch(node, false); }

}  // namespace ChrWindCtrlDetail

ChrWindCtrl::~ChrWindCtrl() {
    Unbind();
}

// True does not mean that a node exists: without a wind system, or for a type without body
// effects, the character is stored and m_node stays null. Unbinding first makes a second Bind
// release the earlier node instead of leaking it.
bool ChrWindCtrl::Bind(CharacterCtrl* character) {
    Unbind();
    m_character = character;
    m_level = 0;
    if (!character) return false;
    GameWorld* game = GetGameWorld();
    MapManager* maps = game ? game->GetMapManager() : nullptr;
    MapWindManager* winds = maps ? maps->GetWindSystem() : nullptr;
    if (!winds || !ChrType::HasBodyEffects(character->GetChrType())) return true;
    m_system = winds;
    // The manager keeps its own reference; this one is handed back on Unbind.
    m_node = winds->CreatePointWind();
    m_node->AddRef();
    m_node->priority = m_node->innerRadius = m_node->targetInnerRadius = 1.0f;
    MapWindStrength& strength = m_node->strength;
    strength.minStrength = strength.trough = strength.maxStrength = strength.crest = 1.0f;
    ChrWindCtrlDetail::Switch(m_node, true);
    return true;
}

void ChrWindCtrl::Unbind() {
    if (m_node) {
        // The node is marked before Unref, because once the reference is given back this class may
        // no longer touch it.
        if (m_system) m_node->SetBit0b();
        m_node->Unref();
    }
    m_node = nullptr;
    m_system = nullptr;
    m_character = nullptr;
}

void ChrWindCtrl::Update(zk_float32 frameTime) {
    (void)frameTime;
    if (!m_character || !m_node) return;
    const zk_int32 level = ChooseLevel();
    if (level != m_level) {
        // The level is stored even if its row turns out to be missing, so a failed level is not
        // looked up again each frame; the wind stays off until the level changes.
        m_level = level;
        ApplyLevel(level);
    }
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    const Vector4 velocity = status ? status->movementVelocity : Vector4{};
    const Vector4& position = m_character->GetWorldMatrix().row[3];
    // With x at 10 and a velocity of 5 per second, the node sits at 10 + 5 * 0.2 = 11. Without a
    // status record the velocity is zero and the node stays on the character.
    m_node->SetPosition({position.x + velocity.x * kLookAhead, position.y + velocity.y * kLookAhead,
                         position.z + velocity.z * kLookAhead, 1.0f});
}

// The first match wins. Either wind slot gives 3 even when the character stands still. Otherwise
// the walk slot must be active and the velocity non-zero, or the level is 0; then running gives 3,
// a walkModeByte of 1 gives 1, and other values give 2.
zk_int32 ChrWindCtrl::ChooseLevel() const {
    using namespace ChrWindCtrlDetail;
    const ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (!motion) return 0;
    if (Blows(motion->GetNodeState(kWindSlots[0])) || Blows(motion->GetNodeState(kWindSlots[1]))) return 3;
    if (!status || !ChrMotionStateRecord::IsActive(motion->GetNodeState(kWalkSlot)) ||
        !Moving(status->movementVelocity))
        return 0;
    if (Running(*status)) return 3;
    return status->walkModeByte == 1 ? 1 : 2;
}

void ChrWindCtrl::ApplyLevel(zk_int32 level) {
    using namespace ChrWindCtrlDetail;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    const void* common = m_character->GetCommonRow();
    zk_int32 rowId = kStillRowId;
    if (level > 0) {
        if (!common) {
            SwitchOff(m_node);
            return;
        }
        // The common row lists rows for levels 1 to 3 only, so level 1 reads entry 0 and level 3
        // entry 2. Level 0 uses the fixed row and needs no common row.
        rowId = ReadRow(common, ChrCommonParamRow::kPointWindRows.At(static_cast<zk_uint32>(level - 1)));
    }
    const void* row = characters ? characters->GetChrPointWindParam(rowId) : nullptr;
    const zk_float32 radius = row ? ReadRow(row, ChrPointWindParamRow::kRadius) : 0.0f;
    // Written as a negated comparison so that a NaN radius also switches the wind off.
    if (!row || !(radius > 0.0f)) {
        SwitchOff(m_node);
        return;
    }
    MapPointWind& node = *m_node;
    // An earlier level may have switched the node off, so each usable row switches it on again.
    Switch(&node, true);
    node.priority = ReadRow(row, ChrPointWindParamRow::kStrength);
    node.targetOuterRadius = radius;
    MapWindStrength& strength = node.strength;
    strength.minStrength = strength.trough = ReadRow(row, ChrPointWindParamRow::kFalloffA);
    strength.maxStrength = strength.crest = ReadRow(row, ChrPointWindParamRow::kFalloffB);
    // A row without a period gives a still wind rather than an infinite frequency.
    const zk_float32 period = ReadRow(row, ChrPointWindParamRow::kPeriod);
    // Equal minimum and maximum fix the frequency: a period of 0.5 gives 2.0 for both.
    strength.minFrequency = strength.maxFrequency = period > 0.0f ? 1.0f / period : 0.0f;
    node.targetInnerRadius = ReadRow(row, ChrPointWindParamRow::kSecondStrength);
    strength.phase = ReadRow(row, ChrPointWindParamRow::kPhase);
    // A phase of exactly zero leaves the elapsed time running on across the level change.
    if (strength.phase > 0.0f) node.elapsed = 0.0f;
    if (strength.phase < 0.0f) node.elapsed = node.targetInnerRadius;
}
