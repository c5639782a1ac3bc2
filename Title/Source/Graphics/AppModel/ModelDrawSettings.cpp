/*
 * Fills a ModelDrawSettings from a model link record or an asset configuration entry, a row of the
 * level-of-detail table, and the model's size. While the table holds rows, they take the place of
 * the source's own four level distances; without them those are used one by one, and a zero keeps
 * the value already there. ApplyComputedDistances fills only the draw and shadow distances still
 * at zero, so it has to run after the others.
 */
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"

// An unknown id falls back to row 0, so null means that neither is held. The pointer leads into
// the map and stays good until ReadParamTable next clears the rows.
const ModelLinkLodRow* ModelLinkLodTable::Find(zk_int32 id) const {
    auto found = m_rows.find(id);
    if (found == m_rows.end()) found = m_rows.find(0);
    return found != m_rows.end() ? &found->second : nullptr;
}

// The old rows go before the image is checked, so a failed read leaves the table empty, and the
// Apply functions then use the distances of the record or entry itself.
bool ModelLinkLodTable::ReadParamTable(const void* image, zk_size_t size) {
    m_rows.clear();
    if (image == nullptr || !ParamTable::CheckImage(image, size)) return false;
    const ParamTable table(image, size);
    const auto* base = static_cast<const zk_uint8*>(image);
    for (zk_int32 i = 0; i < table.GetRowCount(); ++i) {
        const ParamRowView view = table.GetRow(i);
        if (view.IsEmpty()) continue;
        const auto* data = static_cast<const zk_uint8*>(view.data);
        // Compares the offset with size - 14, and tests size first because that subtraction would
        // wrap for an image under 14 bytes. In an image of 100 bytes a row can start at offset 86
        // at the latest.
        if (size < kRowSize || static_cast<zk_size_t>(data - base) > size - kRowSize) continue;
        ModelLinkLodRow row;
        for (int v = 0; v < 7; ++v) row.values[v] = ZKUT::LoadLittleEndian16(data + v * 2);
        // The first row of an id wins, as the table's own look-up would find it.
        m_rows.emplace(static_cast<zk_int32>(view.id), row);
    }
    return true;
}

namespace ModelDrawSettingsRules {

zk_int32 LodRowIdForName(std::u16string_view modelName) {
    struct Prefix {
        const char16_t* text;
        zk_int32 row;
    };
    static const Prefix kPrefixes[] = {{u"AM_", 200}, {u"BD_", 200}, {u"FC_", 200}, {u"HD_", 200},
                                       {u"LG_", 200}, {u"FG_", 211}, {u"HR_", 211}, {u"SD_", 221},
                                       {u"WP_", 221}, {u"AS_", 221}};
    // Case-sensitive. A name under three characters gives a shorter piece, which equals no prefix
    // and ends at 0.
    for (const Prefix& prefix : kPrefixes)
        if (modelName.substr(0, 3) == prefix.text) return prefix.row;
    return 0;
}

void ApplyLodRow(ModelDrawSettings& settings, const ModelLinkLodRow& row) {
    for (int i = 0; i < 4; ++i) settings.lodDistances[i] = row.values[i];
    settings.drawDistance = row.values[4];
    settings.shadowDistance = row.values[5];
    settings.velocityDistance = row.values[6];
}

void ApplyModelLinkRecord(ModelDrawSettings& settings, const zk_uint8* r, const ModelLinkLodTable* lodTable) {
    if (r == nullptr) return;
    const auto u16 = [r](int at) { return ZKUT::LoadLittleEndian16(r + at); };
    const auto flag = [r](int at) { return static_cast<zk_uint8>(r[at] != 0 ? 1 : 0); };
    if (u16(0) != 0) settings.drawDistance = u16(0);
    if (lodTable != nullptr && !lodTable->IsEmpty()) {
        const ModelLinkLodRow* row = lodTable->Find(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(r + 12)));
        // Just the four level distances are taken here; the row's draw, shadow and velocity values
        // are not, unlike in ApplyAssetConfigEntry.
        if (row != nullptr)
            for (int i = 0; i < 4; ++i) settings.lodDistances[i] = row->values[i];
    } else {
        for (int i = 0; i < 4; ++i)
            if (u16(4 + 2 * i) != 0) settings.lodDistances[i] = u16(4 + 2 * i);
    }
    // Unlike the distances, these are written whatever they hold: a zero byte clears a flag set
    // earlier.
    settings.noSecondTarget = flag(23);
    settings.castsNoShadow = flag(21);
    settings.receivesNoShadow = flag(22);
    settings.sky = flag(28);
    const zk_uint32 bias = ZKUT::LoadLittleEndian32(r + 24);
    static_assert(sizeof(bias) == sizeof(settings.sortDepthBias));
    std::memcpy(&settings.sortDepthBias, &bias, sizeof bias);
    settings.drawType = r[20];
    settings.planeDistance = flag(29);
}

