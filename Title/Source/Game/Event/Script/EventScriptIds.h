// The ids of the event scripts' commands and queries, written once: one list per family, X(id,
// name), from which the enums below (one namespace per family) and the controllers' tests of the
// ids they take are made. Commands and queries are two id spaces: one number may name a command
// and a query that have nothing to do with each other, and so may the same number in the
// character's and in a map object's bound lists. The condition commands (140001 to 140811) are
// listed with the class each makes where they are made (EventOrvaneCtrlConditions.cpp).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// clang-format off
// Tasks, event flags, event values, the script registers, the hold switches, the event timers and
// the ids accepted with no action (they never reach the fallback).
#define EVENT_CORE_COMMANDS(X)                                                                     \
    X(130001, FinishTask)                                                                          \
    X(130002, FinishAndRestartTask)                                                                \
    X(130003, RestartTask)                   /* the task of the id */                              \
    X(130004, FinishTaskAndRestartOther)     /* the own task, then the task of the id restarts */  \
    X(130101, SetEventFlag)                                                                        \
    X(130131, SetListedFlags)                                                                      \
    X(130121, SetAreaValue)                                                                        \
    X(130122, SetGlobalValue)                                                                      \
    X(130123, AddAreaValue)                                                                        \
    X(130124, AddGlobalValue)                                                                      \
    X(130127, SetRegister)                                                                         \
    X(130128, AddRegister)                                                                         \
    X(130611, SetSummonHoldFirst)                                                                  \
    X(130612, SetSummonHoldSecond)                                                                 \
    X(130613, SetScriptHold)                                                                       \
    X(130303, SetPlayerInputHold)                                                                  \
    X(132242, SetSaveLock)                                                                         \
    X(130432, SetMenuOpenLock)                                                                     \
    X(132243, SetInputSwitch)                                                                      \
    X(131301, StartTimer)                    /* the task's own timers */                           \
    X(131302, StopTimer)                                                                           \
    X(131303, ResumeTimer)                                                                         \
    X(131304, ResetTimer)                                                                          \
    X(131311, StartGlobalTimer)                                                                    \
    X(131312, StopGlobalTimer)                                                                     \
    X(131313, ResumeGlobalTimer)                                                                   \
    X(131314, ResetGlobalTimer)                                                                    \
    X(130466, AcceptedNoActionA)                                                                   \
    X(130467, AcceptedNoActionB)                                                                   \
    X(130511, AcceptedNoActionC)                                                                   \
    X(130901, AcceptedNoActionD)

// Characters, the player and the enemy generators' entries.
#define EVENT_CHARACTER_COMMANDS(X)                                                                \
    X(130331, OverridePlayerLockOnParam)                                                           \
    X(130332, ClearPlayerLockOnParam)                                                              \
    X(130341, SetPlayerEventValueB)                                                                \
    X(130342, RequestPlayerCancelInput)                                                            \
    X(130343, RequestPlayerEventFlag)                                                              \
    X(132301, PlayerEventActionOnTarget)     /* each of these four also raises a step request */   \
    X(132303, PlayerEventFlagStep)                                                                 \
    X(132305, PlayerEventActionOnEntity)                                                           \
    X(132306, PlayerEventPhase5)                                                                   \
    X(130641, NoticeEventToCharacters)                                                             \
    X(132331, RequestPlayerFallDeath)                                                              \
    X(132121, WarpPlayerToPoint)                                                                   \
    X(132122, WarpEntryToPoint)                                                                    \
    X(131703, MoveEntryToPoint)                                                                    \
    X(132211, ChangePlayerSoul)                                                                    \
    X(132212, ChangeSoulAndLaunchBullet)                                                           \
    X(130381, SetPlayerAffiliation)                                                                \
    X(130382, ChangeAffiliationPoints)                                                             \
    X(130333, AddEntrySpEffect)                                                                    \
    X(130334, AddPlayerSpEffect)                                                                   \
    X(130713, SetEntryTimedMode)                                                                   \
    X(130714, SetEntryTimedModeB)                                                                  \
    X(131821, SetEntryCharacterValue)                                                              \
    X(132231, SetEntryPair)                                                                        \
    X(132311, MarkEntryFlagWords)                                                                  \
    X(130317, SetEntryCountLimit)                                                                  \
    X(131702, SetEntryScriptValue)                                                                 \
    X(131721, ReleaseEntry)                                                                        \
    X(131722, ReleaseEntryGroup)                                                                   \
    X(131731, EnableEntry)                                                                         \
    X(131732, EnableEntryGroup)                                                                    \
    X(131741, PlaceEntrySign)                                                                      \
    X(131742, WithdrawEntrySign)                                                                   \
    X(131711, PlaceNpcPhantom)

