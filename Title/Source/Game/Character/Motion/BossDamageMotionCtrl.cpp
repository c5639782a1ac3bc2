/*
 * Bind resolves the request and parameter names once, and Update then addresses them by enum
 * index, choosing one damage mark by fixed priority: part damage, then part destruction, then
 * full-body damage. The status record is both input and output, since a mark is cleared here once
 * handled and one left set comes up again in the next update. The get-up and the all-parts answer
 * stand outside that choice, so they can accompany a damage request.
 */
#include "Title/Source/Game/Character/Motion/BossDamageMotionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

// Indexed by Request, so the strings must stay in the order of the enum.
const char* const BossDamageMotionCtrl::kRequestNames[kRequestCount] = {
    "DamageParts", "DestructionParts", "DamageFullBody", "SitUp_FaceUp", "SitUp_FaceDown",
};

const char* const BossDamageMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|DmgCategory",
    "ControlParameters|IsAllPartsDestruction",
};

BossDamageMotionCtrl::BossDamageMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator), m_nodes(allocator) {}

BossDamageMotionCtrl::~BossDamageMotionCtrl() {
    m_nodes.Release();
}

// Only Attach decides the answer, which is why Update itself checks the validity of the category
// parameter and of the full-body and get-up requests.
bool BossDamageMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    m_nodes.BindStatePaths(network, nullptr, 0);
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    return true;
}

void BossDamageMotionCtrl::Unbind() {
    m_nodes.Clear();
    m_requests.Clear();
    m_params.Clear();
    ChrMotionTableMember::Unbind();
}

void BossDamageMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return;

    // One request a frame: a destruction cancels a full-body damage of the same frame, and a part
    // damage marked with a destruction leaves the destruction for the next frame.
    if (m_params.IsValid(kDmgCategory)) {
        // Part number 3 gives category 803. A full-body mark set in the same frame is not touched
        // by this branch and waits as well.
        if (status->GetStatusFlag(ChrStatusFlag::PartReaction)) {
            m_params.SetInt(kDmgCategory, status->damagedPartNumber + kPartCategoryBase);
            m_requests.Send(kDamageParts, 1);
            status->SetStatusFlag(ChrStatusFlag::PartReaction, false);
        } else if (status->GetStatusFlag(ChrStatusFlag::PartDestroyed)) {
            m_params.SetInt(kDmgCategory, status->destroyedPartNumber + kPartCategoryBase);
            m_requests.Send(kDestructionParts, 1);
            status->SetStatusFlag(ChrStatusFlag::PartDestroyed, false);
            status->SetStatusFlag(ChrStatusFlag::Damage, false);
        } else if (status->GetStatusFlag(ChrStatusFlag::Damage)) {
            if (m_requests.IsValid(kDamageFullBody)) {
                m_params.SetInt(kDmgCategory, status->damageCategory);
                m_requests.Send(kDamageFullBody, 1);
            }
            // Cleared even when the network has no full-body request, so the mark cannot stay
            // pending.
            status->SetStatusFlag(ChrStatusFlag::Damage, false);
        }
    }

    if (status->GetStatusFlag(ChrStatusFlag::SitUp)) {
        // Both directions must be bound before either is sent; otherwise the mark is dropped
        // without a get-up.
        if (m_requests.IsValid(kSitUpFaceUp) && m_requests.IsValid(kSitUpFaceDown)) {
            // Without a ragdoll the root is the identity, whose third axis is level: face up.
            const ChrPhysicsCtrl* physics = m_character->GetPhysicsCtrl();
            Vector4 third = {0.0f, 0.0f, 1.0f, 0.0f};
            const bool hasRagdoll = physics != nullptr && physics->GetRagdollRootForward(&third);
            m_requests.Send(hasRagdoll && third.y < 0.0f ? kSitUpFaceDown : kSitUpFaceUp, 1);
        }
        status->SetStatusFlag(ChrStatusFlag::SitUp, false);
    }

    // Written every update, whatever the marks: one slot whose first value is above zero makes the
    // answer 0, while slots at zero or below count as destroyed.
    const FourSlotTable* parts = m_character->GetGaugeSlots();
    bool allDestroyed = true;
    for (zk_uint32 i = 0; i < FourSlotTable::kSlotCount; ++i)
        if (parts->slots[i][0] > 0) allDestroyed = false;
    m_params.SetInt(kIsAllPartsDestruction, allDestroyed ? 1 : 0);
}
