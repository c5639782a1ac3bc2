// The front-end job that writes the regulation slot: the title flow's flag and a refused request
// fail it at once, a failure code reaches the front end's error dialog, and a finished write
// records the applied version as the saved one.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Title/Source/Game/Regulation/FeRegulationSaveJob.h"
#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"
#include "Title/Source/Game/Save/SaveDataStandIn.h"

namespace RegulationSaveJobTest {

class ScriptedSave : public RegulationSaveService {
public:
    bool RequestRegulationWrite() override {
        ++requests;
        return accept;
    }
    zk_int32 PollRegulationWrite() override { return polls < static_cast<int>(answers.size()) ? answers[polls++] : 0; }
    bool accept = true;
    int requests = 0;
    int polls = 0;
    std::vector<zk_int32> answers;
};

class RegulationSaveJob : public ::testing::Test {
protected:
    void SetUp() override {
        RegulationManager::InitRegulation();
        RegulationManager::Get()->SetAppliedVersion(304560);
        SetFeCentralObject(&central);
        SetRegulationSaveService(&save);
        regulation = new (ZKKR::GetFallbackHeap()) RegulationResourceObject(u"title:/enc_regulation.bnd.dcx",
                                                                           ZKKR::GetFallbackHeap());
        regulation->AddReference();
    }
    void TearDown() override {
        regulation->Release();
        SetFeCentralObject(nullptr);
        SetRegulationSaveService(nullptr);
        RegulationManager::Destroy();
    }
    FeCentralObject central;
    ScriptedSave save;
    RegulationResourceObject* regulation = nullptr;
};

TEST_F(RegulationSaveJob, AFinishedWriteRecordsTheAppliedVersion) {
    save.answers = {1, 1, 0};
    FeRegulationSaveJob job(regulation);
    job.Start();
    EXPECT_FALSE(job.IsEnded());
    job.Step();
    job.Step();
    EXPECT_FALSE(job.IsEnded());
    EXPECT_EQ(regulation->GetSavedVersion(), 0u);
    job.Step();
    EXPECT_EQ(job.GetResult(), FeDoWhileJob::kFinished);
    EXPECT_EQ(regulation->GetSavedVersion(), 304560u);
    // Neither currency flag is ever set, so even a saved copy of the applied version is not current.
    EXPECT_FALSE(regulation->IsSavedRegulationCurrent());
}

TEST_F(RegulationSaveJob, TheTitleFlagARefusalOrAFailureCodeFailsTheJob) {
    central.titleFlag = true;
    FeRegulationSaveJob flagged(regulation);
    flagged.Start();
    EXPECT_EQ(flagged.GetResult(), FeDoWhileJob::kFailed);
    EXPECT_EQ(save.requests, 0);

    central.titleFlag = false;
    save.accept = false;
    FeRegulationSaveJob refused(regulation);
    refused.Start();
    EXPECT_EQ(refused.GetResult(), FeDoWhileJob::kFailed);

    save.accept = true;
    save.answers = {1, -7};
    FeRegulationSaveJob failing(regulation);
    failing.Start();
    failing.Step();
    failing.Step();
    EXPECT_EQ(failing.GetResult(), FeDoWhileJob::kFailed);
    EXPECT_EQ(central.errorCode, -7);
    EXPECT_EQ(regulation->GetSavedVersion(), 0u);
}

}  // namespace RegulationSaveJobTest
