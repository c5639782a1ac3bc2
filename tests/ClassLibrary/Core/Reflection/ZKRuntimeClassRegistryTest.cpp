// The name index and the in-place key insertion against the table search and the re-sort they
// replace, kept here as they were, on random registrations.
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistryInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKRuntimeClassRegistryTest {

using ZKRF::ZKClassNameEntry;
using ZKRF::ZKRuntimeClass;
using ZKRF::ZKTypeKeyEntry;

// ---- The table search as it was ----

void ReferenceInsert(std::vector<ZKClassNameEntry>& table, const ZKClassNameEntry& entry) {
    auto place = std::upper_bound(table.begin(), table.end(), entry.length,
                                  [](zk_uint32 n, const ZKClassNameEntry& e) { return n < e.length; });
    table.insert(place, entry);
}

ZKRuntimeClass* ReferenceFind(const std::vector<ZKClassNameEntry>& table, const char* name, zk_uint32 length) {
    if (name == nullptr) return nullptr;
    if (length == 0) length = static_cast<zk_uint32>(std::strlen(name));
    auto e = std::lower_bound(table.begin(), table.end(), length,
                              [](const ZKClassNameEntry& x, zk_uint32 n) { return x.length < n; });
    for (; e != table.end() && e->length == length; ++e) {
        if (e->name != nullptr && std::memcmp(e->name, name, length) == 0) return e->runtimeClass;
    }
    return nullptr;
}

ZKRuntimeClass* ReferenceFind(const std::vector<ZKClassNameEntry>& table, const zk_wchar* name, zk_uint32 length) {
    if (name == nullptr) return nullptr;
    if (length == 0) length = static_cast<zk_uint32>(std::char_traits<zk_wchar>::length(name));
    auto e = std::lower_bound(table.begin(), table.end(), length,
                              [](const ZKClassNameEntry& x, zk_uint32 n) { return x.length < n; });
    for (; e != table.end() && e->length == length; ++e) {
        if (e->wideName == nullptr) continue;
        zk_uint32 i = 0;
        while (i < length && e->wideName[i] == name[i]) ++i;
        if (i == length) return e->runtimeClass;
    }
    return nullptr;
}

// ---- Random registrations ----

// Names from a small alphabet and short lengths, so equal names, prefixes and extensions of one
// another, and long runs of one length all come up.
std::string RandomName(std::mt19937& random) {
    std::string name(1 + random() % 6, 'a');
    for (char& c : name) c = "abAB_"[random() % 5];
    return name;
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

ZKRuntimeClass* FakeClass(int i) { return reinterpret_cast<ZKRuntimeClass*>(zk_uintptr(0x10000) + 16 * i); }

TEST(ZKClassNameIndex, AnswersAsTheTableSearchOnRandomRegistrations) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::deque<std::string> narrowTexts;  // stable storage: entries point into it
        std::deque<std::u16string> wideTexts;
        std::vector<ZKClassNameEntry> table;
        ZKRF::ZKClassNameIndex index(ZKKR::GetDefaultHeap());

        for (int i = 0; i < 300; ++i) {
            ZKClassNameEntry entry{FakeClass(i), nullptr, nullptr, 0};
            const unsigned kind = random() % 10;
            if (kind != 0) entry.name = narrowTexts.emplace_back(RandomName(random)).c_str();  // 0: unnamed
            entry.length = entry.name != nullptr ? static_cast<zk_uint32>(std::strlen(entry.name)) : 0;
            if (kind == 1) {
                // No wide name.
            } else if (kind == 2 && entry.length > 1) {
                // A wide name shorter than the narrow one; the search stops at its end.
                entry.wideName = wideTexts.emplace_back(Widen(std::string(entry.name, entry.length - 1))).c_str();
            } else if (kind == 3) {
                // A wide name of the same length with other text.
                std::string other(entry.length, 'b');
                entry.wideName = wideTexts.emplace_back(Widen(other)).c_str();
            } else if (entry.name != nullptr) {
                entry.wideName = wideTexts.emplace_back(Widen(entry.name)).c_str();
            } else if (kind == 0 && random() % 2 == 0) {
                entry.wideName = wideTexts.emplace_back(u"").c_str();  // found by the empty wide text
            }
            ReferenceInsert(table, entry);
            index.Add(entry);
        }

        std::vector<std::string> queries = {"", "aaaaaaa", "zzz"};
        for (int i = 0; i < 300; ++i) queries.push_back(RandomName(random));
        for (const std::string& q : queries) {
            SCOPED_TRACE(q);
            const std::u16string w = Widen(q);
            EXPECT_EQ(index.Find(q.c_str(), 0), ReferenceFind(table, q.c_str(), 0));
            EXPECT_EQ(index.Find(w.c_str(), 0), ReferenceFind(table, w.c_str(), 0));
            // A length takes only its first characters and only names of that length.
            for (zk_uint32 n = 1; n < q.size(); ++n) {
                EXPECT_EQ(index.Find(q.c_str(), n), ReferenceFind(table, q.c_str(), n));
                EXPECT_EQ(index.Find(w.c_str(), n), ReferenceFind(table, w.c_str(), n));
            }
        }
        EXPECT_EQ(index.Find(static_cast<const char*>(nullptr), 3), nullptr);
        EXPECT_EQ(index.Find(static_cast<const zk_wchar*>(nullptr), 0), nullptr);
    }
}

// ---- Keys ----

TEST(ZKRuntimeClassRegistry, KeysInsertedInPlaceMatchTheResortAfterEveryRegistration) {
    std::mt19937 random(7);
    std::vector<ZKTypeKeyEntry> reference;
    ZKUT::PODVector<ZKTypeKeyEntry> table(ZKKR::GetDefaultHeap());
    std::vector<std::vector<ZKTypeKeyEntry>> classes;
    const auto byKey = [](const ZKTypeKeyEntry& a, const ZKTypeKeyEntry& b) { return a.key < b.key; };
    for (int i = 0; i < 200; ++i) {
        // Mostly new classes with keys of either sign and in any order; now and then one registered
        // again, whose entries then come twice.
        if (classes.empty() || random() % 8 != 0) {
            std::vector<ZKTypeKeyEntry> four;
            for (int k = 0; k < 4; ++k) {
                const auto key = static_cast<ZKRF::ZKTypeKey>(static_cast<zk_int32>(random())) * 4 + k;
                four.push_back(ZKTypeKeyEntry{key, FakeClass(i)});
            }
            classes.push_back(four);
        } else {
            classes.push_back(classes[random() % classes.size()]);
        }
        const std::vector<ZKTypeKeyEntry>& four = classes.back();
        reference.insert(reference.end(), four.begin(), four.end());
        std::sort(reference.begin(), reference.end(), byKey);
        const ZKTypeKeyEntry added[4] = {four[0], four[1], four[2], four[3]};
        ZKRF::InsertTypeKeys(table, added);

        ASSERT_EQ(table.size(), reference.size());
        for (std::size_t e = 0; e < reference.size(); ++e) {
            ASSERT_EQ(table[e].key, reference[e].key) << "registration " << i << ", entry " << e;
            ASSERT_EQ(table[e].runtimeClass, reference[e].runtimeClass) << "registration " << i << ", entry " << e;
        }
    }
}

}  // namespace ZKRuntimeClassRegistryTest
