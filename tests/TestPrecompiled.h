// The few headers nearly every test file includes, precompiled once per test executable. Kept
// small on purpose: a wide header made a large file that slowed every test translation unit.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