// Map objects, event points, map areas and hits, the map entry and warps, items and death spots.
#define EVENT_MAP_COMMANDS(X)                                                                      \
    X(130702, SwitchObjectExtras)                                                                  \
    X(131622, SetWhiteDoorGuideBlocked)                                                            \
    X(131632, TriggerObjTouch)                                                                     \
    X(131634, RequestObjReactionTarget)                                                            \
    X(131652, ResetObjPlacement)                                                                   \
    X(131636, SetObjStateSignal)                                                                   \
    X(131638, SetObjUserFlag)                                                                      \
    X(131651, SetObjRemoteLocked)                                                                  \
    X(131641, AttachPhysicsTo)                                                                     \
    X(131613, RequestObjReactions)                                                                 \
    X(131637, PlaceObjOnCharacter)                                                                 \
    X(131639, PlaceObjOnGenerator)                                                                 \
    X(131640, PlaceObjOnObject)                                                                    \
    X(131101, SetBloodMsgDisableActive)                                                            \
    X(131111, SetDamageLocationActive)                                                             \
    X(132111, SetWindSource)                                                                       \
    X(132112, ClearWindSource)                                                                     \
    X(132131, SetNaviNodeMark)                                                                     \
    X(132132, ClearNaviNodeMark)                                                                   \
    X(132133, SetNaviNodeCost)                                                                     \
    X(132152, SetBrightLocationOn)                                                                 \
    X(132221, SetBloodMsgShown)                                                                    \
    X(131801, FireFromBulletPoint)                                                                 \
    X(132141, SetMapEntry)                                                                         \
    X(132101, SetAreaLight)                                                                        \
    X(131501, SetMapGroupFlag)                                                                     \
    X(131502, ClearMapGroupFlag)                                                                   \
    X(131503, ResetMapGroupFlag)                                                                   \
    X(132151, SetHitGroupBrightness)                                                               \
    X(132153, SetHitGroupPhysics)                                                                  \
    X(132161, SetHitGroupMaterialSlot)                                                             \
    X(132154, SetPartGroupOn)                                                                      \
    X(132155, PushFog)                                                                             \
    X(132156, PopFog)                                                                              \
    X(132125, WarpToOtherMap)                                                                      \
    X(131401, AddInventoryItem)                                                                    \
    X(131411, SwitchEntityItemPacks)                                                               \
    X(131421, IncrementKeyRowCounter)                                                              \
    X(131412, WithdrawEntityItemPack)                                                              \
    X(132213, SwitchDeathSpot)                                                                     \
    X(131831, AddPersistentHitRegistration)                                                        \
    X(131832, AddAreaHitRegistration)

