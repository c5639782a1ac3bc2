// Puts character parameter tables into a character manager the way the game loads them: the
// manager asks a resource manager (made here on the fallback heap) for its 82 parameter files in
// LoadParams, and a test hands a slot's file its bytes as the file loader would. The files view
// the bytes, which the installer keeps until it goes, so rows that characters took from a table
// that was replaced since stay readable. The destructor releases the tables before the resource
// manager goes.
#pragma once

#include <deque>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Character/CharacterManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrParamTableTestSupport {

class ChrParamTableInstaller {
public:
    explicit ChrParamTableInstaller(CharacterManager* manager) : m_manager(manager) {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        if (m_manager == nullptr) return;
        m_manager->SetResourceManager(&m_resources);
        m_manager->LoadParams();
    }
    ~ChrParamTableInstaller() {
        if (m_manager == nullptr) return;
        m_manager->ReleaseParams();
        m_manager->SetResourceManager(nullptr);
    }
    ChrParamTableInstaller(const ChrParamTableInstaller&) = delete;
    ChrParamTableInstaller& operator=(const ChrParamTableInstaller&) = delete;

    // The slot's file takes the bytes; false when it refuses them (a bad image: the slot then has
    // no data) or the slot has no file.
    bool Install(ChrParamSlot slot, const ZKTest::Bytes& bytes) {
        ParamFileResourceObject* file = File(slot);
        if (file == nullptr) return false;
        m_images.push_back(bytes);
        ZKTest::Bytes& kept = m_images.back();
        file->SetCopy(false);
        return file->OnFileRead(kept.data(), static_cast<zk_uint32>(kept.size()));
    }
    // The slot's file gives its bytes up, as an unload does.
    void Clear(ChrParamSlot slot) {
        if (ParamFileResourceObject* file = File(slot)) file->DoUnload();
    }
    ParamFileResourceObject* File(ChrParamSlot slot) const {
        return m_manager != nullptr ? m_manager->GetParamFile(static_cast<zk_int32>(slot)) : nullptr;
    }
    AppResourceManager& GetResources() { return m_resources; }

private:
    AppResourceManager m_resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    CharacterManager* m_manager;
    std::deque<ZKTest::Bytes> m_images;
};

}  // namespace ChrParamTableTestSupport
