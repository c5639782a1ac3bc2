// The owner of every live character. Characters register in an 80-slot table (slots 0-3 are the
// players') that character handles resolve through, live in the active list in registration
// order and leave through the pending list, counting down their deletion delay frame by frame;
// both lists hold counted references, so the last release destroys a character. Each frame runs
// three phases: Update (every character's main update, the animation tasks on at most four task
// workers, largest network memory first, the post-animation update and the pending deletions),
// PostPhysicsUpdate (after the physics step, on the calling thread) and EndFrameUpdate. The
// manager also holds the 82 character parameter tables (ChrParamTables.h), a few cached handles of
// menu characters, the per-character packet receivers and the resident resources of the
// equipment assembly.
//
// The character's frame operations the phases call (CharacterCtrlBase): main update UpdateControl,
// motion BeginMotion (UpdateMotion), ContinueMotion (StepMotion until IsMotionStepDone) and
// ApplyMotion, post-animation UpdateAfterMotion, post-physics UpdateMovement, late UpdateEffects,
// end of frame UpdateTransform.
//
// Threads: main thread only, except MorphemeTask, which the animation phase runs on the task
// workers (and the calling thread); a task touches only its own character and the scratch
// allocator of its worker's index. Lists, tables and counts are never touched by the tasks, so no
// lock is taken. A frame costs O(characters log characters) for the sort plus the characters' own
// work; registration, deletion requests and slot look-ups are O(1) or O(characters).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Character/ChrSettingsBlock.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
namespace NMP {
class TempMemoryAllocator;
}

class AppResourceManagerBase;
class CharacterCtrlBase;
class ParamFileResourceObject;
class IDrawContext;
class RaveloDrawPassContext;
class CharacterResourceList;
class ChrAsmResidentResManager;
class CharacterPairTable;
class ChrGrabSync;
class ChrLadderOccupancy;
class CharacterCtrl;
struct Vector4;
struct ChrInitInfo;
struct CharacterCreateRequest;
struct ChrKindSetup;
struct ChrAsmCreateRequest;
class ChrAsmCtrl;
class ChrAsmCopyCtrl;
class ChrEquipHeapInterface;
class DemoCharacterCtrl;
struct Matrix44;
struct NetPreviewRequest;
struct NpcDisplayGhostRequest;
struct TitlePreviewRequest;
struct NetworkPlayerCreateRequest;
struct PlayerCreateRequest;
class ChrPacketReceiver;
struct GameFrameRecord;
struct MtTaskContext;

class CharacterManager {
public:
    static constexpr zk_uint32 kSlotCount = 80;
    static constexpr zk_uint32 kPlayerSlotCount = 4;
    static constexpr zk_uint32 kLastSerial = 0x1FFFFF;
    static constexpr zk_uint32 kListReserve = 30;
    static constexpr zk_int32 kCachedHandleCount = 5;
    // Cached handle 4: the last network preview character.
    static constexpr zk_int32 kLastNetPreviewHandle = 4;
    static constexpr zk_int32 kSettingCount = 5;
    static constexpr zk_int32 kPacketReceiverCount = 7;
    static constexpr zk_int32 kResidentCharacterId = 100;
    static constexpr zk_int32 kResidentResourceValue = 1;
    // The animation phase's scratch allocators, one per worker index, made on the temporary heap
    // each frame.
    static constexpr zk_int32 kScratchAllocatorCount = 4;
    static constexpr zk_uint32 kScratchAllocatorSize = 0x100000;
    // The task list buffer of a phase: this many bytes a character (one item and its node; 64 in
    // a 32-bit process, twice that with 64-bit pointers), at least kMinAnimationTasks characters'
    // worth for the animation list and kMinPostPhysicsTasks for the post-physics one.
    static constexpr zk_uint32 kTaskBytesPerCharacter = 128;
    static constexpr zk_uint32 kMinAnimationTasks = 4;
    static constexpr zk_uint32 kMinPostPhysicsTasks = 1;

