/*
 * Gathers named values from the running game into one process-wide JSON tree and writes it to the
 * report path of the headless options. Install stores that path and registers the hooks, through
 * which frames, state changes and exits reach the samplers and observers. Samplers such as
 * SampleRun store values by dotted name through the Set functions, and a later value replaces an
 * earlier one of the same name. The file is written at the frame limit and again by
 * WriteAfterShutdown, which adds the exit code and replaces the first report.
 */
#include "Title/Source/App/RunReport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>

#include "Platform/DInput/DInputScript.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/App/MainApp.h"
#include "Title/Source/App/RunReportSamplers.h"

namespace RunReportDetail {

// One JSON value: a scalar already formatted as JSON text, or an object of named members.
struct Node {
    // Selects which of the other two counts: text for a scalar, members for an object. A new node
    // is a scalar with empty text, which is not valid JSON until SetScalar fills it.
    bool object = false;
    std::string text;
    // The map keeps names sorted, so the output order does not depend on the order in which fields
    // were set.
    std::map<std::string, std::unique_ptr<Node>> members;
};

Node& Root() {
    static Node root{true, {}, {}};
    return root;
}

// The node at the dotted path, made (as an object, or emptied into a scalar) on the way.
Node& At(const char* field) {
    Node* node = &Root();
    std::string path = field != nullptr ? field : "";
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A scalar met in the middle of a path gives way to an object: after "a" was set to 1,
        // setting "a.b" discards the 1.
        if (!node->object) {
            node->object = true;
            node->text.clear();
        }
        std::unique_ptr<Node>& child = node->members[name];
        if (!child) child = std::make_unique<Node>();
        node = child.get();
        // The last segment ends the walk. For "gameManager.state" the first pass finds the dot at
        // 11 and enters "gameManager"; the second starts at 12, finds no dot and returns "state".
        if (dot == std::string::npos) return *node;
        start = dot + 1;
    }
}

// Takes text that is already valid JSON, since Append copies it out unescaped. Setting a scalar on
// a name that was an object drops everything below it.
void SetScalar(const char* field, std::string text) {
    Node& node = At(field);
    node.object = false;
    node.members.clear();
    node.text = std::move(text);
}

