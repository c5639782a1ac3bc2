// Setting aliases against a model of the check as it first was: every change tried on copies of
// the tables and refused when "name:/x", for the name of any entry of either table, resolves
// without end (or beyond the step bound) with or without patch aliases, each table searched from
// its first entry. The manager must refuse and resolve exactly as the model does, on tables built
// from names that collide exactly and in letter case, chains, cycles across the two tables,
// removals, and targets of every shape.
#include "ClassLibrary/IO/ZKFileDeviceManager.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FakeFileDevice.h"

namespace ZKFileDeviceManagerAliasTest {

using ZKTest::Text;
using ZKTest::Wide;

// ---- The model --------------------------------------------------------------------------------

struct ModelEntry {
    std::u16string name;
    std::u16string target;
};
typedef std::vector<ModelEntry> ModelTable;

// Where the mount name of a path lies: it begins at start, after leading colons, and rest is the
// first character after the colons that follow it. Only when mount is true are length and rest
// both meaningful.
struct ModelSplit {
    bool mount = false;
    size_t start = 0;
    size_t length = 0;
    size_t rest = 0;
};

// Splits "::ab:/x" into start 2, length 2 and rest 5. A path with nothing but colons after the
// name, such as "ab:", is no mount path, and neither is one without a colon after its name.
ModelSplit ModelSplitOf(const std::u16string& p) {
    ModelSplit s;
    size_t i = p.find_first_not_of(u':');
    if (i == std::u16string::npos) i = p.size();
    s.start = i;
    const size_t colon = p.find(u':', i);
    if (colon == std::u16string::npos || colon == i) return s;
    s.length = colon - i;
    s.rest = p.find_first_not_of(u':', colon);
    s.mount = s.rest != std::u16string::npos;
    return s;
}

// Walks the parts after the mount name and keeps the depth below the root; the path climbs out as
// soon as the depth drops below zero, even if later parts would lead back in. In
// "title:/a/../../b" the depth goes 1, 0, -1. The three root names are matched in exact case, and
// other mounts are not judged.
bool ModelEscapes(const std::u16string& p) {
    const ModelSplit s = ModelSplitOf(p);
    if (!s.mount) return false;
    const std::u16string root = p.substr(s.start, s.length);
    if (root != u"title" && root != u"install" && root != u"temp") return false;
    int depth = 0;
    size_t begin = s.rest;
    while (begin <= p.size()) {
        size_t end = p.find_first_of(u"/\\", begin);
        if (end == std::u16string::npos) end = p.size();
        const std::u16string part = p.substr(begin, end - begin);
        if (part == u"..") {
            if (--depth < 0) return true;
        } else if (!part.empty() && part != u".") {
            ++depth;
        }
        begin = end + 1;
    }
    return false;
}

// kRefused is a path climbing out of a root, kEndless one that passed the step bound; only
// kEndless makes a change of the tables fail.
enum class ModelOutcome { kResolved, kRefused, kEndless };

struct ModelTables {
    ModelTable aliases;
    ModelTable patches;

    // The first entry named exactly like the mount name rewrites the path.
    static bool Apply(const ModelTable& table, std::u16string& p, bool& reported) {
        reported = false;
        const ModelSplit s = ModelSplitOf(p);
        if (table.empty() || !s.mount || p.size() < s.start + s.length + 2) return false;
        const std::u16string name = p.substr(s.start, s.length);
        for (const ModelEntry& e : table) {
            if (e.name != name) continue;
            // Skips the name, its colon and one character more, whatever that is: with a leading
            // to "t:/", the path a:/x becomes t:/x, while a::\x loses its second colon and becomes
            // t:/\x.
            p = e.target + p.substr(s.start + s.length + 2);
            // An alias named title rewrites the path but is not reported, which lets Resolve stop
            // after it.
            reported = e.name != u"title";
            return true;
        }
        return false;
    }

    // Each pass applies patch aliases until none fits, then at most one alias. Another pass
    // follows when a patch alias applied or a reported alias did, so an alias named title ends the
    // walk unless a patch alias came before it in the pass. On a refusal p keeps the path that
    // climbed out, and bits holds only what applied before it.
    ModelOutcome Resolve(std::u16string& p, bool usePatch, zk_uint32& bits) const {
        bits = 0;
        // Allows two steps per entry and two more; with two entries the seventh step ends the
        // walk.
        const size_t bound = 2 * (aliases.size() + patches.size()) + 2;
        size_t steps = 0;
        if (ModelEscapes(p)) return ModelOutcome::kRefused;
        bool passAgain = true;
        while (passAgain) {
            bool patched = false;
            bool reported = false;
            while (usePatch && Apply(patches, p, reported)) {
                if (++steps > bound) return ModelOutcome::kEndless;
                if (ModelEscapes(p)) return ModelOutcome::kRefused;
                bits |= ZKIO::kPatchAliasApplied;
                patched = true;
            }
            const bool applied = Apply(aliases, p, reported);
            if (applied && ++steps > bound) return ModelOutcome::kEndless;
            if (applied && ModelEscapes(p)) return ModelOutcome::kRefused;
            if (applied && reported) bits |= ZKIO::kPathAliasApplied;
            passAgain = (applied && reported) || patched;
        }
        return ModelOutcome::kResolved;
    }

