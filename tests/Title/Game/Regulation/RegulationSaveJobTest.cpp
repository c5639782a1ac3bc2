// The front-end job that writes the regulation slot through the game's save system: the front
// end's title flow flag, a missing save system and a save system that refuses the write fail it
// at once.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Title/Source/Game/Regulation/FeRegulationSaveJob.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace RegulationSaveJobTest {

class RegulationSaveJob : public ::testing::Test {
protected:
    void SetUp() override {
        RegulationManager::InitRegulation();
        RegulationManager::Get()->SetAppliedVersion(304560);
        regulation = new (ZKKR::GetFallbackHeap()) RegulationResourceObject(u"title:/enc_regulation.bnd.dcx",
                                                                           ZKKR::GetFallbackHeap());
        regulation->AddReference();
    }
    void TearDown() override {
        regulation->Release();
        RegulationManager::Destroy();
    }
    FeManager frontEnd;
    RegulationResourceObject* regulation = nullptr;
};

TEST_F(RegulationSaveJob, TheTitleFlagOrNoSaveSystemFailsTheJob) {
    frontEnd.SetTitleFlowFlag(true);
    FeJobUpdateContext context;
    const ZKUT::ZKReferencePointer<FeRegulationSaveJob> flagged =
        FeNewOn<FeRegulationSaveJob>(ZKKR::GetFallbackHeap(), regulation, &frontEnd);
    flagged->Update(1.0f / 30.0f, context);
    EXPECT_EQ(flagged->GetResult(), FeJob::kFailed);

    frontEnd.SetTitleFlowFlag(false);
    const ZKUT::ZKReferencePointer<FeRegulationSaveJob> refused =
        FeNewOn<FeRegulationSaveJob>(ZKKR::GetFallbackHeap(), regulation, &frontEnd);
    refused->Update(1.0f / 30.0f, context);
    EXPECT_EQ(refused->GetResult(), FeJob::kFailed);
    EXPECT_EQ(regulation->GetSavedVersion(), 0u);
}

}  // namespace RegulationSaveJobTest
