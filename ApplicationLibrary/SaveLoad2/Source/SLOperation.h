// The questions a session asks the game: confirmations, notices and errors, each of one kind.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace SaveLoad2 {

class SLSession;

// Waits on the session thread until the game answers: polls every 16666 microseconds (holding no
// lock while asleep) and takes the answer, which goes back to "none". With waitFirst the first
// look comes after one period; without it an answer already given is taken at once. 0 with the
// answer; 7 when the session is cancelled.
zk_int32 WaitForAnswer(SLSession& session, bool waitFirst, zk_int32& answer);

// One question: Run sets the session's state to the kind and waits for the answer. Confirmations
// and notices go on (0) for answer 0 and wait at least one period; errors go on for answer 2
// (retry) and take an answer already given without waiting. Any other answer, and a cancellation
// found at any point, stop (7).
class SLQuestionOperation {
public:
    virtual ~SLQuestionOperation() {}
    virtual zk_int32 GetKind() const = 0;
    zk_int32 Run(SLSession& session) const;

protected:
    enum Family { kConfirmation, kNotice, kError };
    explicit SLQuestionOperation(Family family) : m_family(family) {}

private:
    Family m_family;
};

class SLConfirmOperation : public SLQuestionOperation {
protected:
    SLConfirmOperation() : SLQuestionOperation(kConfirmation) {}
};
class SLNotifyOperation : public SLQuestionOperation {
protected:
    SLNotifyOperation() : SLQuestionOperation(kNotice) {}
};
class SLErrorOperation : public SLQuestionOperation {
protected:
    SLErrorOperation() : SLQuestionOperation(kError) {}
};

#define SL_QUESTION_OPERATION(name, base, kind)                    \
    class name : public base {                                     \
    public:                                                        \
        zk_int32 GetKind() const override { return kind; }         \
    };
SL_QUESTION_OPERATION(SLLoadedNotifyOperation, SLNotifyOperation, 4)
SL_QUESTION_OPERATION(SLSavedNotifyOperation, SLNotifyOperation, 5)
SL_QUESTION_OPERATION(SLLoadConfirmOperation, SLConfirmOperation, 7)
SL_QUESTION_OPERATION(SLSaveConfirmOperation, SLConfirmOperation, 8)
SL_QUESTION_OPERATION(SLOverwriteConfirmOperation, SLConfirmOperation, 9)
SL_QUESTION_OPERATION(SLNoStorageConfirmOperation, SLConfirmOperation, 11)
SL_QUESTION_OPERATION(SLInvalidStorageConfirmOperation, SLConfirmOperation, 12)
SL_QUESTION_OPERATION(SLNoSpaceConfirmOperation, SLConfirmOperation, 13)
SL_QUESTION_OPERATION(SLLoadErrorOperation, SLErrorOperation, 15)
SL_QUESTION_OPERATION(SLSaveErrorOperation, SLErrorOperation, 16)
SL_QUESTION_OPERATION(SLNoFileErrorOperation, SLErrorOperation, 18)
SL_QUESTION_OPERATION(SLBrokenFileErrorOperation, SLErrorOperation, 19)
#undef SL_QUESTION_OPERATION

}  // namespace SaveLoad2
