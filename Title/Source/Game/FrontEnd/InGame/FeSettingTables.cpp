/*
 * Holds the constant tables behind the settings pages and the small look-ups that read them. A row
 * carries a kind, which Behaviour turns into the record naming the texts, sound and handler for
 * that row; the sections group such rows into titled lists. For the key rows, the name id is also
 * the link to the key-binding table: KeyActionByName leads from it to an action, and
 * KeyNameIndexOfCode from a key code to a key's names. The look-ups answer entry 0 when nothing
 * matches, so entry 0 of those tables has to stay the neutral one. The data is built from constant
 * expressions and not written afterwards, so no set-up call is needed.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeSettingTables.h"

namespace FeSettingTablesData {

// Id 0 marks an absent text; the builders below turn a name of 0 into this value instead of a
// category 22 text with id 0.
constexpr FeTextId kNone{0, 0};
// W makes a text of category 22 and M one of category 7. The same number in the two categories is
// a different text, so a row has to use the right builder.
constexpr FeTextId W(zk_int32 id) { return FeTextId{22, id}; }
constexpr FeTextId M(zk_int32 id) { return FeTextId{7, id}; }

// Indexed by row kind, so the order is fixed: inserting a record shifts the meaning of every later
// kind used in the rows below. Kinds 1 to 7 share handler 1 and differ only in their on/off texts;
// from kind 8 on, the handler is the kind minus 6, so kind 17 runs handler 11 and kind 18 handler
// 12.
const FeSettingBehaviourDef kBehaviours[FeSettingTables::kBehaviourCount] = {
    {kNone, kNone, W(9900008), 0, 0},
    {M(2603010), M(2603000), W(9900008), 2, 1},
    {M(2603020), M(2603030), W(9900008), 2, 1},
    {M(2603050), M(2603040), W(9900008), 2, 1},
    {M(2603050), M(2603040), W(9900008), 2, 1},
    {M(2603060), M(2603070), W(9900008), 2, 1},
    {W(20200), W(20201), W(9900008), 2, 1},
    {W(20206), W(20205), W(9900008), 2, 1},
    {kNone, kNone, W(9900009), 4, 2},
    {kNone, kNone, W(9900008), 2, 3},
    {kNone, kNone, W(9900008), 2, 4},
    {kNone, kNone, W(9900012), 2, 5},
    {kNone, kNone, W(9900008), 2, 6},
    {kNone, kNone, W(9900008), 2, 7},
    {kNone, kNone, W(9900008), 2, 8},
    {kNone, kNone, W(9900008), 2, 9},
    {kNone, kNone, W(9900008), 2, 10},
    {kNone, kNone, FeTextId{0, 10001}, 2, 11},
    {kNone, kNone, FeTextId{0, 10001}, 2, 12},
};

// Rows of category 22 whose help is the name plus 100.
constexpr FeSettingItemDef K(zk_int32 kind, zk_int32 name) { return {kind, W(name), W(name + 100)}; }
// Takes the help id explicitly, for rows that do not follow the plus 100 rule of K: name 10345 has
// help 10443, where K would give 10445.
constexpr FeSettingItemDef G(zk_int32 kind, zk_int32 name, zk_int32 help) { return {kind, W(name), W(help)}; }
// The same for category 7. Most helps here are the name plus 7900, but 2601140 has 2609045 instead
// of 2609040, so the id is written out.
constexpr FeSettingItemDef I(zk_int32 kind, zk_int32 name, zk_int32 help) { return {kind, M(name), M(help)}; }

// These rows reuse names of the lists below under kind 17 instead of 18. Name 10321, for example,
// is in both this list and kKeyItemRows, and leads to the same action record through
// KeyActionByName.
const FeSettingItemDef kKeyMouseRows[] = {
    G(8, 10345, 10443), K(17, 10321), K(17, 10323), K(17, 10322), K(17, 10324), K(17, 10325),
    K(17, 10326),       K(17, 10327), K(17, 10317), K(17, 10318), K(17, 10319), K(17, 10320),
    K(17, 10308),       K(17, 10316), K(17, 10330), K(17, 10331), K(17, 10309),
};
const FeSettingItemDef kKeyMoveRows[] = {
    G(18, 10342, 10444), K(18, 10304), K(18, 10305), K(18, 10306), K(18, 10307),
    K(18, 10308),        K(18, 10309), K(18, 10310), K(18, 10311),
};
const FeSettingItemDef kKeyCameraRows[] = {K(18, 10312), K(18, 10313), K(18, 10314), K(18, 10315), K(18, 10316)};
const FeSettingItemDef kKeyActionRows[] = {K(18, 10317), K(18, 10318), K(18, 10320), K(18, 10319)};
// 10328 is left out of the sequence: its record in kKeyActions carries action 46, so there is
// nothing to bind.
const FeSettingItemDef kKeyItemRows[] = {K(18, 10321), K(18, 10322), K(18, 10323), K(18, 10324),
                                         K(18, 10325), K(18, 10326), K(18, 10327), K(18, 10329)};
const FeSettingItemDef kKeyMenuRows[] = {K(18, 10330), K(18, 10331), K(18, 10332), K(18, 10333),
                                         K(18, 10335), K(18, 10334), K(18, 10336), K(18, 10337),
                                         K(18, 10338), K(18, 10339), K(18, 10340), K(18, 10341)};
const FeSettingItemDef kDisplayRows[] = {G(6, 20102, 20300), G(11, 20103, 20301), G(2, 20115, 20313)};
const FeSettingItemDef kDetailRows[] = {
    G(12, 20104, 20302), G(7, 20105, 20303), G(13, 20106, 20304), G(16, 20107, 20305), G(2, 20108, 20306),
    G(2, 20109, 20307),  G(2, 20110, 20308), G(14, 20111, 20309), G(2, 20112, 20310),  G(2, 20113, 20311),
    G(16, 20114, 20312), G(15, 20117, 20319), G(16, 20118, 20320),
};

// Deduces the length from the array's type, so a count follows its table when rows are added. A
// pointer does not match the parameter and fails to compile.
template <class T, zk_int32 N>
constexpr zk_int32 CountOf(const T (&)[N]) {
    return N;
}

// The order is tied to the header's constants: indices 0 to 5 are the kKeyboardSectionCount key
// lists, 6 the display list and 7 the detail list. The last section has a title but a null item
// pointer, so readers must go by count before touching items.
const FeSettingSectionDef kSections[FeSettingTables::kSectionCount] = {
    {kNone, kKeyMouseRows, CountOf(kKeyMouseRows)},
    {FeTextId{12, 2500}, kKeyMoveRows, CountOf(kKeyMoveRows)},
    {FeTextId{12, 2000}, kKeyCameraRows, CountOf(kKeyCameraRows)},
    {FeTextId{12, 2100}, kKeyActionRows, CountOf(kKeyActionRows)},
    {FeTextId{12, 2200}, kKeyItemRows, CountOf(kKeyItemRows)},
    {FeTextId{12, 2300}, kKeyMenuRows, CountOf(kKeyMenuRows)},
    {FeTextId{12, 2400}, kDisplayRows, CountOf(kDisplayRows)},
    {FeTextId{12, 2800}, kDetailRows, CountOf(kDetailRows)},
    {FeTextId{12, 2900}, nullptr, 0},
};

const FeSettingItemDef kGameRows[] = {
    I(1, 2601100, 2609000), I(1, 2601110, 2609010), I(2, 2601120, 2609020), I(8, 2601130, 2609030),
    I(8, 2601140, 2609045), I(2, 2601150, 2609050), I(2, 2601160, 2609060), I(2, 2601170, 2609070),
    I(2, 2601180, 2609080), I(5, 2601190, 2609090), I(4, 2601203, 2609103), I(3, 2601210, 2609110),
    I(8, 2601220, 2609120), I(8, 2601230, 2609130), I(8, 2601240, 2609140),
};
const FeSettingItemDef kScreenRows[] = {
    I(10, 2601300, 2609200), I(2, 2601310, 2609210), I(9, 2601320, 2609220), I(8, 2601330, 2609230)};

// A name of 0 gives the empty text, and an omitted third argument means that no other action may
// share the key.
constexpr FeKeyConfigActionDef A(zk_int32 name, zk_int32 action, zk_int32 paired = FeSettingTables::kNoAction) {
    return {name != 0 ? W(name) : kNone, action, paired};
}

// Pairs are entered from both sides and must stay symmetric: 10308 has action 13 paired with 17,
// and 10337 has action 17 paired with 13. Order matters for repeated actions: 41 stands in five
// records, and a search by action finds the one named 10300.
const FeKeyConfigActionDef kKeyActions[FeSettingTables::kKeyActionCount] = {
    A(0, 46),          A(10300, 41),      A(10301, 41),      A(10302, 41),      A(10303, 41),
    A(10342, 41),      A(10304, 26),      A(10305, 27),      A(10306, 28),      A(10307, 29),
    A(10308, 13, 17),  A(10309, 10),      A(10310, 31),      A(10311, 30),      A(10312, 22),
    A(10313, 23),      A(10314, 24),      A(10315, 25),      A(10316, 11),      A(10317, 0, 33),
    A(10318, 1, 34),   A(10320, 2, 35),   A(10319, 3, 36),   A(10321, 7, 38),   A(10322, 9),
    A(10323, 6, 37),   A(10324, 8),       A(10325, 14, 39),  A(10326, 12, 16),  A(10327, 15, 40),
    A(10328, 46),      A(10329, 32),      A(10330, 4),       A(10331, 5),       A(10332, 33, 0),
    A(10333, 34, 1),   A(10335, 35, 2),   A(10334, 36, 3),   A(10336, 16, 12),  A(10337, 17, 13),
    A(10338, 37, 6),   A(10339, 38, 7),   A(10340, 39, 14),  A(10341, 40, 15),  A(10213, 42),
    A(10216, 43),      A(10219, 44),
};

// The arguments start with the code, although the record stores it last; a second or third name of
// 0 becomes the empty text.
constexpr FeKeyNameDef N(zk_int32 code, zk_int32 name, zk_int32 second = 0, zk_int32 third = 0) {
    return {name != 0 ? W(name) : kNone, second != 0 ? W(second) : kNone, third != 0 ? W(third) : kNone, code};
}

// The extra names express keys that trade places between layouts. Codes 83 and 69 are named 10245
// and 10261, and their third names are exactly the other way round. Code 255 stands in entry 0 and
// in several named entries, so those cannot be told apart by code.
const FeKeyNameDef kKeyNames[FeSettingTables::kKeyNameCount] = {
    N(255, 0),     N(0, 10200),   N(1, 10201),   N(11, 10202),  N(12, 10203),  N(6, 10204),
    N(7, 10205),   N(2, 10206),   N(255, 10207), N(255, 10208), N(13, 10285),  N(83, 10245, 0, 10261),
    N(101, 10246), N(99, 10247),  N(85, 10248),  N(71, 10249),  N(86, 10250),  N(87, 10251),
    N(88, 10252),  N(76, 10253),  N(89, 10254),  N(90, 10255),  N(91, 10256),  N(103, 10257, 0, 10272),
    N(102, 10258), N(77, 10259),  N(78, 10260),  N(69, 10261, 0, 10245),       N(72, 10262),
    N(84, 10263),  N(73, 10264),  N(75, 10265),  N(100, 10266), N(70, 10267, 0, 10270),
    N(98, 10268),  N(74, 10269, 10270, 0),       N(97, 10270, 10269, 10267),   N(64, 10235, 0, 10273),
    N(55, 10236, 0, 10274),       N(56, 10237, 0, 10275),       N(57, 10238, 0, 10276),
    N(58, 10239, 0, 10277),       N(59, 10240, 0, 10278),       N(60, 10241, 0, 10279),
    N(61, 10242, 0, 10280),       N(62, 10243, 0, 10281),       N(63, 10244, 0, 10282),
    N(67, 10210),  N(68, 10211),  N(81, 10212),  N(255, 10213), N(95, 10214),  N(107, 10215),
    N(255, 10216), N(82, 10217),  N(160, 10218), N(255, 10219, 10283, 10283),  N(109, 10220, 10219, 10219),
    N(171, 10221, 10284, 10284),  N(255, 10222, 0, 10222),      N(54, 10223, 0, 10223),
    N(110, 10224), N(175, 10225, 0, 10225),      N(180, 10226, 0, 10226),      N(178, 10227, 0, 10227),
    N(173, 10228, 0, 10228),      N(176, 10229), N(174, 10230), N(177, 10231), N(179, 10232),
    N(181, 10233, 0, 10233),      N(182, 10234, 0, 10234),      N(135, 10286), N(132, 10287),
    N(133, 10288), N(134, 10289), N(128, 10290), N(129, 10291), N(130, 10292), N(124, 10293),
    N(125, 10294), N(126, 10295), N(159, 10296), N(169, 10600), N(108, 10601), N(127, 10602),
    N(131, 10603), N(136, 10604),
};

// Index and value are not the same: there is no value 4, and value 5 sits at index 4. Match on the
// value field.
const FeQualityTextDef kQualityTexts[FeSettingTables::kQualityTextCount] = {
    {0, W(20207)}, {1, W(20204)}, {2, W(20205)}, {3, W(20206)}, {5, W(20203)}};

}  // namespace FeSettingTablesData

namespace FeSettingTables {

const FeSettingBehaviourDef& Behaviour(zk_int32 kind) {
    // The range test comes before the indexing, so kind -1 or 19 reads record 0, which has no
    // texts, sound 0 and handler 0.
    return FeSettingTablesData::kBehaviours[kind >= 0 && kind < kBehaviourCount ? kind : 0];
}
const FeSettingBehaviourDef* Behaviours() { return FeSettingTablesData::kBehaviours; }
const FeSettingSectionDef* Sections() { return FeSettingTablesData::kSections; }
const FeSettingItemDef* GameRows() { return FeSettingTablesData::kGameRows; }
zk_int32 GameRowCount() { return FeSettingTablesData::CountOf(FeSettingTablesData::kGameRows); }
const FeSettingItemDef* ScreenRows() { return FeSettingTablesData::kScreenRows; }
zk_int32 ScreenRowCount() { return FeSettingTablesData::CountOf(FeSettingTablesData::kScreenRows); }
const FeKeyConfigActionDef* KeyActions() { return FeSettingTablesData::kKeyActions; }

const FeKeyConfigActionDef& KeyActionByName(zk_int32 nameId) {
    // Compares the id alone, not the category; that is enough because every named record is of
    // category 22. Name 0 matches record 0 directly.
    for (const FeKeyConfigActionDef& def : FeSettingTablesData::kKeyActions)
        if (def.name.id == nameId) return def;
    return FeSettingTablesData::kKeyActions[0];
}

const FeKeyConfigActionDef& KeyActionByAction(zk_int32 action) {
    // The first match wins. Action 46 is also carried by the record named 10328, but record 0
    // comes first and is the one answered.
    for (const FeKeyConfigActionDef& def : FeSettingTablesData::kKeyActions)
        if (def.action == action) return def;
    return FeSettingTablesData::kKeyActions[0];
}

const FeKeyNameDef* KeyNames() { return FeSettingTablesData::kKeyNames; }

zk_int32 KeyNameIndexOfCode(zk_int32 code) {
    // Searching for 255 stops at entry 0, the same answer as for an unknown code. Code 0 is a real
    // key at index 1, so a result of 0 does not stand for it.
    for (zk_int32 i = 0; i < kKeyNameCount; ++i)
        if (FeSettingTablesData::kKeyNames[i].code == code) return i;
    return 0;
}

const FeQualityTextDef* QualityTexts() { return FeSettingTablesData::kQualityTexts; }

}  // namespace FeSettingTables
