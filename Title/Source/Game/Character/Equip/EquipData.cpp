#include "Title/Source/Game/Character/Equip/EquipData.h"

EquipData::EquipData(EquipSet* set) : m_set(set) {}

EquipData::~EquipData() = default;
