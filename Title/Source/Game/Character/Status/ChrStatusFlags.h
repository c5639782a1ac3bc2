// The character status flags and conditions that code names, written once: each entry gives the
// flag's number in the status record's 117-flag set (ChrStatusRecord), or the condition's number
// in its 27-bit condition set, and its name. The enums are generated from CHR_STATUS_FLAGS and
// CHR_CONDITIONS, so a flag is named or renamed in one place. Numbers that no code reads or writes
// by name are left out; the record still keeps all of them.
//
// A flag is named for what its owner (the component that sets it) means by it; where the readers
// of a flag see more in it, the comment says so.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// clang-format off
#define CHR_STATUS_FLAGS(X)                                                                          \
    X(0, BulletStarted)           /* the bullet event started an emission this frame */            \
    X(1, BulletStartedLastFrame)  /* flag 0 of the frame before */                                 \
    X(2, EventSignal)             /* the animation signals the event sub-action's moment */        \
    X(3, FirstUpdate)             /* the player's first update after its creation */               \
    X(4, NpcAction)               /* an NPC-action category was taken from the manipulator */      \
    X(5, StanceChangeLeft)                                                                         \
    X(6, StanceChangeRight)                                                                        \
    X(7, FallStart)               /* also raised when the character lets go of a rope */           \
    X(8, FellShort)               /* the jump attack fell too far below its start */               \
    X(9, DeathRequested)                                                                           \
    X(10, Generate)               /* a generate event asks for its generation */                   \
    X(11, GenerateCut)            /* a generate event's animation was cut short */                 \
    X(12, DamageStart)            /* a damage action started; the pad drops its pending input */   \
    X(13, Gesture)                                                                                 \
    X(14, SitDown)                                                                                 \
    X(15, Bonfire)                /* also the stance's return request */                           \
    X(16, QuickStop)                                                                               \
    X(17, ObjGenerate)            /* generation at the next update; also a torch, an event lock */ \
    X(18, ForcedHeight)                                                                            \
    X(19, ForcedHorizontalPosition)                                                                \
    X(20, ForcedPosition)                                                                          \
    X(21, ForcedOrientation)                                                                       \
    X(22, EndApproach)            /* the approach ends: the motion combines */                     \
    X(23, AttackCancel)                                                                            \
    X(24, HighSpeed)              /* set while the character rides a rope */                       \
    X(25, SubAction)              /* also set when a ladder or a rope is let go */                 \
    X(26, RopeGrab)                                                                                \
    X(27, ShotPreparationFinish)                                                                   \
    X(28, ShotMoveFinish)                                                                          \
    X(29, GuardRequest)           /* the per-frame guard request */                                \
    X(30, GuardStance)                                                                             \
    X(31, GuardCancel)            /* also a new attack: action kind and code hold while set */     \
    X(32, ParryStance)            /* also ends the map-object use the AI is leaving */             \
    X(33, HitBack)                /* a hit-back is pending */                                      \
    X(34, ThrowAttack)                                                                             \
    X(35, CatchDamage)            /* set on the thrown and by the remote status data */            \
    X(36, CatchAttack)                                                                             \
    X(37, BossDamage)             /* follows the boss damage event */                              \
    X(38, FirstAttackRequest)     /* also the thrower's throw hit */                               \
    X(39, SecondAttackRequest)                                                                     \
    X(40, SitUp)                  /* the down control's get-up */                                  \
    X(41, RagdollEnd)             /* the down control's landing */                                 \
    X(42, PartReaction)           /* a boss part reacts to its damage */                           \
    X(43, PartDestroyed)                                                                           \
    X(44, WeaponStyleRequest)     /* also a guard reaction */                                      \
    X(45, WeaponSwitchZero)                                                                        \
    X(46, WeaponSwitchOther)                                                                       \
    X(47, PoseHandOver)           /* also the first model blend channel; 48 the second */          \
    X(48, Landing)                                                                                 \
    X(49, Damage)                 /* also read as the attacker's grabbing state */                 \
    X(50, IdleRequest)                                                                             \
    X(51, FallKill)                                                                                \
    X(52, LethalLanding)                                                                           \
    X(53, QuickTurn)              /* a quick turn started: the walk motion turns */                \
    X(54, Default)                                                                                 \
    X(55, EventSubAction)         /* also the level-up menu's request */                           \
    X(56, LadderStart)                                                                             \
    X(57, LadderEnd)                                                                               \
    X(58, SetControllerPosition)                                                                   \
    X(59, SetControllerOrientation)                                                                \
    X(60, KeepControllerPosition)                                                                  \
    X(61, KeepControllerOrientation)                                                               \
    X(62, GroundAlign)                                                                             \
    X(63, EventRunning)                                                                            \
    X(64, EventEndRequest)                                                                         \
    X(65, OnLadder)               /* the ladder state is not 0 */                                  \
    X(66, LadderAttached)         /* attached to a ladder: what "on a ladder" means to readers */  \
    X(67, LadderDashAllowed)      /* the ladder side flag the network sends */                     \
    X(68, BottomEndsClimb)                                                                         \
    X(69, BonfireLit)             /* also the stance hold */                                       \
    X(70, DurationOverride)                                                                        \
    X(71, DamageMotion)                                                                            \
    X(72, GuardBreak)                                                                              \
    X(73, ItemHold)               /* also the item use's chain request */                          \
    X(74, ItemExtraWord)                                                                           \
    X(75, ItemImmediate)                                                                           \
    X(76, Falling)                /* also closes the item use window */                            \
    X(77, AiSelfQuery77)          /* only reported to the AI's self queries */                     \
    X(78, Dead)                   /* also blocks soul gain */                                      \
    X(79, Dying)                                                                                   \
    X(80, DeathFade)              /* the model fades out; a special effect's mode 0 waits on it */ \
    X(81, TorchLit)                                                                                \
    X(82, TorchEffectAlive)                                                                        \
    X(83, TorchOutOfFuel)                                                                          \
    X(84, Rope)                                                                                    \
    X(86, JustDead)                                                                                \
    X(87, DamageType12Reached)                                                                     \
    X(88, MenuIdle)                                                                                \
    X(89, HeldByThrow)            /* also stops the network manipulator's steering */              \
    X(90, ThrowStarted)                                                                            \
    X(91, JumpAttackFell)                                                                          \
    X(92, AttackGuard)                                                                             \
    X(93, StepCarry)              /* the attack step carries on into the next */                   \
    X(94, CameraRequest)          /* mirrors the camera request's active flag */                   \
    X(95, HandIk)                                                                                  \
    X(96, BattleWalk)                                                                              \
    X(97, StartUpHold)            /* the start-up motion holds while set */                        \
    X(98, MainRowByte38Set)       /* the main row's byte at 38 is not 0 */                         \
    X(99, FakeDead)               /* a death-protected character holds 1 hit point */              \
    X(100, EventHold)             /* held while the TimeAct event 300000 runs */                   \
    X(101, RagdollDrivesCharacter) /* also marks the death's ragdoll */                            \
    X(102, LocalPlayerMarker)                                                                      \
    X(103, AttackVariant)                                                                          \
    X(104, SingleAttack)          /* a cancel of it sends the combination */                       \
    X(105, LadderAboveTaken)                                                                       \
    X(106, LadderBelowTaken)                                                                       \
    X(107, TargetOnLadder)                                                                         \
    X(108, TargetAbove)                                                                            \
    X(109, TargetBelow)                                                                            \
    X(110, DamageBuildUp)                                                                          \
    X(111, WeaponStanceA)         /* with 112: the weapon slot's stance type */                    \
    X(112, WeaponStanceB)                                                                          \
    X(113, BuildUpBlocked)        /* a special effect's mode 1 waits on it and clears it */        \
    X(114, BulletAttack)          /* the attack's behaviour set fires bullets */                   \
    X(115, HighLightSource)       /* the player's light shows the status's or the torch's row */   \
    X(116, DeathHold)             /* died in a hold state (condition 2 or 3) */
