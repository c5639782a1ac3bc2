// The makers of the action classes, one per class (the two speed-change and the two attack-rate
// classes each have their own; the attack and defence changes share one), in the signature of the
// factory table (SpEffectActionMaker). Each answers a new action holding one counted reference, or
// null when it declines: a part it needs is missing, its argument block does not hold every byte it
// reads, or an index or value from the file names nothing the action could apply.
//
// Contract: main thread only; each maker is O(1) and allocates one action on the allocator.
#pragma once

namespace ZKKR {
class ZKAllocator;
}
class SpEffectActionInterface;
struct SpEffectHandlerArgs;

namespace SpEffectActionMakers {

// Status classes (the character's status record).
SpEffectActionInterface* MakeChrStatusValue(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusValue32(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusRate(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusFlag(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusJumpParam(ZKKR::ZKAllocator* allocator,
                                                const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusStrongFist(ZKKR::ZKAllocator* allocator,
                                                 const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusBulletParam(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeSpecialSpellParry(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeMovingSpeedChange(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeSwingSpeedChange(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusLockOnPriority(ZKKR::ZKAllocator* allocator,
                                                     const SpEffectHandlerArgs& args);
// Value classes (asked through the list's value operations).
SpEffectActionInterface* MakeChangeAtkDef(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeAtkRateBySoul(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeAtkRateByHollowCount(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args);
// Visual and sound classes.
SpEffectActionInterface* MakeBasicSfx(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeFullBodySfx(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeSpecialWeaponSfx(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeDisplayIcon(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusSearchSound(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args);
// Bullet and attack classes.
SpEffectActionInterface* MakeDamage(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusDamageReflection(ZKKR::ZKAllocator* allocator,
                                                       const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusDurabilityBullet(ZKKR::ZKAllocator* allocator,
                                                       const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeRagdollBomb(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeThrowColorStone(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeHomingSoulmassEmitter(ZKKR::ZKAllocator* allocator,
                                                   const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeHomingSoulmass(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
// Other classes.
SpEffectActionInterface* MakeChrStatusChameleon(ZKKR::ZKAllocator* allocator,
                                                const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeChrStatusChooseChameleon(ZKKR::ZKAllocator* allocator,
                                                      const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeDestroyOwnerEquipment(ZKKR::ZKAllocator* allocator,
                                                   const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeCordialFlask(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeMultiplayTerminateRequest(ZKKR::ZKAllocator* allocator,
                                                       const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeCoolTimeReset(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeTimeShorteningResident(ZKKR::ZKAllocator* allocator,
                                                    const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeTimeShorteningExec(ZKKR::ZKAllocator* allocator,
                                                const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakePermissionTimeExtend(ZKKR::ZKAllocator* allocator,
                                                  const SpEffectHandlerArgs& args);
SpEffectActionInterface* MakeTimeExtend(ZKKR::ZKAllocator* allocator, const SpEffectHandlerArgs& args);

}  // namespace SpEffectActionMakers