std::string Quote(const std::string& value) {
    std::string out = "\"";
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 text, fail the test for control
    // characters and are copied unchanged. As negative chars they would pass it.
    for (unsigned char c : value) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Writes the node at the current position without indenting its first line, because the caller has
// already written the name. Members are indented two spaces per level, so those of an object at
// depth 1 get four.
void Append(std::string& out, const Node& node, int depth) {
    if (!node.object) {
        out += node.text;
        return;
    }
    if (node.members.empty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    size_t index = 0;
    for (const auto& [name, child] : node.members) {
        out.append(static_cast<size_t>(depth + 1) * 2, ' ');
        out += Quote(name) + ": ";
        Append(out, *child, depth + 1);
        // The index is raised before the comparison, so with two members the first gets a comma (1
        // < 2) and the last does not, as JSON requires.
        out += ++index < node.members.size() ? ",\n" : "\n";
    }
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += "}";
}

using Sampler = void (*)(RunReport::Phase);
// Every area's sampler, in the order they run.
const Sampler kSamplers[] = {
    &RunReportSamplers::SampleRun,
    &RunReportSamplers::SampleResources,
    &RunReportSamplers::SampleFrame,
    &RunReportSamplers::SampleAi,
    &RunReportSamplers::SampleEnemies,
    &RunReportSamplers::SampleCombat,
    &RunReportSamplers::SampleFight,
    &RunReportSamplers::SampleAttackFeedback,
    &RunReportSamplers::SampleCharacters,
    &RunReportSamplers::SampleFaceGen,
    &RunReportSamplers::SampleFrontEnd,
    &RunReportSamplers::SampleEvents,
    &RunReportSamplers::SampleLadders,
    &RunReportSamplers::SampleRest,
    &RunReportSamplers::SampleEffects,
    &RunReportSamplers::SampleSound,
    &RunReportSamplers::SampleGhosts,
    &RunReportSamplers::SampleMap,
    &RunReportSamplers::SampleNetwork,
    &RunReportSamplers::SampleSession,
};

std::string& Path() {
    static std::string path;
    return path;
}

// Set once the frame limit report is out, to stop the per-frame observers; Install resets it.
bool& AfterLastFrameWritten() {
    static bool written = false;
    return written;
}

// Writes a full report before shutdown begins, so one exists even if WriteAfterShutdown is never
// reached.
void OnFrameLimit() {
    RunReport::Sample(RunReport::Phase::AfterLastFrame);
    RunReport::WriteTo(Path());
    AfterLastFrameWritten() = true;
}

void OnForcedExit(int status) { RunReport::WriteAfterShutdown(status); }

// Most fields are read at the phases; what only lasts a while in play is watched each frame.
void OnFrameStart(int32_t frame) {
    (void)frame;
    // Past the frame limit the game shuts down: nothing more is watched.
    if (AfterLastFrameWritten()) return;
    RunReportSamplers::ObserveCombat();
    RunReportSamplers::ObserveFight();
    RunReportSamplers::ObserveEffects();
    RunReportSamplers::ObserveSession();
}

// Samples at each change of game state, which catches values that a sample at the end of the run
// would find gone.
void OnStateChange(const GameManagerImp& manager) {
    (void)manager;
    RunReport::Sample(RunReport::Phase::StateChange);
}

}  // namespace RunReportDetail

namespace RunReport {

void SetInt(const char* field, long long value) { RunReportDetail::SetScalar(field, std::to_string(value)); }

void SetDouble(const char* field, double value) {
    char text[48];
    // Only NaN differs from itself, and infinity minus infinity is NaN, which is unequal to 0.0,
    // so the two tests together catch every value that is not finite.
    if (value != value || value - value != 0.0) {
        // JSON has no NaN or infinity: they are written as strings.
        RunReportDetail::SetScalar(field, RunReportDetail::Quote(value != value ? "nan" : value > 0 ? "inf" : "-inf"));
        return;
    }
    std::snprintf(text, sizeof text, "%.6f", value);
    RunReportDetail::SetScalar(field, text);
}

void SetBool(const char* field, bool value) { RunReportDetail::SetScalar(field, value ? "true" : "false"); }

void SetString(const char* field, const std::string& value) {
    RunReportDetail::SetScalar(field, RunReportDetail::Quote(value));
}

// The array is stored as one scalar, so it prints on a single line: a and b give ["a", "b"], and
// no values give [].
void SetStrings(const char* field, const std::vector<std::string>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + RunReportDetail::Quote(values[i]);
    RunReportDetail::SetScalar(field, text + "]");
}

void SetInts(const char* field, const std::vector<long long>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
    RunReportDetail::SetScalar(field, text + "]");
}

// Runs every sampler at every phase and in table order; each one decides for itself what the phase
// means to it.
void Sample(Phase phase) {
    for (RunReportDetail::Sampler sampler : RunReportDetail::kSamplers) sampler(phase);
}

std::string ToJson() {
    std::string out;
    RunReportDetail::Append(out, RunReportDetail::Root(), 0);
    return out + "\n";
}

void Install() {
    const std::u16string& path = plat::win32::GetHeadlessOptions().reportPath;
    // Without a report path no hook is registered, and WriteAfterShutdown does nothing because the
    // stored path stays empty.
    if (path.empty()) return;
    RunReportDetail::Path() = plat::win32::NativePath(path);
    RunReportDetail::AfterLastFrameWritten() = false;
    // Written up front so that the field appears even if play is never reached; SampleRun only
    // ever raises it to true.
    SetBool("gameManager.reachedInGame", false);
    plat::win32::SetFrameLimitHook(&RunReportDetail::OnFrameLimit);
    plat::win32::SetForcedExitHook(&RunReportDetail::OnForcedExit);
    plat::win32::SetFrameObserverHook(&RunReportDetail::OnFrameStart);
    GameManagerImp::SetStateObserver(&RunReportDetail::OnStateChange);
}

// The exit code goes in before the tree is written. Samplers run here after shutdown, so they must
// cope with game objects that no longer exist.
void WriteAfterShutdown(int exitCode) {
    if (RunReportDetail::Path().empty()) return;
    SetInt("exitCode", exitCode);
    Sample(Phase::AfterShutdown);
    WriteTo(RunReportDetail::Path());
}

bool WriteTo(const std::string& path) {
    if (path.empty()) return false;
    // The text goes to a neighbouring file that is then renamed over the target, so a reader of
    // the report path does not meet a half-written report, and a failed write leaves the earlier
    // one in place.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << ToJson();
        if (!file) {
            std::fprintf(stderr, "Greyvault2: the run report cannot be written to %s\n", path.c_str());
            return false;
        }
    }
    // With an error code the rename reports failure instead of throwing. The inner scope has
    // closed the stream by now, as Windows refuses to rename a file that is open this way.
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "Greyvault2: the run report cannot be written to %s\n", path.c_str());
        return false;
    }
    return true;
}

void Clear() {
    // The root stays an object, so an empty report prints as {}. The path and the hooks are kept.
    RunReportDetail::Root().members.clear();
}

}  // namespace RunReport

namespace RunReportSamplers {

void SampleRun(RunReport::Phase phase) {
    (void)phase;
    RunReport::SetInt("framesRun", plat::win32::GetFramesRun());
    if (!plat::win32::GetHeadlessOptions().inputPath.empty())
        RunReport::SetInt("inputStatesApplied", plat::dinput::GetInputScriptStatesApplied());
    AppSubsystems* subsystems = GetAppSubsystems();
    RunReport::SetInt("frameworkFramesDrawn", static_cast<long long>(subsystems->GetFrameworkFramesDrawn()));
    RunReport::SetInt("framesPresented", static_cast<long long>(subsystems->GetPresentCount()));
    if (MainApp* app = GetMainApp()) RunReport::SetInt("framesDrawn", static_cast<long long>(app->GetFramesDrawn()));
    // The cast gives null when there is no game manager or it is of another type, and the fields
    // set earlier then keep their values.
    if (auto* game = dynamic_cast<GameManagerImp*>(GetGameManager())) {
        RunReport::SetInt("gameManager.state", game->GetState());
        // Never set back to false here, so one sample taken during play is enough for the rest of
        // the run.
        if (game->IsInGame()) RunReport::SetBool("gameManager.reachedInGame", true);
        // Where the local player came from, once it was placed.
        const std::string player = game->GetPlayerSourceName();
        if (player != "none") RunReport::SetString("player", player);
    }
}

}  // namespace RunReportSamplers