    // Probes each stored name twice, since a cycle may need the patch table or be hidden by it. A
    // path refused for climbing out ends there and does not count.
    bool AnyEndless() const {
        for (const ModelTable* table : {&aliases, &patches})
            for (const ModelEntry& e : *table)
                for (bool usePatch : {false, true}) {
                    // A name with colons, such as "e:e", is split at its first colon, so its probe
                    // runs through the entry named e.
                    std::u16string probe = e.name + u":/x";
                    zk_uint32 bits = 0;
                    if (Resolve(probe, usePatch, bits) == ModelOutcome::kEndless) return true;
                }
        return false;
    }

    static bool SameIgnoringCase(const std::u16string& a, const std::u16string& b) {
        auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (fold(a[i]) != fold(b[i])) return false;
        return true;
    }

    // Normalises the target, then removes, replaces or adds an entry. False means the changed
    // tables would resolve some name without end, and then nothing is stored.
    bool Set(bool patch, const std::u16string& name, std::u16string target) {
        // A target without a closing separator gets one: "title:/param" becomes "title:/param/".
        // An empty target stays empty, so the mount name is simply cut off.
        if (!target.empty() && target.back() != u'/' && target.back() != u'\\') target += u'/';
        ModelTable& table = patch ? patches : aliases;
        // Patch entries are found without regard to letter case and aliases exactly, though Apply
        // compares both exactly. Setting the patch alias N thus takes the place of n, and n stops
        // resolving through that table.
        size_t at = 0;
        while (at < table.size() && !(patch ? SameIgnoringCase(table[at].name, name) : table[at].name == name)) ++at;
        // A name set to its own root is a removal, also when no such entry exists. The remaining
        // tables are not checked here, so a removal may uncover a cycle, and later changes then
        // fail until it is broken.
        if (target == name + u":/") {
            if (at < table.size()) table.erase(table.begin() + static_cast<std::ptrdiff_t>(at));
            return true;
        }
        ModelTables tried = *this;
        ModelTable& changed = patch ? tried.patches : tried.aliases;
        if (at < changed.size())
            changed[at] = ModelEntry{name, target};
        else
            changed.push_back(ModelEntry{name, target});
        if (tried.AnyEndless()) return false;
        *this = tried;
        return true;
    }
};

// ---- Comparing the manager with the model -----------------------------------------------------

struct AliasOp {
    bool patch;
    std::u16string name;
    std::u16string target;
};

// Holds the model beside the manager, which is one for the whole process. The model starts empty,
// so the manager must be destroyed before each new comparison, or old aliases would show up as
// differences.
class AliasComparison {
public:
    explicit AliasComparison(std::vector<std::u16string> names) : m_names(std::move(names)) {}

    // Applies the change to both and compares the answer and a resolution under every name.
    void Apply(const AliasOp& op, const std::string& where) {
        const bool expected = m_model.Set(op.patch, op.name, op.target);
        const bool got = op.patch ? ZKIO::SetPatchPathAlias(op.name.c_str(), op.target.c_str())
                                  : ZKIO::SetPathAlias(op.name.c_str(), op.target.c_str());
        ASSERT_EQ(got, expected) << where << (op.patch ? ": patch " : ": alias ") << Narrow(op.name) << " -> "
                                 << Narrow(op.target);
        refusals += expected ? 0 : 1;
        CompareResolutions(where, false);
    }

