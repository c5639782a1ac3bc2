// What the regulation save job needs of the front end and the save system: the front end's job
// base (start, then steps until a result), its central object (the title flow's flag and the
// error code its failure dialog shows) and the save system's regulation-slot write. Stand-in until
// the front end's job runner and the save system land; the process-wide objects are null until
// installed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeDoWhileJob {
public:
    static constexpr zk_int32 kRunning = 0;
    static constexpr zk_int32 kFinished = 2;
    static constexpr zk_int32 kFailed = 3;

    virtual ~FeDoWhileJob() = default;
    virtual void Start() = 0;
    virtual void Step() = 0;
    zk_int32 GetResult() const { return m_result; }
    bool IsEnded() const { return m_result != kRunning; }

protected:
    void End(zk_int32 result) { m_result = result; }

private:
    zk_int32 m_result = kRunning;
};

// The front end's central object: the flag the title flow raises and clears, and the error code
// of the next failure dialog.
struct FeCentralObject {
    bool titleFlag = false;
    zk_int32 errorCode = 0;
};
FeCentralObject* GetFeCentralObject();
void SetFeCentralObject(FeCentralObject* object);

// The save system's write of the regulation slot: Request answers false when it refuses; Poll
// answers 1 while running, 0 when done, else a failure code.
class RegulationSaveService {
public:
    virtual ~RegulationSaveService() = default;
    virtual bool RequestRegulationWrite() = 0;
    virtual zk_int32 PollRegulationWrite() = 0;
};
RegulationSaveService* GetRegulationSaveService();
void SetRegulationSaveService(RegulationSaveService* service);