// Windows, key guides, sound, the event camera, camera noise and pad rumble, the drawing mode,
// cut-scenes, boss battles, online play and the system services.
#define EVENT_SERVICE_COMMANDS(X)                                                                  \
    X(130441, OpenQuestion)                                                                        \
    X(130445, OpenQuestionAtDummyPoly)                                                             \
    X(130443, OpenMessage)                                                                         \
    X(130446, OpenMessageAtDummyPoly)                                                              \
    X(130447, OpenScreenMessage)                                                                   \
    X(130491, OpenItemDialog)                                                                      \
    X(130493, ShowHudText)                                                                         \
    X(130442, CloseQuestion)                                                                       \
    X(130444, CloseMessage)                                                                        \
    X(130448, CloseScreenMessage)            /* closes the current message as CloseMessage does */ \
    X(130492, CloseItemDialog)                                                                     \
    X(130482, CloseNpcScreen)                                                                      \
    X(130462, CloseNpcMenu)                                                                        \
    X(130453, OpenSystemMessage)                                                                   \
    X(130454, OpenNpcList)                                                                         \
    X(130455, OpenNpcChoice)                                                                       \
    X(130461, OpenNpcMenu)                                                                         \
    X(130481, OpenNpcScreen)                                                                       \
    X(130494, ShowItemLotPreview)                                                                  \
    X(131402, GiveItemLot)                                                                         \
    X(130471, ShowAnnouncement)                                                                    \
    X(130463, ClearEventRequestWords)                                                              \
    X(130464, ClearEventRequestWord1)                                                              \
    X(130465, ClearEventRequestWord2)                                                              \
    X(130451, StartCharaMaking)                                                                    \
    X(130452, StartCharaMakingMode1)                                                               \
    X(132251, StartEndroll)                                                                        \
    X(130407, HideKeyGuide)                                                                        \
    X(130431, SuppressKeyGuides)                                                                   \
    X(132321, SetKeyGuideHold)                                                                     \
    X(131201, PlayAreaSound)                                                                       \
    X(131202, StopAreaSound)                                                                       \
    X(131203, RestartAreaSound)                                                                    \
    X(131220, PlayListenerSound)                                                                   \
    X(131221, PlayTargetSound)                                                                     \
    X(131222, StopTargetSounds)                                                                    \
    X(131223, PlayEntrySound)                                                                      \
    X(131224, StopEntrySounds)                                                                     \
    X(130902, SetCameraParam)                                                                      \
    X(130903, ReleaseCameraParam)                                                                  \
    X(130923, FocusOnPoint)                                                                        \
    X(130922, ReleaseFocus)                                                                        \
    X(130912, CameraNoiseAtPoint)                                                                  \
    X(130913, CameraNoise)                                                                         \
    X(130914, StopCameraNoise)                                                                     \
    X(131912, PadRumbleAtPoint)                                                                    \
    X(131913, PadRumble)                                                                           \
    X(131914, StopPadRumble)                                                                       \
    X(130721, SetDrawMode)                                                                         \
    X(130801, RequestDemo)                                                                         \
    X(132201, BeginBossBattle)                                                                     \
    X(132202, DeclareBossVictory)                                                                  \
    X(132203, SetBossGroupGauge)                                                                   \
    X(132204, AbortBossBattle)                                                                     \
    X(130631, SendMapNumber)                                                                       \
    X(130632, ClearServerStateMark)                                                                \
    X(130633, AddToServerCounter)                                                                  \
    X(130651, StartDuelMatching)                                                                   \
    X(130652, StopDuelMatching)                                                                    \
    X(132241, RequestSave)                                                                         \
    X(132261, UnlockAchievement)                                                                   \
    X(132271, SetPendingSpecialEntry)

// The commands a bound controller (of a character, a map object or an event point) takes at its
// target before the unbound ones: the point's controller takes the noise, the rumble and the sound.
#define EVENT_BOUND_COMMANDS(X)                                                                    \
    X(130408, ShowKeyGuide)                                                                        \
    X(130911, CameraNoiseAtTarget)                                                                 \
    X(130921, FocusOnTarget)                                                                       \
    X(131231, PlaySoundAtTarget)                                                                   \
    X(131911, PadRumbleAtTarget)