// clang-format on

// The number of each named flag.
enum class ChrStatusFlag : zk_int32 {
#define CHR_STATUS_FLAG_ENUM(number, name) name = number,
    CHR_STATUS_FLAGS(CHR_STATUS_FLAG_ENUM)
#undef CHR_STATUS_FLAG_ENUM
};

// The conditions: most are set by the special effects while they act.
// clang-format off
#define CHR_CONDITIONS(X)                                                                             \
    X(0, NoStaggerThrough)                                                                            \
    X(2, HoldStateA)              /* with HoldStateB: the hold states a death or a script tests */    \
    X(3, HoldStateB)                                                                                  \
    X(4, ChanceOnStagger)         /* a staggering hit rolls the attacker's chance record */           \
    X(5, JumpParams)              /* the jump values of the status words apply */                     \
    X(7, BulletFactorsFirst)      /* the bullet factor groups a special effect scaled */              \
    X(8, BulletFactorsSecond)                                                                         \
    X(9, BulletFactorsThird)                                                                          \
    X(10, SilentStep)                                                                                 \
    X(11, SpellParryKind0)        /* 11 to 14: the spell parry of kinds 0 to 3 */                     \
    X(12, SpellParryKind1)                                                                            \
    X(13, SpellParryKind2)                                                                            \
    X(14, SpellParryKind3)                                                                            \
    X(15, AttributeByte)          /* copied into the attribute record every frame */                  \
    X(16, StrongFist)                                                                                 \
    X(17, KeepsWeapon0Hidden)                                                                         \
    X(18, KeepsWeapon1Hidden)                                                                         \
    X(23, AbnormalStateAttack)    /* with abnormal state 9: the abnormal state's attack hits */       \
    X(25, BackShield)             /* a hit from behind meets the back shield */                       \
    X(26, Mimicry)
// clang-format on

// The number of each named condition.
enum class ChrCondition : zk_int32 {
#define CHR_CONDITION_ENUM(number, name) name = number,
    CHR_CONDITIONS(CHR_CONDITION_ENUM)
#undef CHR_CONDITION_ENUM
};

// The spell parry condition of a kind 0 to 3.
constexpr ChrCondition GetSpellParryCondition(zk_int32 kind) {
    return static_cast<ChrCondition>(static_cast<zk_int32>(ChrCondition::SpellParryKind0) + kind);
}