    // What an animation task item carries: its character, the frame record and the phase's four
    // scratch allocators (null where one could not be made).
    struct MORPHEME_TASK_INFO {
        CharacterCtrlBase* character;
        const GameFrameRecord* frame;
        NMP::TempMemoryAllocator* const* allocators;
    };
    struct POST_PHYSICS_TASK_INFO {
        CharacterCtrlBase* character;
        const GameFrameRecord* frame;
    };

    // Empty lists (30 entries reserved each), cleared tables and counts, serial 1. Every object the
    // manager makes for itself comes from the allocator.
    explicit CharacterManager(ZKKR::ZKAllocator* allocator);
    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;
    // FinalizeAll, the resource list's texture release, ClearAll, the 82 tables released in
    // reverse slot order.
    virtual ~CharacterManager();

    // ---- The frame phases
    // U1-U9: the in-update flag set, the resource list's step, the multiplay count, every
    // character's main update, the animation tasks, the post-animation updates, the pending
    // deletions, the grab links and the resident resources.
    virtual void Update(const GameFrameRecord& frame);
    // P1-P4: every active character's post-physics update on the calling thread in list order,
    // then every late update.
    virtual void PostPhysicsUpdate(const GameFrameRecord& frame);
    // Every active character's end-of-frame update; clears the in-update flag.
    virtual void EndFrameUpdate(const GameFrameRecord& frame);
    // Forward the argument to every active character.
    virtual void DrawModels(RaveloDrawPassContext* context);
    virtual void DrawModelsPass2(RaveloDrawPassContext* context);
    virtual void RunEquipmentPass(IDrawContext* context);
    // Every active character's late frame step (once per step of the entering state).
    void LateFrameStep();

    // ---- Life cycle
    // FinalizeAll, the resource list's texture release, ClearAll, then creates the resource list,
    // the resident resources, pair table A (64 reserved), the grab link table (32 reserved) and the
    // seven packet receivers (each registered). Always true.
    bool Initialize();
    // FinalizeAll, then the resource list's texture release.
    void Shutdown();
    // FinalizeAll, three finished frames, ClearLists, the resource list's loader step.
    void Reset();
    // Every pending character unregistered; every active, then every pending character finalised
    // (once); the cached handles cleared.
    void FinalizeAll();
    // The receivers (unregistered first), grab link table, pair table, resident resources and
    // resource list destroyed in that order; both lists emptied; slots, players and counts cleared.
    void ClearAll();
    // Both lists emptied; slots, players and counts cleared.
    void ClearLists();

    // ---- Registration (false, nothing changed, when refused)
    // Refused for null, a full player table, a slot above 3, an occupied slot-table entry at the
    // slot or at the handle's slot (or a handle slot of 80 or more), or an occupied player entry.
    bool RegisterPlayerSlot(CharacterCtrlBase* character, zk_uint32 slot);
    // Refused for null, a handle slot of 80 or more, an occupied slot, or a player-bodied character
    // of role 0, 1 or 2 (those go through RegisterPlayerSlot).
    bool RegisterCharacter(CharacterCtrlBase* character);
    // Out of the active list (reference released) and out of its slot when it holds it; answers
    // the handle's slot index.
    zk_uint32 UnregisterCharacter(CharacterCtrlBase* character);
    // A character without its deletion flag goes through its own RequestDelete, which sets the flag
    // and comes back here. An active character not yet pending is appended to the pending list,
    // the cached handles naming it are cleared, and outside an update it leaves the active list at
    // once. Anything else is ignored.
    void DeleteCharacter(CharacterCtrlBase* character);
    // U8: each pending character is finalised and unregistered on its first pass, waits out its
    // deletion delay one pass a frame, then leaves the pending list (and the player table).
    void ProcessPendingDeletes();

