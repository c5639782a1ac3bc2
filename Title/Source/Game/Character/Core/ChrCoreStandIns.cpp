#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"

#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

// ---- Small records, triggers, vitals

ChrActionSubRecord::~ChrActionSubRecord() { ChrStandInLog(m_name, "Destroy"); }

bool ChrActionSubRecord::Bind(CharacterCtrl* owner) {
    character = owner;
    ChrStandInLog(m_name, "Bind");
    return !ChrStandInSetupFails(m_name);
}

bool ChrActionSubRecord::Setup() {
    ChrStandInLog(m_name, "Setup");
    return !ChrStandInSetupFails(m_name);
}

void ChrActionSubRecord::Finalize() { ChrStandInLog(m_name, "Finalize"); }

void ChrActionSubRecord::Update(const GameFrameRecord& frame) { GameCallLog::Add(m_name, "Update", frame.frameTime); }

ChrVitalsRecord::~ChrVitalsRecord() { ChrStandInLog("ChrVitalsRecord", "Destroy"); }

bool ChrVitalsRecord::Bind(CharacterCtrl* owner, zk_uint8 vitalsLevel) {
    character = owner;
    level = vitalsLevel;
    ChrStandInLog("ChrVitalsRecord", "Bind");
    return !ChrStandInSetupFails("ChrVitalsRecord");
}

zk_int32 ChrVitalsRecord::ComputeMaximum() const {
    if (computedMaximum >= 0) return computedMaximum;
    const void* row = character ? character->GetMainRow() : nullptr;
    zk_float32 base = 0.0f;
    if (row) __builtin_memcpy(&base, static_cast<const zk_uint8*>(row) + 44, sizeof(base));
    // Levels 1 and 2 scale the maximum up; any other level leaves it.
    const zk_float32 scale = level == 1 ? 1.5f : level == 2 ? 2.0f : 1.0f;
    const zk_float32 scaled = base * scale;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 2147483520.0f ? 2147483520 : static_cast<zk_int32>(scaled);
}

void ChrVitalsRecord::Rescale(zk_uint8 oldLevel, zk_uint8 newLevel) {
    GameCallLog::AddValue("ChrVitalsRecord", "Rescale", static_cast<zk_int64>(oldLevel) * 10 + newLevel);
    level = newLevel;
}

zk_float32 ChrVitalsRecord::GetPercentage() const {
    const zk_int32 maximum = character ? character->GetVitalLimit() : 0;
    if (maximum <= 0) return 0.0f;
    return static_cast<zk_float32>(static_cast<double>(character->GetVitalValue()) / maximum * 100.0);
}

zk_int32 ChrVitalsRecord::Recover(zk_int32 amount) {
    GameCallLog::AddValue("ChrVitalsRecord", "Recover", amount);
    return character ? character->GetVitalValue() : 0;
}
