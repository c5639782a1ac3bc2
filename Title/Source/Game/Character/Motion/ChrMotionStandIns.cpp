/*
 * Binds two hit-back control parameters and otherwise only counts or logs its calls; Update writes
 * nothing to the network.
 */
#include "Title/Source/Game/Character/Motion/ChrMotionStandIns.h"

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"

const char* const ChrHitBackMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|DmgHitBackEventID",
    "ControlParameters|DmgHitBackHold",
};

ChrHitBackMotionCtrl::ChrHitBackMotionCtrl(ZKKR::ZKAllocator* allocator) : m_params(allocator) {}

ChrHitBackMotionCtrl::~ChrHitBackMotionCtrl() {
    ChrStandInLog("ChrHitBackMotionCtrl", "Destroy");
    m_params.Release();
}

bool ChrHitBackMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    // Counted before the null test, so a refused bind counts too: one good call and one with a
    // null network leave 2.
    ++bindCount;
    if (character == nullptr || network == nullptr) return false;
    m_character = character;
    m_network = network;
    m_params.Bind(network, kParamNames, kParamCount);
    // Asked last, so a listed failure returns false with the table bound and both pointers kept,
    // unlike the null case.
    return !ChrStandInSetupFails("ChrHitBackMotionCtrl");
}

void ChrHitBackMotionCtrl::Unbind() {
    ChrStandInLog("ChrHitBackMotionCtrl", "Unbind");
    ChrDamageMotionCtrl::UnbindShared(&m_params, &m_character, &m_network);
}

void ChrHitBackMotionCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
    ++updateCount;
}