// The commands only the character's controller takes: its generator entry, hit points, equipment,
// timed mode and talk.
#define EVENT_BOUND_CHARACTER_COMMANDS(X)                                                          \
    X(130125, SetEntryRegister)                                                                    \
    X(130126, AddEntryRegister)                                                                    \
    X(130151, SetGeneratorBlockFlag)                                                               \
    X(130301, HoldEntry)                                                                           \
    X(130304, SetEntryStateBit)                                                                    \
    X(130305, SetFlagWordTarget)                                                                   \
    X(130306, RaiseFlagWordRequest)                                                                \
    X(130311, SetHitPoints)                                                                        \
    X(130312, SetHitPointsPercent)                                                                 \
    X(130313, SetMinimumHitPoints)                                                                 \
    X(130314, SetMinimumHitPointsPercent)                                                          \
    X(130351, ClearEntryStateBytes)                                                                \
    X(130361, SetSlotItem)                                                                         \
    X(130711, SetTimedMode)                                                                        \
    X(130712, SetTimedModeB)                                                                       \
    X(132001, StartTalk)                                                                           \
    X(132002, EndTalk)                                                                             \
    X(132003, ClearTalkEndReason)                                                                  \
    X(132004, StartTalkKind1)                                                                      \
    X(132123, WarpToPoint)

// The commands only a map object's controller takes; the last five mean nothing to an object and
// go nowhere.
#define EVENT_BOUND_OBJECT_COMMANDS(X)                                                             \
    X(130311, SetDurability)                                                                       \
    X(130312, SetDurabilityPercent)                                                                \
    X(130701, SwitchExtras)                                                                        \
    X(131511, CreateSlotSfx)                                                                       \
    X(131512, DeleteSlotSfx)                                                                       \
    X(131513, EndSlotSfx)                                                                          \
    X(131514, StopSlotSfx)                                                                         \
    X(131602, SetDoorBlock)                                                                        \
    X(131611, RequestReaction)                                                                     \
    X(131612, RequestReactionAtEntity)                                                             \
    X(131631, ResetReaction)                                                                       \
    X(131633, ResetReactionSecond)                                                                 \
    X(131635, RequestEnterState)                                                                   \
    X(132302, EventActionOnObject)                                                                 \
    X(132304, EventActionOnObjectWithSubId)                                                        \
    X(130541, AcceptedNoActionA)                                                                   \
    X(131531, AcceptedNoActionB)                                                                   \
    X(131532, AcceptedNoActionC)                                                                   \
    X(131533, AcceptedNoActionD)                                                                   \
    X(131534, AcceptedNoActionE)

