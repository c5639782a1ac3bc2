// The headless run report (the window layer's --report PATH): one JSON object of counts and states
// that a check reads to see what the running game did. It is written after the last frame (when
// the frame limit is reached, everything still running) and again after shutdown, with the exit
// code. Fields are filled by samplers that only read the managers' public getters; the report
// computes nothing of the game's. Samplers run at every state change of the game manager and at
// each write, so a field holds the last value its manager showed while it existed.
//
// Field names are dotted paths ("resources.requested" is {"resources": {"requested": ...}}),
// lowerCamel, saying what they count. Keys are written sorted, numbers in fixed formats, so two
// runs that did the same give the same text. Main thread only, except Write, which the window
// layer's hooks call on the main thread too.
#pragma once

#include <string>
#include <vector>

namespace RunReport {

// When a sampler runs.
enum class Phase {
    StateChange,     // the game manager changed state
    AfterLastFrame,  // the frame limit was reached; the game still runs
    AfterShutdown,   // the process is about to end; the managers are gone
};

void SetInt(const char* field, long long value);
void SetDouble(const char* field, double value);
void SetBool(const char* field, bool value);
void SetString(const char* field, const std::string& value);
void SetStrings(const char* field, const std::vector<std::string>& values);
void SetInts(const char* field, const std::vector<long long>& values);

// Runs every sampler once.
void Sample(Phase phase);
// The fields so far as one JSON object (two-space indentation, keys sorted).
std::string ToJson();

// With a report asked for (--report), hooks the samplers and the first write to the window
// layer's frame limit and forced exit and to the game manager's state changes. Nothing otherwise.
void Install();
// Sets exitCode, samples and writes the report's final text (nothing without a report path).
void WriteAfterShutdown(int exitCode);
// Writes the current fields to the path (temporary file, then renamed); false with a line on
// standard error when it cannot.
bool WriteTo(const std::string& path);

// Forgets every field (tests).
void Clear();

}  // namespace RunReport
