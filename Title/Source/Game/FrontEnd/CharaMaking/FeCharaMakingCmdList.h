// The controller of character making: it holds the player's ten choices (class, gift, sex and
// seven appearance choices), applies each change at once to the preview characters and the
// equipment display, keeps a snapshot a dialog can go back to, resets to the defaults, checks
// the character is complete before it may be finished, hands the choices to the local player,
// and makes the jobs the menus bind to their commands.
//
// Contract: one per character-making warehouse, living as long as it; main thread only. It has no
// per-frame step. Every operation is O(1) but the vector copies (97 values) and ApplyToPlayer
// (O(52 + 41) slot writes). Jobs are made on the front end's dynamic heap (none: no job).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingEditParam.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeCharaMakingWarehouse;
class FeManager;
namespace FrontendEx {
class FexCommandSelectSetup;
class FexCommandSelectJob;
}

// One slot of the 52-slot equipment set a gift row gives: its item, 16-bit quantity and slot kind.
struct FeCharaMakingGiftSlot {
    zk_int32 itemId = -1;
    zk_uint16 quantity = 0;
    zk_int32 kind = 0;
};

// What character making hands the game: the managers it needs, the status rows and the local
// player's records. The game's implementation sits over the character and game data managers;
// each operation is one call into them.
class FeCharaMakingPlayerSink {
public:
    static constexpr zk_int32 kAttributeCount = 11;
    static constexpr zk_int32 kGiftSlotCount = 52;
    static constexpr zk_int32 kClearedSlotCount = 41;

    virtual ~FeCharaMakingPlayerSink() = default;
    virtual bool HasCharacterManager() const = 0;
    virtual bool HasInventory() const = 0;
    // The status row of an id (the bytes and their count), null when missing.
    virtual const zk_uint8* FindStatusRow(zk_int32 id, zk_size_t& rowSize) const = 0;
    // The class index into the local player's game data (when it exists).
    virtual void SetClassIndex(zk_int32 classIndex) = 0;
    virtual void SetNewCharacterClass(zk_int32 classValue) = 0;
    virtual void SetInventoryUpdateMode(zk_int32 mode) = 0;
    virtual bool HasStatusRecord() const = 0;
    virtual void AddCurrency(zk_int32 amount) = 0;
    virtual void SetAttributes(const zk_int16 (&values)[kAttributeCount]) = 0;
    virtual void RecomputeStatus() = 0;
    virtual void RecomputeInventory() = 0;
    // The affiliation and the points of its level (1-3).
    virtual void SetAffiliation(zk_int32 affiliation, zk_int32 level) = 0;
    virtual void ClearEquipSlot(zk_int32 slot) = 0;
    // The 52 slots of the set a gift row gives.
    virtual void BuildGiftSet(const zk_uint8* row, zk_size_t rowSize, FeCharaMakingGiftSlot (&slots)[kGiftSlotCount]) = 0;
    virtual void AddItem(zk_int32 slot, zk_int32 itemId, zk_int32 quantity) = 0;
    virtual void RefreshParams() = 0;
    virtual void RefreshCharacter() = 0;
    // The name (at most 31 characters, terminated) into the local player's record; false without
    // one.
    virtual bool StorePlayerName(const zk_wchar* name) = 0;
};

class FeCharaMakingCmdList {
public:
    enum PROPERTY_ID : zk_int32 {
        kClass = 0,
        kGift = 1,
        kSex = 2,
        kRacePreset = 3,
        kHairStyle = 4,
        kEyebrowStyle = 5,
        kWhiskerStyle = 6,
        kBodyScale = 7,
        kBodyVariant = 8,
        kTattoo = 9,
        PROPERTY_ID_COUNT = 10,
    };
    static constexpr zk_int32 kNameLength = 64;
    static constexpr zk_int32 kTattooNone = 11;
    static constexpr zk_float32 kViewBlendSeconds = 0.3f;

