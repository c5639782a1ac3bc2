// The front-end job that writes the regulation slot into the save data and, once written,
// records the applied version as the saved one.
//
// Contract: main thread (the front end's job runner); one write per job.
#pragma once

#include "Title/Source/Game/FrontEnd/FeDoWhileJob.h"

class RegulationResourceObject;

class FeRegulationSaveJob : public FeDoWhileJob {
public:
    // The regulation whose saved version is recorded (null: none to record).
    explicit FeRegulationSaveJob(RegulationResourceObject* regulation) : m_regulation(regulation) {}
    // Fails at once while the title flow's flag is up or when the save system refuses the write.
    void Start() override;
    // Polls the write: done records the saved version and finishes; a failure code goes to the
    // front end's error dialog and fails the job.
    void Step() override;

private:
    RegulationResourceObject* m_regulation;
};
