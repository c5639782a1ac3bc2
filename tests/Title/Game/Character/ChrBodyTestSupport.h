// What the ragdoll, cloth and physics control tests share: a character with its own records, a
// common and a character row, and a resource entry that can carry a ragdoll resource.
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "tests/Fixtures/RagdollFixture.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

namespace ChrBodyTestSupport {

// Made before the character, which counts itself a user of the entry.
struct EntryHolder {
    CharacterResourceEntry entry;
};

class BodyCharacter : private EntryHolder, public CharacterCtrl {
public:
    using EntryHolder::entry;
    BodyCharacter()
        : CharacterCtrl(ZKKR::GetDefaultHeap(), &entry, 3, 1),
          commonRow(GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam), 0),
          mainRow(GetChrParamRequiredRowSize(ChrParamSlot::ChrParam), 0) {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motionState;
        SetParamRows(mainRow.data(), commonRow.data(), nullptr);
    }
    ~BodyCharacter() override {
        m_modelCtrl = nullptr;
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
        if (entry.ragdollData != nullptr) entry.ragdollData->Unref();
    }
    // Loads the three-bone ragdoll into the resource entry.
    bool GiveRagdoll() {
        RegisterCustomMeshShapeClasses();
        RegisterTitlePhysicsModule();
        ragdollBytes = ZKTest::MakeThreeBoneRagdollPackfile();
        entry.ragdollData = new (ZKKR::GetDefaultHeap()) HavokRagdollData(ZKKR::GetDefaultHeap());
        entry.ragdollData->AddRef();
        return entry.ragdollData->Load(ragdollBytes.data(), static_cast<zk_uint32>(ragdollBytes.size()));
    }
    template <class T>
    void SetCommon(zk_size_t offset, T value) {
        std::memcpy(commonRow.data() + offset, &value, sizeof(T));
    }
    template <class T>
    void SetMain(zk_size_t offset, T value) {
        std::memcpy(mainRow.data() + offset, &value, sizeof(T));
    }
    void SetPosition(const Vector4& p) { m_worldMatrix.row[3] = p; }
    // A model control whose draw data is drawModel.
    void GiveModel() {
        model.drawModel = &drawModel;
        m_modelCtrl = &model;
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motionState;
    std::vector<zk_uint8> commonRow;
    std::vector<zk_uint8> mainRow;
    std::vector<zk_uint8> ragdollBytes;
    ZKTest::TestCharacterModelCtrl model;
    AppFlverModelCtrl drawModel{ZKKR::GetDefaultHeap()};
};

}  // namespace ChrBodyTestSupport