    // The class index and name text of a class value (index 0, id 0 for any other value).
    struct ClassEntry {
        zk_int32 classIndex;
        FeTextId name;
    };
    static ClassEntry LookUpClass(zk_int32 classValue);
    // The gift's name text: 0 → an empty name (id -1), no name at all → false.
    static bool LookUpGiftName(zk_int32 giftValue, FeTextId& name, bool& empty);

    // warehouse: where the preview set, the dialogs' host and the groups come from (none allowed:
    // only the preview set given is used).
    FeCharaMakingCmdList(FeCharaMakingWarehouse* warehouse, FeCharaMakingPreview* preview,
                         FeCharaMakingPlayerSink* sink = nullptr, FeManager* manager = nullptr);
    FeCharaMakingCmdList(const FeCharaMakingCmdList&) = delete;
    FeCharaMakingCmdList& operator=(const FeCharaMakingCmdList&) = delete;

    // ---- Choices
    // Stores and applies; an id outside 0-9 stores and applies nothing.
    void SetProperty(PROPERTY_ID property, zk_uint32 value);
    zk_int32 GetProperty(zk_int32 property) const;
    zk_int32 GetSavedProperty(zk_int32 property) const;
    void ApplyClass(zk_int32 classValue);
    // Copies at most 63 characters and terminates; the class index to the local player's data.
    void SetClassName(const zk_wchar* text, zk_int32 classIndex);
    void ApplyGift(zk_int32 giftValue);
    void ApplyClassAndGift(zk_int32 classValue, zk_int32 giftValue);
    const zk_wchar* GetClassName() const { return m_className; }
    const zk_wchar* GetGiftName() const { return m_giftName; }
    const FeCharaMakingEquipAppearance& GetEquipAppearance() const { return m_equipAppearance; }

    // ---- Snapshot and defaults
    void Snapshot();
    void SnapshotAndClearParams();
    void RestoreSnapshot();
    void ResetToDefaults();
    const zk_float32* GetSavedParams() const { return m_savedParams; }

    // ---- Equipment and view
    void SetEquipmentHidden() { m_equipmentHidden = 1; }
    void ClearEquipmentHidden() { m_equipmentHidden = 0; }
    bool IsEquipmentHidden() const { return m_equipmentHidden != 0; }
    void HideEquipment();
    void ShowEquipment();
    void ViewBody();
    void ViewFace();
    void OpenEquipDisplay();
    void CloseEquipDisplay();
    void BeginClassOrGiftList() { m_classOrGiftListOpen = 1; }
    void EndClassOrGiftList() { m_classOrGiftListOpen = 0; }
    bool IsClassOrGiftListOpen() const { return m_classOrGiftListOpen != 0; }
    void BeginFinish();

    // ---- Jobs
    ZKUT::ZKReferencePointer<FeJob> MakeEnterFaceEditJob();
    ZKUT::ZKReferencePointer<FeJob> MakeLeaveFaceEditJob();
    // None while the front end is busy.
    ZKUT::ZKReferencePointer<FeJob> MakeResetJob();
    ZKUT::ZKReferencePointer<FeJob> MakeFinishJob();

    // ---- Hand-over
    void ApplyToPlayer();