void ApplyAssetConfigEntry(ModelDrawSettings& settings, const AssetConfigData::Entry& e,
                           const ModelLinkLodTable* lodTable) {
    if (e.bytes == nullptr || e.GetKind() != 2) return;
    const auto flag = [&e](zk_uint32 at) { return static_cast<zk_uint8>(e.GetU8(at) != 0 ? 1 : 0); };
    if (lodTable != nullptr && !lodTable->IsEmpty()) {
        // The row id is 16 bits wide: bytes 30 and 31 are flags of their own.
        const ModelLinkLodRow* row = lodTable->Find(e.GetU16(28));
        if (row != nullptr) ApplyLodRow(settings, *row);
    } else {
        for (zk_uint32 i = 0; i < 4; ++i)
            if (e.GetU16(20 + 2 * i) != 0) settings.lodDistances[i] = e.GetU16(20 + 2 * i);
    }
    // Has to follow the row, whose draw distance ApplyLodRow has just written: with 300 in the row
    // and 120 at byte 16, 120 stays.
    if (e.GetU16(16) != 0) settings.drawDistance = e.GetU16(16);
    settings.noSecondTarget = flag(39);
    settings.castsNoShadow = flag(37);
    settings.receivesNoShadow = flag(38);
    settings.sky = flag(44);
    const zk_uint32 bias = static_cast<zk_uint32>(e.GetI32(40));
    std::memcpy(&settings.sortDepthBias, &bias, sizeof bias);
    settings.drawType = e.GetU8(36);
    settings.renderItemFlag = flag(30);
    settings.planeDistance = flag(45);
    settings.cheapDistance = e.GetU16(50);
    settings.waterInteraction = flag(31);
    settings.reflectionFlags[0] = flag(54);
    settings.reflectionFlags[1] = flag(55);
    settings.specialFlag = flag(32);
    settings.copiedValue = e.GetU8(52);
}

void ApplyComputedDistances(ModelDrawSettings& settings, zk_float32 largestExtent, bool hasMeshes) {
    if (!hasMeshes) return;
    // Clamped before the conversion: a huge or non-finite extent must not overflow the cast.
    const auto distance = [largestExtent](double divisor) {
        double d = static_cast<double>(largestExtent) / divisor;
        // Negated so that NaN, which fails every comparison, also becomes 0 and then 10.
        if (!(d > 0.0)) d = 0.0;
        if (d > 65535.0) d = 65535.0;
        const zk_uint16 v = static_cast<zk_uint16>(d);
        return v < 10 ? zk_uint16(10) : v;
    };
    // An extent of 1 gives 33.8, cut to 33, for drawing, and 6.3, cut to 6 and raised to 10, for
    // shadows.
    if (settings.drawDistance == 0) settings.drawDistance = distance(0.029542502015829086);
    if (settings.shadowDistance == 0) settings.shadowDistance = distance(0.15756000578403473);
}

}  // namespace ModelDrawSettingsRules
