/*
 * Defines the virtual destructor through which FeOperatorAllocation::Delete destroys any derived
 * operator.
 */
#include "Title/Source/Game/FrontEnd/FeOperatorBase.h"

FeOperatorBase::~FeOperatorBase() = default;
