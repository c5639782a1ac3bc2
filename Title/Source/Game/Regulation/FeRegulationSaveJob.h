// The front-end job that writes the regulation slot into the save data and, once written,
// records the applied version as the saved one.
//
// Contract: main thread (the front end's job runner); one write per job.
#pragma once

#include "Title/Source/Game/FrontEnd/Job/FeDoWhileJob.h"

class FeManager;
class RegulationResourceObject;

class FeRegulationSaveJob : public FeDoWhileJob {
public:
    // The regulation whose saved version is recorded (null: none to record) and the front end
    // whose title flow's flag and failure code the job uses (null: the game world's).
    explicit FeRegulationSaveJob(RegulationResourceObject* regulation, FeManager* frontEnd = nullptr)
        : m_regulation(regulation), m_frontEnd(frontEnd) {}
protected:
    // Fails at once while the title flow's flag is up or when the save system refuses the write.
    void OnBegin(zk_float32 elapsed, FeJobUpdateContext& context) override;
    // Polls the write: done records the saved version and finishes; a failure code goes to the
    // front end's failure dialog and fails the job.
    void OnRepeat(zk_float32 elapsed, FeJobUpdateContext& context) override;

private:
    FeManager* FrontEnd() const;

    RegulationResourceObject* m_regulation;
    FeManager* m_frontEnd;
};