    // ---- Menus (made in FeCharaMakingCmdListMenus.cpp)
    FrontendEx::FexCommandSelectSetup BeginCommandDialog(zk_int32 layoutKind);
    FrontendEx::FexCommandSelectSetup BeginPropertyDialog(zk_int32 layoutKind);
    ZKUT::ZKReferencePointer<FeJob> MakeBaseMenuJob();
    ZKUT::ZKReferencePointer<FeJob> MakeBodyMenuJob();
    ZKUT::ZKReferencePointer<FeJob> MakeAppearanceMenuJob();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceMenuJob();
    // The dialogs of the base, appearance and face menus alone (the menu jobs run them between
    // their opening and closing steps).
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> MakeBaseMenuDialog();
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> MakeAppearanceMenuDialog();
    ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> MakeFaceMenuDialog();
    // Sub-menu 1-14 of the face menu.
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob1();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob2();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob3();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob4();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob5();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob6();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob7();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob8();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob9();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob10();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob11();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob12();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob13();
    ZKUT::ZKReferencePointer<FeJob> MakeFaceSubMenuJob14();
    ZKUT::ZKReferencePointer<FeJob> MakeClassListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeGiftListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeSexListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeBodyScaleListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeBodyVariantListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeRacePresetListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeHairListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeEyebrowListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeWhiskerListJob();
    ZKUT::ZKReferencePointer<FeJob> MakeTattooListJob();
    // The gauge page on an edit parameter index with the texts text id, + 1, + 2.
    ZKUT::ZKReferencePointer<FeJob> MakeGaugeJobAt(zk_int32 editIndex, zk_int32 textId);
    ZKUT::ZKReferencePointer<FeJob> MakeGaugeJob(FG_CTRL_ID id, zk_int32 textId) {
        return MakeGaugeJobAt(FeCharaMakingEditIndex::Of(id), textId);
    }
    ZKUT::ZKReferencePointer<FeJob> MakeGaugeJob(FG_CTRL_PARAM_ID id, zk_int32 textId) {
        return MakeGaugeJobAt(FeCharaMakingEditIndex::Of(id), textId);
    }
    ZKUT::ZKReferencePointer<FeJob> MakeGaugeJob(TatooParamEnum id, zk_int32 textId) {
        return MakeGaugeJobAt(FeCharaMakingEditIndex::Of(id), textId);
    }
    // The palette page on controls n, n + 1, n + 2.
    ZKUT::ZKReferencePointer<FeJob> MakeColorJob(FG_CTRL_ID id);
    ZKUT::ZKReferencePointer<FeJob> MakeMontageJob();
    // ---- end of menus

    FeCharaMakingWarehouse* GetWarehouse() const { return m_warehouse; }
    FeCharaMakingPreview* GetPreview() const { return m_preview; }
    FeCharaMakingPlayerSink* GetPlayerSink() const { return m_sink; }
    void SetPlayerSink(FeCharaMakingPlayerSink* sink) { m_sink = sink; }
    // The manager set, else the game's.
    FeManager* GetFrontEndManager() const;

private:
    void ApplyProperty(zk_int32 property, zk_int32 value);
    void CopyName(zk_wchar (&target)[kNameLength], const zk_wchar* text);

    FeCharaMakingWarehouse* m_warehouse;
    FeCharaMakingPreview* m_preview;
    FeCharaMakingPlayerSink* m_sink;
    FeManager* m_manager;
    zk_wchar m_className[kNameLength] = {};
    zk_wchar m_giftName[kNameLength] = {};
    zk_int32 m_properties[PROPERTY_ID_COUNT] = {};
    zk_uint8 m_equipmentHidden = 0;
    zk_uint8 m_classOrGiftListOpen = 0;
    FeCharaMakingEquipAppearance m_equipAppearance;
    zk_float32 m_savedParams[FeCharaMakingEditIndex::kFaceVectorSize] = {};
    zk_int32 m_savedProperties[PROPERTY_ID_COUNT] = {};
};

// A sequence of up to four jobs that always ends finished: a failing job only cuts the rest short.
class FeJobSequenceOK : public FeBasicJob {
public:
    static constexpr zk_int32 kCapacity = 4;
    // Appends the job; an empty one (or a fifth) is not added.
    void Add(const ZKUT::ZKReferencePointer<FeJob>& job);
    zk_int32 GetCount() const { return m_count; }
    zk_int32 GetIndex() const { return m_index; }
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    // The sequence of the non-empty jobs; none when every job is empty.
    static ZKUT::ZKReferencePointer<FeJob> Make(const ZKUT::ZKReferencePointer<FeJob>& first,
                                                const ZKUT::ZKReferencePointer<FeJob>& second = {},
                                                const ZKUT::ZKReferencePointer<FeJob>& third = {},
                                                const ZKUT::ZKReferencePointer<FeJob>& fourth = {});

private:
    ZKUT::ZKReferencePointer<FeJob> m_jobs[kCapacity];
    zk_int32 m_count = 0;
    zk_int32 m_index = 0;
};
