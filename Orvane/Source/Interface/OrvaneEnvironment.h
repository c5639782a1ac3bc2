// How a script asks the game for facts: the game implements OrvaneEnvironment; the evaluator builds
// an OrvaneEnvironmentQueryImpl on the stack for each question (the id and up to six arguments).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace Orvane {

class OrvaneMachine;

// One question, valid only during the Query call that receives it.
class OrvaneEnvironmentQuery {
public:
    virtual ~OrvaneEnvironmentQuery() {}
    // The query id as an integer.
    virtual zk_int32 GetId() const = 0;
    // The number of cells, the id cell included.
    virtual zk_int32 GetCellCount() const = 0;
    // A copy of the cell: 0 is the id, 1 the first argument; integer 0 outside the cells.
    virtual OrvaneValue GetCell(zk_int32 index) const = 0;
};

class OrvaneEnvironmentQueryImpl : public OrvaneEnvironmentQuery {
public:
    static constexpr zk_int32 kMaxArguments = 6;

    // Cell 0 is the id converted to an integer (a float truncated toward zero, a string 0).
    explicit OrvaneEnvironmentQueryImpl(const OrvaneValue& id);
    // Appends an argument; false (nothing stored) once six are held.
    bool AddArgument(const OrvaneValue& value);

    zk_int32 GetId() const override;
    zk_int32 GetCellCount() const override { return m_count; }
    OrvaneValue GetCell(zk_int32 index) const override;

private:
    zk_int32 m_count;
    OrvaneValue m_cells[1 + kMaxArguments];
};

// Implemented by the application's script controllers.
class OrvaneEnvironment {
public:
    virtual ~OrvaneEnvironment() {}
    // The answer to query, asked by an expression of machine.
    virtual OrvaneValue Query(const OrvaneEnvironmentQuery& query, OrvaneMachine* machine) = 0;
};

}  // namespace Orvane