    // Resolves paths under every name with and without patch aliases: one each, or paths of every
    // shape.
    void CompareResolutions(const std::string& where, bool everyShape) {
        ZKIO::ZKFileDeviceManager* manager = ZKIO::GetFileDeviceManager();
        for (const std::u16string& name : m_names) {
            std::vector<std::u16string> paths = {name + u":/x"};
            if (everyShape) {
                paths.insert(paths.end(), {name + u":/a/../../b", name + u"::\\x", u":" + name + u":/x",
                                           name + u":/" + name + u":/x", name + u":"});
            }
            for (const std::u16string& path : paths) {
                for (bool usePatch : {false, true}) {
                    std::u16string modelPath = path;
                    zk_uint32 modelBits = 0;
                    // Stored tables can still be endless after a removal. Then refused must be
                    // false, and the path and bits must be those at the step where the bound cut
                    // in.
                    const ModelOutcome outcome = m_model.Resolve(modelPath, usePatch, modelBits);
                    zk_uint32 bits = 0;
                    bool refused = false;
                    const ZKTX::ZKWString resolved = manager->ResolvedPath(Wide(path), usePatch, &bits, &refused);
                    ASSERT_EQ(Text(resolved), modelPath) << where << ": " << Narrow(path) << " patch " << usePatch;
                    ASSERT_EQ(bits, modelBits) << where << ": " << Narrow(path) << " patch " << usePatch;
                    ASSERT_EQ(refused, outcome == ModelOutcome::kRefused) << where << ": " << Narrow(path);
                }
            }
        }
    }

    int refusals = 0;

private:
    static std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

