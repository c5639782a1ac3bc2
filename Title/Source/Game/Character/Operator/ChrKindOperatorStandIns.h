// Stand-in for: character controls — preview operator
// The operator of the online preview characters, until theirs lands:
//   - ChrNullOperator: attaches a plain manipulator and has no network data (the online preview
//     characters' operator; tests give it to characters that need no input); it logs its
//     initialisation, shutdown, release and destruction as "ChrNullOperator.<Hook>" in the shared
//     GameCallLog.
// It builds its manipulator on the character's allocator and releases it.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"

class CharacterCtrl;

// An operator that drives its character with a plain manipulator (the null operator's base).
class ChrPlainOperatorStandIn : public CharacterOperator {
public:
    using CharacterOperator::CharacterOperator;
    // A plain manipulator attached to the character; false (nothing kept) when it cannot be made or
    // attached. The base's initialisation is not run, so there is no network data.
    bool Initialize(zk_uint8* result) override;
};

class ChrNullOperator : public ChrPlainOperatorStandIn {
public:
    using ChrPlainOperatorStandIn::ChrPlainOperatorStandIn;
    ~ChrNullOperator() override;
    // Logged, then the plain manipulator.
    bool Initialize(zk_uint8* result) override;
    void ShutdownManipulators() override;
    void ReleaseManipulators() override;
};
