// Test control of the component-object basics: initialisation counters, a scripted refusal of
// CoInitialize, and the live objects of every layer that counts its objects here. Game code never
// includes this header.
#pragma once

#include <cstdint>

#include "Platform/Com/Com.h"

namespace plat::com::testing {

struct InitCounts {
    int32_t coInitialize;    // successful CoInitialize calls
    int32_t coInitializeEx;  // successful CoInitializeEx calls
    int32_t coUninitialize;  // balanced CoUninitialize calls
    int32_t unbalanced;      // CoUninitialize calls with nothing to balance
    int32_t changedMode;     // CoInitialize calls answered RPC_E_CHANGED_MODE
    int32_t lastExMode;      // the mode of the last CoInitializeEx
};

// Counters to zero, no scripted answers; registered classes and initialisations not yet balanced
// stay (their owners balance them later).
void Reset();
InitCounts Counts();
// Initialisations not yet balanced, made before or after the last Reset.
int32_t Outstanding();
// The next count CoInitialize calls answer RPC_E_CHANGED_MODE (the thread is in the other mode).
void AnswerChangedMode(int32_t count);
int32_t LiveObjectCount();

}  // namespace plat::com::testing
