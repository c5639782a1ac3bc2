/*
 * Turns an instruction's (bank, index) pair into a running action through a constant table. A
 * caller looks the pair up with Find and passes the row it gets to Make, together with its
 * allocator and the handler arguments. Keeping the two steps apart lets the caller tell an unknown
 * pair (no row) from a known one that produced no action. Nothing here holds mutable state, so
 * rows can be kept and reused for as long as the program runs.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"

#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionMakers.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"

namespace SpEffectActionFactoryDetail {

// Scan order matters only where a pair could repeat; the sizes are the end of the last field each
// maker reads.
constexpr SpEffectActionFactory::Row kRows[SpEffectActionFactory::kRowCount] = {
    {100180, 3, u"マルチプレイ終了要求", 0, SpEffectActionMakers::MakeMultiplayTerminateRequest},
    {100180, 4, u"侵入クールタイムリセット", 0, SpEffectActionMakers::MakeCoolTimeReset},
    {1000, 0, u"キャラステータス整数増減設定", 9, SpEffectActionMakers::MakeChrStatusValue},
    {1000, 9, u"キャラステータス整数増減大設定", 12, SpEffectActionMakers::MakeChrStatusValue32},
    {1000, 2, u"キャラステータス擬態", 12, SpEffectActionMakers::MakeChrStatusChameleon},
    {1000, 12, u"キャラステータス擬態抽選", 12, SpEffectActionMakers::MakeChrStatusChooseChameleon},
    {1000, 1, u"キャラステータス倍率設定", 12, SpEffectActionMakers::MakeChrStatusRate},
    {1000, 3, u"キャラステータスフラグ設定", 8, SpEffectActionMakers::MakeChrStatusFlag},
    {1000, 7, u"キャラステータスキャラ反応SE設定", 24, SpEffectActionMakers::MakeChrStatusSearchSound},
    {1000, 8, u"キャラステータス優先ロックオン", 4, SpEffectActionMakers::MakeChrStatusLockOnPriority},
    {1000, 10, u"キャラステータス耐久減バレット", 20, SpEffectActionMakers::MakeChrStatusDurabilityBullet},
    {1000, 13, u"キャラステータスダメージ反射", 24, SpEffectActionMakers::MakeChrStatusDamageReflection},
    {100130, 3, u"特殊制御：スペルパリィ", 12, SpEffectActionMakers::MakeSpecialSpellParry},
    {100130, 4, u"特殊制御：武器SFX", 24, SpEffectActionMakers::MakeSpecialWeaponSfx},
    {1000, 4, u"ジャンプ距離変更", 28, SpEffectActionMakers::MakeChrStatusJumpParam},
    {100040, 1, u"効果SFX", 12, SpEffectActionMakers::MakeBasicSfx},
    {100040, 8, u"全身SFX", 8, SpEffectActionMakers::MakeFullBodySfx},
    {100130, 2, u"特殊効果アイコン表示", 12, SpEffectActionMakers::MakeDisplayIcon},
    {1000, 5, u"強い素手装備", 16, SpEffectActionMakers::MakeChrStatusStrongFist},
    {100170, 0, u"ダメージ生成", 12, SpEffectActionMakers::MakeDamage},
    {1000, 6, u"弾距離変動", 28, SpEffectActionMakers::MakeChrStatusBulletParam},
    {1010, 0, u"エスト瓶制御", 8, SpEffectActionMakers::MakeCordialFlask},
    {100040, 4, u"効果時間短縮 常駐", 8, SpEffectActionMakers::MakeTimeShorteningResident},
    {100040, 5, u"効果時間短縮 実行", 1, SpEffectActionMakers::MakeTimeShorteningExec},
    {100090, 6, u"移動速度変更", 9, SpEffectActionMakers::MakeMovingSpeedChange},
    {100090, 7, u"旋回速度変更", 9, SpEffectActionMakers::MakeSwingSpeedChange},
    {100040, 6, u"効果時間延長許可", 0, SpEffectActionMakers::MakePermissionTimeExtend},
    {100040, 7, u"効果時間延長", 4, SpEffectActionMakers::MakeTimeExtend},
    {100120, 1, u"ラグドール爆破", 24, SpEffectActionMakers::MakeRagdollBomb},
    {100120, 2, u"七色石発射", 12, SpEffectActionMakers::MakeThrowColorStone},
    {100120, 3, u"追従するソウルの塊発射", 12, SpEffectActionMakers::MakeHomingSoulmassEmitter},
    {100120, 4, u"追従するソウルの塊", 16, SpEffectActionMakers::MakeHomingSoulmass},
    {100110, 3, u"装備元破壊", 2, SpEffectActionMakers::MakeDestroyOwnerEquipment},
    {100090, 2, u"攻撃力増加", 8, SpEffectActionMakers::MakeChangeAtkDef},
    {100090, 3, u"攻撃力減少", 8, SpEffectActionMakers::MakeChangeAtkDef},
    {100090, 4, u"防御力増加", 8, SpEffectActionMakers::MakeChangeAtkDef},
    {100090, 5, u"防御力減少", 8, SpEffectActionMakers::MakeChangeAtkDef},
    {1000, 14, u"所持ソウル攻撃力倍率", 24, SpEffectActionMakers::MakeAtkRateBySoul},
    {1000, 15, u"亡者カウント攻撃力倍率", 16, SpEffectActionMakers::MakeAtkRateByHollowCount},
};

}  // namespace SpEffectActionFactoryDetail

// The pointer carries no length, so a walk over the rows must be bounded by kRowCount.
const SpEffectActionFactory::Row* SpEffectActionFactory::GetRows() {
    return SpEffectActionFactoryDetail::kRows;
}

// Compares both numbers, because neither identifies a row alone: (1000, 9) passes over three rows
// and stops at the fourth, while (100040, 9) reaches the end and answers null. A bank of -1, which
// the action list passes for an invalid instruction, matches no row.
const SpEffectActionFactory::Row* SpEffectActionFactory::Find(zk_int32 bank, zk_int32 index) {
    // The loop variable must stay a reference: the address returned is that of the table's own
    // element, and a copy would be gone after the return.
    for (const Row& row : SpEffectActionFactoryDetail::kRows)
        if (row.bank == bank && row.index == index) return &row;
    return nullptr;
}

// Every check comes before the maker is called, so a refusal here creates nothing that would need
// releasing.
SpEffectActionInterface* SpEffectActionFactory::Make(const Row& row, ZKKR::ZKAllocator* allocator,
                                                     const SpEffectHandlerArgs& args) {
    // The context has to be tested first because the next line reads the argument block through
    // it.
    if (row.maker == nullptr || args.context == nullptr) return nullptr;
    // A size of 0 skips the test, so a row that reads no arguments reaches its maker even when the
    // instruction has no block. For (1000, 1) the size is 12, and a block with only 8 readable
    // bytes ends here with null.
    if (row.argumentBytes != 0 && !args.context->GetArguments().Has(0, row.argumentBytes)) return nullptr;
    // A null from the maker is passed on unchanged; otherwise the maker's counted reference goes
    // to the caller, who must release it.
    return row.maker(allocator, args);
}
