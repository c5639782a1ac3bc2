/*
 * Answers queries about active special effects from two sources, the totals in the status record
 * and the collections of the engine. Of pairs the two for a character, and each accessor checks
 * the half it needs, so a view with one half still answers for that half. Single-value queries
 * fall back to a neutral default, while the collections leave the caller's array as it was.
 */
#include "Title/Source/Game/Character/Status/SpEffectView.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

SpEffectView SpEffectView::Of(const CharacterCtrl* character) {
    if (character == nullptr) return SpEffectView();
    if (const ChrSpEffectCtrl* effects = character->GetSpEffectCtrl()) {
        SpEffectView view = effects->GetView();
        // A record missing from the controller's view is filled in from the character, so the
        // totals do not drop to their defaults while the engine half is kept.
        if (view.m_status == nullptr) view.m_status = character->GetStatusRecord();
        return view;
    }
    return SpEffectView(character->GetStatusRecord(), nullptr);
}

zk_float32 SpEffectView::GetRate(zk_int32 n) const {
    // Indices start at 1, hence the n - 1 below; 1.0 leaves a product unchanged.
    if (m_status == nullptr || n < 1 || n > kRateCount) return 1.0f;
    return m_status->effectRates[n - 1];
}

void SpEffectView::GetBonusBytes(zk_int16 (&out)[kBonusByteCount]) const {
    // Every element is written, so the caller need not clear the array first.
    for (zk_int32 i = 0; i < kBonusByteCount; ++i) out[i] = m_status != nullptr ? m_status->bonusBytes[i] : 0;
}

zk_int32 SpEffectView::GetByte(zk_int32 n) const {
    if (m_status == nullptr) return 0;
    // The numbers do not follow the array: 3 is a separate field, so 4 reads element 2.
    switch (n) {
        case 1:
            return m_status->effectTotalBytes[0];
        case 2:
            return m_status->effectTotalBytes[1];
        case 3:
            return m_status->poiseBonus;
        case 4:
            return m_status->effectTotalBytes[2];
        default:
            return 0;
    }
}

bool SpEffectView::HasStrongFist() const {
    return m_status != nullptr && m_status->HasCondition(ChrCondition::StrongFist);
}

zk_int32 SpEffectView::GetFistWeaponId(zk_int32 n) const {
    if (n < 1 || n > kFistWeaponCount) return 0;
    if (!HasStrongFist()) return kDefaultFistWeaponIds[n - 1];
    // HasStrongFist is false without a record, so the pointer is valid here. Weapon 2 reads word 5
    // + 2 - 1 = 6.
    return m_status->effectWords[kFistWeaponWord + n - 1];
}

zk_float32 SpEffectView::GetEngineRate(zk_int32 kind) const {
    // The engine keeps one rate, that of its status slots.
    if (m_engine == nullptr || kind != ChrSpEffectCtrl::kRateStatus) return 1.0f;
    return m_engine->GetStatusRate();
}

void SpEffectView::CollectOwnModifiers(zk_float32 (&out)[10], zk_uint32 flags) const {
    // Without an engine the array stays untouched, so callers must initialise it beforehand.
    if (m_engine != nullptr) m_engine->CollectProperty1(out, flags);
}

void SpEffectView::CollectValues(zk_float32 (&out)[10], zk_int32 kind, zk_uint32 flags) const {
    if (m_engine != nullptr) m_engine->GetActionList()->ApplyValues(out, 10, kind, flags);
}
