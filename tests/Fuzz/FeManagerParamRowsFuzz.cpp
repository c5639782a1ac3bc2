// Offers arbitrary bytes as each of the front-end manager's eleven menu tables, as the regulation
// delivers them: byte 0 selects which tables take the image (bit n: table n; a zero byte gives it
// to all), the rest is the image. Every row reader of the manager then looks up the ids the
// accepted tables list, the ids around them and the edge ids: a row it hands out lies inside the
// image (its first byte is read), the time setting reads its seconds only from a row that owns
// them, a weapon threshold row owns its five thresholds (and grades a value 0 to 6), and a refused
// table answers as absent.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeMenuQueries.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeManagerParamRowsFuzz {

volatile zk_uint8 g_sink;

void Touch(const void* row, const std::vector<zk_uint8>& image) {
    if (row == nullptr) return;
    const auto* bytes = static_cast<const zk_uint8*>(row);
    if (bytes < image.data() || bytes >= image.data() + image.size()) std::abort();
    g_sink = *bytes;
}

void ReadAll(const FeManager& manager, const std::vector<zk_uint8>& image, zk_uint32 id) {
    const auto signedId = static_cast<zk_int32>(id);
    for (zk_int32 slot = -1; slot <= FeParamSlot::kCount; ++slot) Touch(manager.GetParamRow(slot, signedId), image);
    Touch(manager.GetColorPaletteRow(signedId), image);
    Touch(manager.GetTimeSetting(signedId), image);
    const zk_float32 seconds = manager.GetTimeSettingSeconds(signedId, 5.0f);
    g_sink = static_cast<zk_uint8>(seconds == seconds ? 1 : 0);
    Touch(manager.GetWeaponThresholdRow(signedId), image);
    if (const auto* thresholds = static_cast<const zk_uint8*>(manager.GetWeaponThresholdRow(signedId)))
        Touch(thresholds + FeParamSlot::kWeaponThresholdRowSize - 1, image);
    const zk_int32 grade = CountThreshold(&manager, 50.0f, signedId);
    if (grade < 0 || grade > 6) std::abort();
    Touch(manager.GetColorSetRow(signedId), image);
    Touch(manager.GetScrollSpeedRow(signedId), image);
    zk_int32 next = 0;
    Touch(manager.GetPluralSelectRow(signedId, next), image);
    if (next != static_cast<zk_int32>(id + 1u)) std::abort();
    Touch(manager.GetItemUseCheckRow(signedId), image);
    Touch(manager.GetLevelUpStatusCalcRow(signedId), image);
}

}  // namespace FeManagerParamRowsFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FeManagerParamRowsFuzz;
    if (size < 1 || size > (1u << 20)) return 0;
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        return true;
    }();
    (void)registered;
    const zk_uint32 chosen = data[0] != 0 ? data[0] : 0xFFFFFFFFu;
    // The image in a block of its own, so a read past its end is seen; every table reads it in place.
    std::vector<zk_uint8> image(data + 1, data + size);
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    {
        FeManager manager;
        manager.SetResourceManager(&resources);
        manager.LoadColorParams();
        manager.LoadParamTables();
        manager.LoadColorSetParam();
        for (zk_int32 slot = 0; slot < FeParamSlot::kCount; ++slot) {
            if ((chosen & (1u << slot)) == 0) continue;
            ParamFileResourceObject* file = resources.GetParamFileResourceObject(FeManager::GetParamPath(slot), nullptr, 0);
            if (file == nullptr) std::abort();
            file->SetCopy(false);
            if (!file->OnFileRead(image.data(), static_cast<zk_uint32>(image.size()))) continue;
            file->SetLoadState(kResourceLoadLoaded);
        }
        for (zk_uint32 id : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) ReadAll(manager, image, id);
        if (image.size() > 0 && ParamTable::CheckImage(image.data(), image.size())) {
            const ParamTable table(image.data());
            const zk_uint8* entry = table.GetEntries();
            for (zk_uint32 i = 0; i < table.GetRowCount() && i < 256; ++i, entry += table.GetEntrySize()) {
                const zk_uint32 id = ZKUT::LoadLittleEndian32(entry);
                ReadAll(manager, image, id - 1);
                ReadAll(manager, image, id);
                ReadAll(manager, image, id + 1);
            }
        }
        // The loading-screen items' view is the accepted table or nothing.
        const ParamTable items = manager.CollectLoadingDisplayItems();
        if (items.IsLoaded() && ((chosen & (1u << FeParamSlot::kLoadingDisplayItem)) == 0)) std::abort();
        manager.ReleaseParamTables();
    }
    resources.PurgeUnused();
    return 0;
}