// The queries the event script controller answers (EvaluateEventQuery).
#define EVENT_QUERIES(X)                                                                           \
    X(130001, ClampInt)                                                                            \
    X(130002, ClampFloat)                                                                          \
    X(130031, IsTaskEnded)                                                                         \
    X(130041, IsConditionSenderLocal)                                                              \
    X(130121, AreaValue)                                                                           \
    X(130122, GlobalValue)                                                                         \
    X(130124, Register)                                                                            \
    X(130304, EquipSlotValue)                                                                      \
    X(130305, PlayerEventFlagByte)                                                                 \
    X(130306, PlayerProxyState)                                                                    \
    X(130307, PlayerCriminalClass)                                                                 \
    X(130308, PlayerCounter)                                                                       \
    X(130310, IsEntryPartDestroyed)                                                                \
    X(130331, PlayerMotionTime)                                                                    \
    X(130341, IsPlayerEventStep)                                                                   \
    X(130361, PlayerAffiliation)                                                                   \
    X(130362, PlayerAffiliationValue)                                                              \
    X(130363, PlayerCriminalLevel)                                                                 \
    X(130372, EntryScriptFlag)                                                                     \
    X(130621, IsPlayerMode)                                                                        \
    X(130411, IsCautionWindowOpenA)          /* the window tests of the front end */               \
    X(130431, IsCautionWindowOpenB)                                                                \
    X(130443, IsCautionWindowOpenC)                                                                \
    X(130412, IsItemWindowOpenA)                                                                   \
    X(130413, IsItemWindowOpenB)                                                                   \
    X(130421, QuestionAnswer)                                                                      \
    X(130422, IsCommonSelectOpen)                                                                  \
    X(130423, DialogAnswer)                                                                        \
    X(130432, IsScreenBusy)                                                                        \
    X(130433, IsNpcMenuBusyA)                                                                      \
    X(130434, IsNpcMenuBusyB)                                                                      \
    X(130444, IsNpcMenuBusyC)                                                                      \
    X(130451, IsNpcMenuBusyD)                                                                      \
    X(130441, IsMenuBusyA)                                                                         \
    X(130442, IsMenuBusyB)                                                                         \
    X(130452, OpenMenuKind)                                                                        \
    X(130453, FrontEndFlagByte)                                                                    \
    X(130461, IsKeyGuideRegionEntered)                                                             \
    X(130471, IsItemDialogBusy)                                                                    \
    X(130481, IsFrontEndBusy)                                                                      \
    X(130491, IsWindowSystemFree)                                                                  \
    X(130601, IsMultiplaySession)                                                                  \
    X(130602, IsGuest)                                                                             \
    X(130603, IsMultiplay)                                                                         \
    X(130641, OnlinePropertyFirst)                                                                 \
    X(130642, OnlinePropertyValue)                                                                 \
    X(130651, IsDuelAvailable)                                                                     \
    X(130661, MultiplayMemberCount)                                                                \
    X(130671, IsEntryPhantomActive)                                                                \
    X(130681, IsOffline)                                                                           \
    X(130801, IsCutSceneWorld)                                                                     \
    X(131001, EventCommonInt)                                                                      \
    X(131002, EventCommonFloat)                                                                    \
    X(132101, IsWarpIdle)                                                                          \
    X(132201, IsBossBattle)                                                                        \
    X(132202, IsInGame)                                                                            \
    X(132211, PlayerSoul)                                                                          \
    X(132212, PlayerSoulTotal)                                                                     \
    X(132213, LevelScaledCommonInt)                                                                \
    X(132221, BloodMsgCount)                                                                       \
    X(132231, TaskTargetId)                                                                        \
    X(132241, CurrentRound)                                                                        \
    X(132242, LitBonfireCount)                                                                     \
    X(132243, BonfireLevel)                                                                        \
    X(132244, BonfireLevelAndRound)                                                                \
    X(132251, NpcInfoField)                                                                        \
    X(132252, NpcInfoWord)                                                                         \
    X(132261, IsGraveGeneratable)                                                                  \
    X(132262, GraveValue)                                                                          \
    X(132271, IsEventOptionOn)                                                                     \
    X(131101, IsPlayerInPoint)                                                                     \
    X(131103, PointInsideCount)                                                                    \
    X(131104, IsEntryInPoint)                                                                      \
    X(131201, IsStateTimePast)                                                                     \
    X(131301, Timer)                                                                               \
    X(131302, IsTimerStopped)                                                                      \
    X(131311, GlobalTimer)                                                                         \
    X(131312, IsGlobalTimerStopped)                                                                \
    X(131401, ItemCount)                                                                           \
    X(131402, InventoryTest)                                                                       \
    X(131403, EquippedCount)                                                                       \
    X(131404, ItemPackTest)                                                                        \
    X(131411, IsObjItemTaken)                                                                      \
    X(131421, InventoryFirstRowTest)                                                               \
    X(131431, CanTakeItemDraw)                                                                     \
    X(131653, CompareObjState)                                                                     \
    X(131711, EntryCharacterExists)                                                                \
    X(131721, IsGeneratorReady)                                                                    \
    X(132121, ComparePlayerHitGroupRelation)                                                       \
    X(140001, IsConditionGroupTrue)                                                                \
    X(140002, IsSynchronisedGroupTrue)

// The queries a bound controller answers about its target before the unbound ones (the point's
// controller only the player's distance).
#define EVENT_BOUND_QUERIES(X)                                                                     \
    X(130201, PlayerDistance)                                                                      \
    X(130301, HitPoints)                     /* an object's durability */                          \
    X(130302, HitPointsPercent)                                                                    \
    X(131102, IsInPoint)

// The queries only the character's controller answers.
#define EVENT_BOUND_CHARACTER_QUERIES(X)                                                           \
    X(130123, EntryRegister)                                                                       \
    X(130303, IsDead)                                                                              \
    X(130309, IsPartDestroyed)                                                                     \
    X(130311, EntryStateByte)                                                                      \
    X(130321, IsLastKiller)                                                                        \
    X(130332, MotionTime)                                                                          \
    X(130351, StartUpState)                                                                        \
    X(130371, EntryScriptFlag)                                                                     \
    X(130901, IsInView)                                                                            \
    X(132001, IsTalkState)                                                                         \
    X(132002, IsTalkIdle)                                                                          \
    X(132003, IsTalkPartner)                                                                       \
    X(132004, IsTalkWithinRatio)                                                                   \
    X(132005, IsTalkEndReason)