    // ---- Slots and serials
    // The slot-table entry; null for an index above 79.
    CharacterCtrlBase* GetCharacterBySlot(zk_uint32 index) const {
        return index < kSlotCount ? m_slots[index] : nullptr;
    }
    // The first empty player entry 0-3; 4 when all are taken.
    zk_uint32 FindFreePlayerSlot() const;
    // The first empty slot 4-79; 80 when none.
    zk_uint32 FindFreeSlot() const;
    // The serial the next character is built with (1 to 0x1FFFFF).
    zk_uint32 GetNextSerial() const { return m_serial; }
    // Advances the serial, back to 1 after 0x1FFFFF (0 is never handed out).
    void NextSerial();
    // The control allocator of player heap container 0-3; null otherwise.
    ZKKR::ZKAllocator* GetPlayerHeap(zk_uint32 slot) const;
    CharacterCtrlBase* GetPlayer(zk_uint32 slot) const {
        return slot < kPlayerSlotCount ? m_players[slot] : nullptr;
    }

    // ---- What the lists and counts hold
    const ZKUT::PODVector<CharacterCtrlBase*>& GetActiveList() const { return m_active; }
    const ZKUT::PODVector<CharacterCtrlBase*>& GetPendingList() const { return m_pending; }
    zk_uint8 GetRegisteredCount() const { return m_registeredCount; }
    zk_uint8 GetPlayerCount() const { return m_playerCount; }
    bool IsInUpdate() const { return m_inUpdate; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The ground effects its characters' footsteps made, counted by their foot-effect controls
    // for the manager's life.
    zk_int32 GetFootEffectCount() const { return m_footEffectCount; }
    void CountFootEffect() { ++m_footEffectCount; }
    // The most characters whose models were loaded at once, at the end of an update.
    zk_int32 GetMostModelsLoaded() const { return m_mostModelsLoaded; }
    // Per character parameter id, in the order their models were first posed: the bones the
    // network posed in the last frame that posed that character's model. Kept after the character
    // is gone; the first kPosedBoneRecordCount ids only.
    struct PosedBoneRecord {
        zk_int32 paramId = 0;
        zk_uint32 bones = 0;
    };
    static constexpr zk_int32 kPosedBoneRecordCount = 16;
    zk_int32 GetPosedBoneRecordCount() const { return m_posedBoneRecordCount; }
    const PosedBoneRecord& GetPosedBoneRecord(zk_int32 index) const { return m_posedBones[index]; }

    // ---- Settings and shared values
    zk_uint32 GetReservedWord() const { return m_reservedWord; }
    zk_uint8 GetSetting(zk_int32 index) const {
        return index >= 0 && index < kSettingCount ? m_settings[index] : 0;
    }
    void SetSetting(zk_int32 index, zk_uint8 value) {
        if (index >= 0 && index < kSettingCount) m_settings[index] = value;
    }
    // The character settings block the boot scene hands over at start-up (copied; the default
    // block until then).
    void SetSettingsBlock(const ChrSettingsBlock& block) { m_settingsBlock = block; }
    const ChrSettingsBlock& GetSettingsBlock() const { return m_settingsBlock; }
    // The word the title clears before it shows a saved character.
    zk_uint32 GetPreviewWord() const { return m_previewWord; }
    void SetPreviewWord(zk_uint32 word) { m_previewWord = word; }
    // The player status id a new player is made with (the player-character number the title
    // chooses for a new game; the start of a play sets it from its start value).
    zk_int32 GetPlayerAppearanceId() const { return m_playerAppearanceId; }
    void SetPlayerAppearanceId(zk_int32 id) { m_playerAppearanceId = id; }
    // Collision hits at most this far above their character attacker count as low (0 at
    // construction: a hit above the attacker's feet is a high one).
    zk_float32 GetHitHeightLimit() const { return m_hitHeightLimit; }
    void SetHitHeightLimit(zk_float32 limit) { m_hitHeightLimit = limit; }
    zk_int32 GetResidentCharacterId() const { return m_residentCharacterId; }
    zk_int32 GetResidentResourceValue() const { return m_residentResourceValue; }
    // Reads the current graphics configuration's texture quality: high at 3 and above, medium at
    // 2 and above; then the resident resources refresh.
    void UpdateQualityFlags();
    bool IsHighQuality() const { return m_highQuality != 0; }
    bool IsMediumQuality() const { return m_mediumQuality != 0; }
    // The override value while the override flag is set, else the session's count of the frame.
    zk_uint8 GetMultiplayCount() const {
        return m_multiplayOverride ? m_multiplayOverrideValue : m_multiplayCount;
    }
    void SetMultiplayOverride(bool on) { m_multiplayOverride = on ? 1 : 0; }
    void SetMultiplayOverrideValue(zk_uint8 value) { m_multiplayOverrideValue = value; }
    // True when the resource list holds more than the resident character's entry.
    bool HasRequestedResources() const;

    // ---- Cached handles (0-3: menu preview characters of purposes 2-5; 4: the last network
    // preview character). Their owners set them; a character's deletion clears those naming it.
    GameEntityHandle GetCachedHandle(zk_int32 index) const {
        return index >= 0 && index < kCachedHandleCount ? m_cachedHandles[index] : GameEntityHandle();
    }
    void SetCachedHandle(zk_int32 index, GameEntityHandle handle) {
        if (index >= 0 && index < kCachedHandleCount) m_cachedHandles[index] = handle;
    }
    void ClearLastNetPreview() { m_cachedHandles[kLastNetPreviewHandle] = GameEntityHandle(); }

    // ---- The resident resources of the equipment assembly (nothing without them)
    void ActivateResidentEquipment();
    void ReleaseResidentEquipment();
    void ReleaseResidentEquipmentCopies();

    // ---- What Initialize creates (null before it and after ClearAll)
    CharacterResourceList* GetResourceList() const { return m_resourceList; }
    ChrAsmResidentResManager* GetResidentResources() const { return m_residentResources; }
    CharacterPairTable* GetPairTable() const { return m_pairTable; }
    ChrGrabSync* GetGrabSync() const { return m_grabSync; }
    ChrLadderOccupancy* GetLadderOccupancy() const { return m_ladderOccupancy; }
    // In creation order: grab, damage, dead, equip, motion, lock-on, status.
    ChrPacketReceiver* GetPacketReceiver(zk_int32 index) const {
        return index >= 0 && index < kPacketReceiverCount ? m_receivers[index] : nullptr;
    }

    // ---- Character resources
    // For an id 0-999999 with a character row (model m and motion n, its first two 32-bit values):
    // the id's resource entry gains a reference (a new one requests model m, motion set n / 100
    // (m when n is 0), character data n (the id when n is 0) on the character resource allocator,
    // registering textures when m has a ChrModelParam row).
    void RequestCharacterResources(zk_int32 id, zk_uint8 priority);
    // The id's entry loses a reference when the id has a row.
    void ReleaseCharacterResources(zk_int32 id);
    // The id has a row, the list exists and the id's entry is ready.
    bool IsCharacterReady(zk_int32 id) const;
    // The resident character's resource entry is ready (its row is not asked for: the entry is
    // requested with the tables, whatever they hold).
    bool AreResidentResourcesLoaded() const;

    // ---- Creation: each creator writes the new character's handle into its first argument and
    // returns it; the null handle, with nothing left behind, when the row, the resource entry, a
    // slot or heap, the allocation, the initialisation or the registration fails.
    GameEntityHandle CreatePlayer(GameEntityHandle& out, const PlayerCreateRequest& request);
    GameEntityHandle CreateNetworkPlayer(GameEntityHandle& out, const NetworkPlayerCreateRequest& request);
    GameEntityHandle CreateCharacter(GameEntityHandle& out, const CharacterCreateRequest& request);
    GameEntityHandle CreateNetPreview(GameEntityHandle& out, const NetPreviewRequest& request);
    // The title's character: player-bodied like a network preview (type 4, a player slot, the
    // player's equipment heaps), named "TitlePreview_%06u", kept in no cached handle; with the
    // request's flags its physics proxy leaves the world and it is hidden.
    GameEntityHandle CreateTitlePreview(GameEntityHandle& out, const TitlePreviewRequest& request);
    // The creators' character, resolved (null on failure): player-bodied only for the two player
    // creators, classes 1 and 2 for CreateCharacterEntity, any for the previews.
    CharacterCtrl* CreatePlayerCharacter(const PlayerCreateRequest& request);
    CharacterCtrl* CreateNetworkPlayerCharacter(const NetworkPlayerCreateRequest& request);
    CharacterCtrl* CreateCharacterEntity(const CharacterCreateRequest& request);
    CharacterCtrl* CreateNetPreviewCharacter(const NetPreviewRequest& request);
    // A preview of the resident character (id 100, value 5 = -1).
    CharacterCtrl* CreateNetPreviewAt(const Vector4& position, const Vector4& orientation,
                                      zk_uint8 phantomType, zk_int32 value3);
    // A cut-scene character of the id on the allocator (null: the manager's), in a free slot,
    // placed by the matrix (with the ground key when useGroundKey is set), wearing a copy of the
    // source's assembly when a source with one is given, else what its row kind gives it.
    GameEntityHandle CreateDemoCharacter(GameEntityHandle& out, zk_int32 id, const Matrix44& placement,
                                         bool useGroundKey, zk_uint8 groundKey,
                                         CharacterCtrlBase* source = nullptr,
                                         ZKKR::ZKAllocator* allocator = nullptr);
    // The character's equipment assembly on the allocator, initialised; null when neither the
    // request, its status row nor the character's NPCGenerateParam row gives equipment, or when
    // the initialisation fails (nothing left then). The request's copy-mask positions take the
    // local player's items when it has game data. The caller owns what is returned.
    ChrAsmCtrl* CreateEquipmentAssembly(ZKKR::ZKAllocator* allocator, ChrEquipHeapInterface* equipHeap,
                                        CharacterCtrlBase* character,
                                        const ChrAsmCreateRequest& request) const;
    // An appearance copy of the source's assembly on the allocator: the request's values A and B
    // are the picture's width and height (either below 1: the copy draws itself), flagA gives the
    // copy a face of its own and flagB lets it wear the source's head armour. Null without a source
    // or when the copy fails (nothing left then). The caller owns what is returned.
    ChrAsmCopyCtrl* CreateEquipmentAssemblyCopy(ZKKR::ZKAllocator* allocator, CharacterCtrlBase* character,
                                                ChrAsmCtrl* source, const ChrAsmCreateRequest& request,
                                                bool flagA, bool flagB) const;

    // ---- Menu preview characters: cut-scene characters of the resident character on the
    // "FaceGen Heap". Purposes 2-5 are kept in cached handles 0-3 and a second request answers
    // the same character; the menus delete them (which clears the cached handle). Purposes 0-3
    // and 8 wear a copy of the local player's assembly, 5 one of the purpose-4 preview's, 7 one of
    // the last network preview's (player-bodied only); 4 and any other purpose a new one. The null
    // handle when what a purpose copies is missing, or the resident row or entry, the heap, the
    // initialisation or the registration fails.
    GameEntityHandle GetPreviewCharacter(zk_int32 purpose, zk_int32 valueA, zk_int32 valueB);
    // The preview's character; null for the null handle.
    DemoCharacterCtrl* GetPreviewCharacterObject(zk_int32 purpose, zk_int32 valueA, zk_int32 valueB);
    // ---- Display ghosts: the still figures shown behind summon signs. At most
    // kDisplayCharacterCapacity live at once; the count is of those still active (a deleted one
    // stops counting at once). Both creators answer null on failure or when the capacity is used.
    static constexpr zk_int32 kDisplayCharacterCapacity = 8;
    // A network preview of the resident player body whose phantom type is the creation byte. The
    // characters have no scale of their own yet: the scale is not applied.
    CharacterCtrl* CreateDisplayGhost(const Vector4& position, const Vector4& rotation, zk_uint8 creationByte,
                                      zk_float32 scale);
    // A character of the request's character id; the model id, further value and scale are what
    // the id's rows give it.
    CharacterCtrl* CreateNpcDisplayGhost(const NpcDisplayGhostRequest& request);
    zk_uint8 GetDisplayCharacterCount() const;

    // The registered player of the local-player role; null when none.
    CharacterCtrlBase* FindLocalPlayer() const;
    // The game's equipment heap containers: the players', and the second one every other
    // character shares (null without the game's character heaps).
    static ChrEquipHeapInterface* GetPlayerEquipHeap();
    static ChrEquipHeapInterface* GetSecondEquipHeap();
    // A player-bodied character takes its NpcPlayerStatusParam row: load position 0, load fraction
    // the row's percentage at 20 (x 0.01); then, when it has player game data, stat bytes 8, 9,
    // 11, 10, 12-18 (recomputed), the progress of affiliation byte 6 at level byte 7 (kept only
    // while it already is that affiliation) and then the affiliation. Nothing when either is null.
    static void ApplyNpcPlayerStatus(CharacterCtrl* character, const void* statusRow);
    // The team type of class value k, type t, phantom type p and flag f.
    static zk_uint8 ComputeTeamType(zk_int32 classValue, zk_int8 chrType, zk_uint8 phantomType, bool flag);
    // The row's class byte 0, 1, 2 gives 1, 2, 4; others 3.
    static zk_int32 ClassFromRow(const void* row);
    // The character row's kind value (0 dummy, 3 boss, 4 non-player character, others ordinary).
    static zk_int32 GetRowKind(const void* row);
    // (id / 1000000) % 100, the sign kept.
    static zk_int32 IdMillionsDigits(zk_int32 id);

private:
    // A free display entry (one whose character is gone), or -1.
    zk_int32 FindFreeDisplayEntry() const;

public:

    // ---- Boss battles
    // The boss battle's mark (set while a battle refreshes its phantom count, cleared when it
    // ends or is reset) and the phantom count it was last given. Plain values: O(1).
    void SetBossBattleMark(bool on) { m_bossBattleMark = on; }
    bool GetBossBattleMark() const { return m_bossBattleMark; }
    void SetBossBattlePhantomCount(zk_int32 count) { m_bossBattlePhantomCount = count; }
    zk_int32 GetBossBattlePhantomCount() const { return m_bossBattlePhantomCount; }
    // Column 0 of the character-mode table's row for the mode byte (modes 0 to 17): the mode's
    // class; 0 without the table or the row.
    static zk_int32 GetModeClass(zk_uint8 mode);

    // ---- The 82 parameter tables
    // The resource manager LoadParams asks for the tables (null: none, every slot stays empty).
    void SetResourceManager(AppResourceManagerBase* resources) { m_resources = resources; }
    AppResourceManagerBase* GetResourceManager() const { return m_resources; }
    // For every slot in order, takes the parameter-file object of "param:/<name>.param" on heap 28
    // (a slot keeping the object it holds is not touched; one the manager cannot serve is left
    // empty), then adds a reference to the resident character's resource entry, steps the
    // resource list's loader and has the resident resources ask for their file. Loading is
    // asynchronous: a table's rows are found once its file is loaded.
    void LoadParams();
    // The resident resources release their file, the resident entry drops a reference, the loader
    // steps; then every held slot is released and emptied.
    void ReleaseParams();
    // The slot's parameter-file object (null when empty or for a slot outside 0-81).
    ParamFileResourceObject* GetParamFile(zk_int32 slot) const;
    // The 16-bit data version at byte 8 of the slot's loaded table; -1 without data.
    zk_int32 GetParamDataVersion(zk_int32 slot) const;
    // The slot's loaded table as a bounded view; the view without rows when the slot has no data
    // or its rows are shorter than the table's readers need (GetChrParamRequiredRowSize).
    ParamTable GetParamTable(ChrParamSlot slot) const;
    // Slots holding a table (asked for) and those whose table loaded and passed its row check.
    ResourceLoadCount GetParamTableCount() const;

    // Ids 0-999 in ChrParam, 1000-999999 in EnemyParam; anything else (negative ids too) null.
    const void* GetChrParam(zk_int32 id) const;
    const void* GetChrCommonParam(zk_int32 id) const;
    const void* GetChrMoveParam(zk_int32 id) const;
    // Ids 0-99999 in ChrEquipWeaponParam, 100000-99999999 in EnemyEquipWeaponParam.
    const void* GetChrEquipWeaponParam(zk_int32 id) const;
    // The same row with the bytes its table's image holds from it on (0 without the row), for
    // readers that go beyond the offsets the tables check at load.
    const void* GetChrEquipWeaponParam(zk_int32 id, zk_size_t* bytes) const;
    // Kind 0, 1 or 2: EnemyBehaviorParam, EnemyBehaviorSecondParam, EnemyBehaviorThirdParam;
    // another kind null.
    const void* GetEnemyBehaviorParam(zk_int32 kind, zk_int32 id) const;
    // The EnemyComboBehaviorParam row of the id with the bytes the row owns (0 without the row):
    // a combo row holds as many 216-byte entries as it has room for.
    const void* GetEnemyComboBehaviorParam(zk_int32 id, zk_size_t* bytes) const;
    // The data of the row at the index (unsigned: a negative index is past the rows); null at or
    // beyond the row count.
    const void* GetPlayerLevelUpVyresParam(zk_int32 index) const;
    // One accessor per table by its lookup kind (see ChrParamTables.h).
    CHR_PARAM_TABLES(CHR_PARAM_DECLARE)

    // ---- The respawn-time table, loaded and released with the 82 tables
    // Its rows start with the time in seconds a dead generated character waits before its record
    // resets (the generators read it through FindRespawnRow).
    static constexpr const zk_wchar* kRespawnTablePath = u"param:/RespawnTimeParam.param";
    static constexpr zk_size_t kRespawnRowSize = 4;
    // The row of the id (its first 4 bytes a float, the time), or null without the row or while
    // the table is not loaded or was refused by its row check.
    const void* FindRespawnRow(zk_int32 id) const;
    // The rows of the loaded and accepted table (0 without one).
    zk_int32 GetRespawnRowCount() const;
    // Its parameter-file object (null before LoadParams or when the manager cannot serve it).
    ParamFileResourceObject* GetRespawnTableFile() const { return m_respawnTable.GetResource(); }

    // ---- The phases' task bodies (the animation one runs on a task worker)
    void MorphemeTask(MtTaskContext* context, MORPHEME_TASK_INFO* info);
    void PostPhysicsTask(MtTaskContext* context, POST_PHYSICS_TASK_INFO* info);

private:
    // What every creator does: the character of the id on its slot and heap, initialised with
    // the record and registered; null (nothing left behind) on any failure.
    // The kind's controllers are made on the character's heap, then, with an assembly request,
    // its equipment assembly (owned by the character), before the initialisation.
    CharacterCtrl* CreateAndRegister(zk_int32 id, bool playerSlot, ZKKR::ZKAllocator* heap, ChrInitInfo& info,
                                     const ChrKindSetup& kind, const ChrAsmCreateRequest* assembly = nullptr,
                                     ChrEquipHeapInterface* equipHeap = nullptr);
    // The two player creators: the request's values in the record, a player slot, the name, the
    // kind's controllers, the assembly on the players' equipment heaps.
    GameEntityHandle CreatePlayerBodied(GameEntityHandle& out, const PlayerCreateRequest& request,
                                        const char* nameFormat, ChrInitInfo& info, const ChrKindSetup& kind,
                                        const ChrAsmCreateRequest& assembly);
    // CreatePlayer's finishing steps from the player appearance row (when the appearance id is
    // set): the assembly's display flag and body scale; the game data's class value, stats,
    // criminal state, affiliation and its progress; the item sets into the game data manager's
    // inventory.
    void ApplyPlayerAppearance(CharacterCtrl* character) const;
    // U6: the four scratch allocators, the list sorted by network memory (largest first, stable)
    // and the animation task list run on the task workers (or the calling thread without a pool).
    void RunMorphemeTasks(const GameFrameRecord& frame);
    // Keeps the most loaded models and each posed model's bone count (GetMostModelsLoaded).
    void NoteModels(const ZKUT::PODVector<CharacterCtrlBase*>& characters);
    // Removes the entry (entries behind it move up) and releases its reference.
    static void RemoveAt(ZKUT::PODVector<CharacterCtrlBase*>& list, zk_size_t index);
    static zk_size_t Find(const ZKUT::PODVector<CharacterCtrlBase*>& list,
                          const CharacterCtrlBase* character);
    // Appends with a reference taken; false (nothing taken) when the list cannot grow.
    static bool Append(ZKUT::PODVector<CharacterCtrlBase*>& list, CharacterCtrlBase* character);
    static void ReleaseAll(ZKUT::PODVector<CharacterCtrlBase*>& list);
    void ClearTables();
    void ReleaseParamSlots();
    // The by-id row of the slot's table, the first row.
    const void* FindRowById(ChrParamSlot slot, zk_int32 id) const;
    const void* FindFirstRow(ChrParamSlot slot) const;
    // Ids 0 to firstLast in the first table, firstLast + 1 to secondLast in the second.
    const void* FindSplitRow(ChrParamSlot first, ChrParamSlot second, zk_uint32 firstLast,
                             zk_uint32 secondLast, zk_int32 id) const;

    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<CharacterCtrlBase*> m_active;
    ZKUT::PODVector<CharacterCtrlBase*> m_pending;
    CharacterCtrlBase* m_slots[kSlotCount] = {};
    CharacterCtrlBase* m_players[kPlayerSlotCount] = {};
    zk_uint8 m_registeredCount = 0;
    zk_uint8 m_playerCount = 0;
    zk_int32 m_footEffectCount = 0;
    bool m_inUpdate = false;
    zk_int32 m_mostModelsLoaded = 0;
    PosedBoneRecord m_posedBones[kPosedBoneRecordCount];
    zk_int32 m_posedBoneRecordCount = 0;
    // Five settings without a reader in the manager itself.
    zk_uint8 m_settings[kSettingCount] = {3, 3, 4, 3, 3};
    zk_uint32 m_reservedWord = 0;
    zk_uint32 m_previewWord = 0;
    zk_uint32 m_serial = 1;
    ResourceObjectRef m_params[kChrParamSlotCount];
    // The verdicts of the row-size check for the bytes each slot last showed.
    mutable ParamRowCheck m_rowChecks[kChrParamSlotCount];
    CheckedParamTable m_respawnTable{"CharacterManager", "RespawnTimeParam", kRespawnRowSize};
    AppResourceManagerBase* m_resources = nullptr;
    CharacterResourceList* m_resourceList = nullptr;
    zk_int32 m_residentCharacterId = kResidentCharacterId;
    zk_int32 m_residentResourceValue = kResidentResourceValue;
    zk_int32 m_playerAppearanceId = 0;
    zk_float32 m_hitHeightLimit = 0.0f;
    ChrSettingsBlock m_settingsBlock;
    zk_uint8 m_highQuality = 0;
    zk_uint8 m_mediumQuality = 1;
    GameEntityHandle m_cachedHandles[kCachedHandleCount];
    GameEntityHandle m_displayCharacters[kDisplayCharacterCapacity];
    zk_uint8 m_multiplayCount = 0;
    zk_uint8 m_multiplayOverride = 0;
    zk_uint8 m_multiplayOverrideValue = 0;
    ChrAsmResidentResManager* m_residentResources = nullptr;
    CharacterPairTable* m_pairTable = nullptr;
    ChrGrabSync* m_grabSync = nullptr;
    ChrLadderOccupancy* m_ladderOccupancy = nullptr;
    ChrPacketReceiver* m_receivers[kPacketReceiverCount] = {};
    bool m_bossBattleMark = false;
    zk_int32 m_bossBattlePhantomCount = 0;
};
