// Hands arbitrary bytes to the status card as another player's 400-byte character record:
// FromCharacterRecord (short records refused), AddEquipmentRows over the checked record and the
// card's SetUpPreview of preview 0. Whatever the bytes, the preview never receives an item the
// item tables do not know nor an appearance value beyond its range, and every row index stays
// within the card's rows.
#include <cstdint>
#include <cstdlib>

#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusInfo.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSources.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSourcesStandIn.h"

namespace StatusCardRecordFuzzDetail {

// Items 1000-4999 exist; appearance byte i allows i % 7 to 100 + i % 50.
zk_uint8 Low(zk_int32 i) { return static_cast<zk_uint8>(i % 7); }
zk_uint8 High(zk_int32 i) { return static_cast<zk_uint8>(100 + i % 50); }
bool Known(zk_int32 id) { return id >= 1000 && id < 5000; }

struct CheckingPreview : FeStatusInfoPreview {
    bool HasController() const override { return true; }
    void ApplyAppearance(const zk_uint8* block, zk_uint32) override {
        for (zk_int32 i = 0; i < static_cast<zk_int32>(FeStatusInfoSnapshot::kAppearanceSize); ++i)
            if (block[i] < Low(i) || block[i] > High(i)) std::abort();
    }
    void SetEquipment(zk_int32 slot, zk_int32 item) override {
        if (slot < 0 || slot >= FeStatusInfoSnapshot::kSlotCount || (item != 0 && !Known(item))) std::abort();
    }
    void SetMotion(zk_int32) override {}
    bool IsLoading() const override { return false; }
    Texture* GetPicture() const override { return nullptr; }
};

struct Sources : FeStatusInfoSources {
    bool IsKnownItem(zk_int32 id, zk_int32) const override { return Known(id); }
    zk_int32 GetItemIcon(zk_int32 id, zk_int32) const override { return id; }
    void GetAppearanceRange(zk_int32 index, zk_uint8& low, zk_uint8& high) const override {
        low = Low(index);
        high = High(index);
    }
    FeStatusInfoPreview* GetPreview(zk_int32, zk_int32, zk_int32, zk_int32) override { return &preview; }
    CheckingPreview preview;
};

}  // namespace StatusCardRecordFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace StatusCardRecordFuzzDetail;
    static Sources sources;
    SetFeStatusInfoSources(&sources);
    FeStatusInfoSnapshot record;
    const bool accepted = FeStatusInfoSnapshot::FromCharacterRecord(data, size, record);
    if (accepted != (data != nullptr && size >= FeStatusInfoSnapshot::kRecordSize)) std::abort();
    FeStatusInfoSnapshot card;
    if (FeStatusInfoSnapshot::ForOtherPlayer(data, size, u"#name#", card)) {
        if (card.rowCount > FeStatusInfoSnapshot::kMaxRows) std::abort();
        for (zk_int32 i = 0; i < card.rowCount; ++i)
            if (card.rows[i].index < 0 || card.rows[i].index > 56) std::abort();
        FeGroupInGameMenuStatusInfo page(card);
        page.SetUpPreview(0);
        page.SetUpPreview(1);
    }
    FeStatusInfoSnapshot::AddEquipmentRows(record, FeStatusInfoSnapshot::kModeRecord, accepted ? record.record : nullptr);
    SetFeStatusInfoSources(nullptr);
    return 0;
}