// The queries only a map object's controller answers.
#define EVENT_BOUND_OBJECT_QUERIES(X)                                                              \
    X(130303, IsGimmickStateTwo)                                                                   \
    X(131501, HasSlotSfx)                                                                          \
    X(131611, IsDoorInState)                                                                       \
    X(131621, RiderCount)                                                                          \
    X(131622, MaskedRiderCount)                                                                    \
    X(131641, IsDamaged)                                                                           \
    X(131651, CompareSignal)                                                                       \
    X(131652, CompareState)
// clang-format on

#define EVENT_SCRIPT_COMMAND_ENUM(id, name) k##name = id,
namespace EventCoreCommand {
// The list receives the bare macro name and applies it to its entries, so X(130001, FinishTask)
// becomes kFinishTask = 130001, and the comma left after the last entry is legal in an enum.
// Values are explicit, so list order has no effect: SetSummonHoldFirst (130611) may stand before
// SetPlayerInputHold (130303). The enum is unscoped with a fixed zk_int32 base, which lets an id
// from GetId() be compared without a cast, while the namespace keeps the names apart. Remarks
// inside a list need the block form: a line comment would swallow the joined lines after it.
enum : zk_int32 { EVENT_CORE_COMMANDS(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventCharacterCommand {
// An arriving event is matched by number, not by name. Renaming an entry therefore shows up as a
// compile error wherever the old enumerator is used, but renumbering one compiles quietly and
// changes which events reach the code behind it. The family of a number can't be told from its
// range: 132121 and 132122 are in this list, 132123 is in the bound character list and 132125 in
// the map list. Before giving a new entry a number that looks free here, search the other command
// lists as well, since a gap in one list is often filled by another.
enum : zk_int32 { EVENT_CHARACTER_COMMANDS(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventMapCommand {
// A name repeated within this enum is a redefinition error, but a repeated number compiles: two
// enumerators then hold one value, a switch with both is rejected for a duplicate case, and a
// chain of ifs takes the first match. The core, character, map and service lists share no number
// with one another, so an id names one command among these four; a new entry should keep that
// true. Avoid range tests, because neighbours can belong to different families: 131632, 131634 and
// 131636 are here, while 131631, 131633 and 131635 are in the bound object list.
enum : zk_int32 { EVENT_MAP_COMMANDS(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventServiceCommand {
// Numbers often run in pairs, but a partner can't be computed. OpenQuestion 130441 is followed by
// CloseQuestion 130442, and OpenItemDialog 130491 by CloseItemDialog 130492, yet 130445 and 130446
// both open something, and ReleaseFocus 130922 comes before FocusOnPoint 130923. Noise and rumble
// lie exactly 1000 apart: 130912, 130913 and 130914 against 131912, 131913 and 131914. Their forms
// for a bound target, 130911 and 131911, are kept in the bound list. A point's controller tests
// for those two, so if it receives 130912 it hands the event to EventOrvaneCtrl.
enum : zk_int32 { EVENT_SERVICE_COMMANDS(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventBoundCommand {
// An entry here creates a constant and no behaviour. EventOrvanePointCtrl::ExecuteCommand names
// three of these ids by hand: 131231 goes to the sound manager, while 130911 and 131911 go to
// RequestRumbleAt. ShowKeyGuide (130408) and FocusOnTarget (130921) fail its test and continue to
// the base class, as a newly added id would until that test is extended. None of the five numbers
// occurs in the core, character, map or service lists. That matters because the bound test comes
// first: a shared number would be taken at the target, and the unbound command of that number
// would no longer be reached through that controller.
enum : zk_int32 { EVENT_BOUND_COMMANDS(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventBoundCharacterCommand {
// Two numbers here also stand in the object list: 130311 is kSetHitPoints here and kSetDurability
// there, and 130312 is kSetHitPointsPercent here and kSetDurabilityPercent there. The enumerators
// compare equal, so the id alone does not tell which is meant; the controller that receives the
// event decides it. Code that handles both families in one switch would not compile with both
// cases present. Several entries lie two below a command of an unbound list with a similar name:
// SetEntryRegister 130125 and SetRegister 130127, or SetTimedMode 130711 and SetEntryTimedMode
// 130713. A slip between them is a valid id, so nothing reports it.
enum : zk_int32 { EVENT_BOUND_CHARACTER_COMMANDS(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventBoundObjectCommand {
// kAcceptedNoActionA to kAcceptedNoActionD exist in EventCoreCommand too, with other values: A is
// 130541 here and 130466 there, D is 131533 here and 130901 there. The separate namespaces make
// this legal. Code that opens both namespaces with using directives gets an ambiguity error on
// these names, so qualify them or use a short alias, as the point's controller does with B. The
// number 130541 lies far from the other four, 131531 to 131534, so a range test over those four
// would miss it. EventActionOnObject (132302) and its neighbour 132304 fall between numbers of the
// character list, 132301, 132303 and 132305.
enum : zk_int32 { EVENT_BOUND_OBJECT_COMMANDS(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventQuery {
// The command macro serves the queries as well, since it does no more than turn a number and a
// name into an enumerator. A mix-up with a command enum compiles, because both sides are plain
// integers in a comparison. Some shared numbers look related, such as 130121 for kSetAreaValue and
// kAreaValue, but 130124 is kAddGlobalValue as a command and kRegister as a query, so never derive
// one from the other. The list is not sorted: 130621 stands before 130411, and 131101 comes after
// 132271. A table built from it has to be sorted before any binary search.
enum : zk_int32 { EVENT_QUERIES(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventBoundQuery {
// Of these four the point's controller compares against kPlayerDistance alone. Query 130201 is
// answered from the stored point; 130301, 130302 and 131102 are handed to
// EventOrvaneCtrl::EvaluateQuery together with the untouched output value. None of the four
// numbers is used in EVENT_QUERIES, so testing them first hides no unbound query; keep it so when
// adding one. IsInPoint (131102) fills the gap between IsPlayerInPoint (131101) and
// PointInsideCount (131103) of that list, which shows that a gap there is not proof of a free
// number. As a command, 130301 is kHoldEntry, which has nothing to do with kHitPoints.
enum : zk_int32 { EVENT_BOUND_QUERIES(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventBoundCharacterQuery {
// kEntryScriptFlag is declared twice with different values: 130371 here and 130372 in EventQuery.
// Leaving out or mistyping the namespace can therefore pick the other query without a compile
// error. Such neighbours occur elsewhere, and the unbound one is not always the higher:
// EntryRegister 130123 goes with Register 130124 and IsPartDestroyed 130309 with
// IsEntryPartDestroyed 130310, but MotionTime 130332 with PlayerMotionTime 130331. The talk
// queries 132001 to 132005 reuse the numbers of the talk commands 132001 to 132004 without
// matching them in meaning: 132002 is kEndTalk as a command and kIsTalkIdle as a query.
enum : zk_int32 { EVENT_BOUND_CHARACTER_QUERIES(EVENT_SCRIPT_COMMAND_ENUM) };
}
namespace EventBoundObjectQuery {
// The number 130303 is the one shared with the character's queries: kIsGimmickStateTwo here,
// kIsDead there. An includer that expands both lists into the cases of one switch would get a
// duplicate case from it. CompareState (131652) is one below CompareObjState (131653) of
// EventQuery, and as a command 131652 is kResetObjPlacement. This is the last use of the helper
// macro, which is undefined right after it, so an enum for a new family has to stand above that
// point. The lists themselves stay defined, and an includer may expand them with its own macro of
// two parameters.
enum : zk_int32 { EVENT_BOUND_OBJECT_QUERIES(EVENT_SCRIPT_COMMAND_ENUM) };
}
#undef EVENT_SCRIPT_COMMAND_ENUM
