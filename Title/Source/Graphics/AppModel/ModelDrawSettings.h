#pragma once
// A model's draw settings and how a model's tables set them: the model link's "%s.sib" record,
// the asset configuration's "%s.sib" entry, rows of the level-of-detail table (seven 16-bit
// distances by row id) and the distances computed from the model's size. Every operation is O(1)
// except the row look-up, O(log rows).
#include <map>
#include <string_view>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

// Copied whole into every draw request.
struct ModelDrawSettings {
    zk_uint16 drawDistance = 0;  // 0: computed at load
    zk_uint16 lodDistances[4] = {20, 40, 80, 160};
    zk_uint16 shadowDistance = 0;  // 0: computed at load
    zk_uint16 velocityDistance = 10;
    zk_uint16 cheapDistance = 0;  // 0: the system default
    zk_uint8 noSecondTarget = 0;
    zk_uint8 castsNoShadow = 0;
    zk_uint8 receivesNoShadow = 0;
    zk_uint8 sky = 0;
    zk_float32 sortDepthBias = 0.0f;
    zk_uint8 drawType = 0;
    zk_uint8 renderItemFlag = 0;
    zk_uint8 planeDistance = 0;
    zk_uint8 instancing = 1;
    zk_uint8 shadowOnly = 0;
    zk_uint8 nearFadeRange = 0;
    zk_uint8 waterInteraction = 0;
    zk_uint8 specialFlag = 0;
    zk_uint8 copiedValue = 0;
    zk_uint8 reflectionFlags[2] = {0, 0};
};

// Rows of "ModelLinkLodTypeParam": lod distances 1..4, draw, shadow and velocity distance.
struct ModelLinkLodRow {
    zk_uint16 values[7] = {};
};

class ModelLinkLodTable {
public:
    static constexpr zk_size_t kRowSize = 14;  // seven little-endian u16

    void SetRow(zk_int32 id, const ModelLinkLodRow& row) { m_rows[id] = row; }
    // Takes every row of a "ModelLinkLodTypeParam.param" image in place of the rows held. False,
    // with no rows, when the image fails the parameter table check; a row whose seven values do
    // not fit inside the image is left out.
    bool ReadParamTable(const void* image, zk_size_t size);
    zk_size_t GetRowCount() const { return m_rows.size(); }
    // The row with the id, else row 0, else null.
    const ModelLinkLodRow* Find(zk_int32 id) const;
    bool IsEmpty() const { return m_rows.empty(); }

private:
    std::map<zk_int32, ModelLinkLodRow> m_rows;
};

namespace ModelDrawSettingsRules {

// "AM_", "BD_", "FC_", "HD_", "LG_" give 200; "FG_", "HR_" 211; "SD_", "WP_", "AS_" 221; else 0.
zk_int32 LodRowIdForName(std::u16string_view modelName);
// All seven values of the row.
void ApplyLodRow(ModelDrawSettings& settings, const ModelLinkLodRow& row);
// The model link's settings record (ModelLinkHolder::kSettingsSize bytes); lodTable may be null.
void ApplyModelLinkRecord(ModelDrawSettings& settings, const zk_uint8* record, const ModelLinkLodTable* lodTable);
// An asset configuration entry; entries of a kind other than 2 change nothing.
void ApplyAssetConfigEntry(ModelDrawSettings& settings, const AssetConfigData::Entry& entry,
                           const ModelLinkLodTable* lodTable);
// Zero draw and shadow distances from the largest box extent, at least 10 each; only for models
// with meshes.
void ApplyComputedDistances(ModelDrawSettings& settings, zk_float32 largestExtent, bool hasMeshes);

}  // namespace ModelDrawSettingsRules