    std::vector<std::u16string> m_names;
    ModelTables m_model;
};

class FileDeviceManagerAliasTest : public ::testing::Test {
protected:
    ZKTest::FreshFileDeviceManager fresh;
};

// Cases where a look at the new entry alone would answer differently from the whole check, and
// the shapes the long way is kept for.
TEST_F(FileDeviceManagerAliasTest, ScenariosMatchTheCheckOfEveryName) {
    struct Scenario {
        const char* what;
        std::vector<AliasOp> ops;
        // How many changes the model itself must refuse; without it both sides could agree by
        // accepting everything.
        int refusals;
    };
    // In the title case, title:/x takes the alias to c:/x and stops, but c:/x under patch aliases
    // goes to title:/x and back to c:/x with a patch alias applied, so the walk starts again and
    // never ends. In the climbing case, a:/x becomes title:/../x and is refused, which ends it;
    // with the target title:/ the same name circles through a.
    const Scenario scenarios[] = {
        {"a patch alias shadows an alias until it is removed; the uncovered cycle refuses later changes",
         {{false, u"n", u"m:/"}, {true, u"n", u"z:/"}, {true, u"m", u"n:/"}, {true, u"n", u"n:/"},
          {false, u"other", u"gamedata:/"}, {true, u"m", u"m:/"}, {false, u"other", u"gamedata:/"}},
         1},
        {"renaming a patch alias in letter case uncovers the cycle through its old name",
         {{false, u"n", u"m:/"}, {true, u"n", u"z:/"}, {true, u"m", u"n:/"}, {true, u"N", u"z:/"}},
         1},
        {"an alias named title goes on after a patch alias applied in the pass",
         {{true, u"c", u"title:/"}, {false, u"title", u"c:/"}, {false, u"title", u"d:/"}},
         1},
        {"a resolution that ends but takes more steps than the bound is refused",
         {{false, u"c", u""}, {false, u"a", u"c:c:c:c:c:c:c:c:c:c:c:c:c:c:c:/"}, {false, u"a", u"c:c:/"}},
         1},
        {"a name with colons resolves through the entry named by its first part, beyond the bound",
         {{false, u"e", u""}, {false, u"e:e:e:e:e:e:e:e:e:e:e:e:e:e", u"gamedata:/"},
          {true, u"e:e:e:e", u"gamedata:/"}},
         1},
        {"a path climbing out of title stops a resolution that would go on",
         {{true, u"title", u"a:/"}, {false, u"a", u"title:/../"}, {false, u"a", u"title:/"}},
         1},
        {"targets that grow, leading colons and colons after the mount name",
         {{false, u"a", u"b:/a:/"}, {false, u"b", u"a:/"}, {false, u"p", u":q:/"}, {false, u"q", u"r::/"},
          {true, u"r", u"s:t:/"}, {false, u"s", u"p:/"}},
         2},
    };
    for (const Scenario& scenario : scenarios) {
        ZKIOD::DestroyFileDeviceManager();
        AliasComparison compare({u"a", u"b", u"c", u"d", u"e", u"m", u"n", u"N", u"p", u"q", u"r", u"s", u"z",
                                 u"title", u"gamedata", u"other"});
        for (size_t i = 0; i < scenario.ops.size(); ++i) {
            compare.Apply(scenario.ops[i], std::string(scenario.what) + " #" + std::to_string(i));
            // A failed ASSERT leaves only the function it stands in, so the test has to look for
            // it here before going on.
            if (HasFatalFailure()) return;
        }
        compare.CompareResolutions(scenario.what, true);
        if (HasFatalFailure()) return;
        EXPECT_EQ(compare.refusals, scenario.refusals) << scenario.what;
    }
}

// Random changes from small pools of names, so that entries collide, chain and cycle often. Some
// pools keep to targets that leave at most a mount name and text without colons (the tables the
// manager walks entry by entry), some add "..", with and without entries named like the contained
// roots, or targets of any shape (which the manager checks by resolving from every name).
TEST_F(FileDeviceManagerAliasTest, RandomChangesRefuseAndResolveAsTheCheckOfEveryName) {
    enum Shapes { kPlain, kPlainAndDotDot, kAny };
    struct Pool {
        std::vector<std::u16string> names;
        std::vector<std::u16string> alsoInTargets;  // mount names that targets use but entries do not have
        Shapes shapes;
        bool chained;  // targets mostly lead on to one of the next few names: long chains and cycles
        int runs;
        int changes;
    };
    std::vector<std::u16string> many;
    for (int i = 0; i < 40; ++i) many.push_back(u"n" + ZKTest::Widen(std::to_string(i)));
    const Pool pools[] = {
        {{u"a", u"A", u"b", u"B", u"c", u"e", u"title", u"temp", u"x", u"e:f", u"e:x:b", u""},
         {}, kAny, false, 100, 30},
        {{u"a", u"A", u"b", u"B", u"c", u"d", u"title", u"install", u""}, {}, kPlain, false, 100, 30},
        {{u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}, {u"title", u"temp"}, kPlainAndDotDot, false, 80, 30},
        {{u"a", u"b", u"c", u"d", u"title", u"temp"}, {u"install"}, kPlainAndDotDot, false, 80, 30},
        {many, {}, kPlain, true, 4, 120},
    };
    // A fixed seed and plain remainders give the same changes in every run, so a failing run and
    // change number can be repeated.
    std::mt19937 random(20240611);
    for (const Pool& pool : pools) {
        // Summed over all runs of the pool. With 100 runs of 30 changes, the check below wants
        // more than 60 refusals.
        int refusals = 0;
        std::vector<std::u16string> mounts = pool.names;
        mounts.insert(mounts.end(), pool.alsoInTargets.begin(), pool.alsoInTargets.end());
        auto pick = [&](const std::vector<std::u16string>& from) -> const std::u16string& {
            return from[random() % from.size()];
        };
        // Limits the cases of the switch below: 8 leaves the plain targets, 10 adds those with
        // "..", 12 adds those with a second mount name. Cases 6 and 7 both fall to the default, a
        // bare mount root.
        const unsigned shapeCount = pool.shapes == kPlain ? 8 : pool.shapes == kPlainAndDotDot ? 10 : 12;
        for (int run = 0; run < pool.runs; ++run) {
            ZKIOD::DestroyFileDeviceManager();
            AliasComparison compare(pool.names);
            for (int change = 0; change < pool.changes; ++change) {
                const size_t at = random() % pool.names.size();
                AliasOp op{random() % 3 == 0, pool.names[at], u""};
                // In a chained pool seven of eight targets lead one to three names onward,
                // wrapping at the end, so long chains close into cycles.
                const std::u16string mount =
                    pool.chained && random() % 8 != 0 ? pool.names[(at + 1 + random() % 3) % pool.names.size()]
                                                      : pick(mounts);
                switch (pool.chained && random() % 8 != 0 ? 7 : random() % shapeCount) {
                    case 0: op.target = op.name + u":/"; break;  // removal
                    case 1: op.target = u""; break;
                    case 2: op.target = u"folder/sub"; break;
                    case 3: op.target = mount + u"::\\"; break;
                    case 4: op.target = u":" + mount + u":/"; break;
                    case 5: op.target = mount + u":/sub"; break;
                    case 8: op.target = mount + u":/../"; break;
                    case 9: op.target = mount + u":/a/../../b"; break;
                    case 10: op.target = mount + u":" + pick(mounts) + u":/"; break;
                    case 11: op.target = mount + u":/" + pick(mounts) + u":/"; break;
                    default: op.target = mount + u":/"; break;
                }
                compare.Apply(op, "run " + std::to_string(run) + " change " + std::to_string(change));
                if (HasFatalFailure()) return;
            }
            compare.CompareResolutions("run " + std::to_string(run), true);
            if (HasFatalFailure()) return;
            refusals += compare.refusals;
        }
        // The tables formed cycles often enough to test the refusals.
        EXPECT_GT(refusals, pool.runs * pool.changes / 50) << "pool of " << pool.names.size() << " names";
    }
}

}  // namespace ZKFileDeviceManagerAliasTest
