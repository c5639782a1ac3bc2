/*
 * Turns indices, ids and names into the resource paths and part names the game loads by, each
 * written into a string the caller owns. The public functions are thin: they pick a prefix, a
 * suffix or a name table and leave the formatting to a few shared helpers for parameter tables,
 * map files and fixed paths. Nothing is opened or looked up here, so an answer of true says that a
 * path was built, not that the file exists. On a bad argument some functions leave the string as
 * it was and others write a default path, and both kinds answer false. The language-dependent
 * paths also rely on the current language folder, and the map paths on the map name formatter.
 */
#include "Title/Source/Game/World/Data/GameDataPath.h"

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace GameDataPathDetail {

// The position in the table is the index that CameraParam takes, so moving an entry changes which
// file a caller gets. The first entry is also the fallback for an index out of range.
const zk_wchar* const kCameraParams[] = {
    u"CameraNormalParam",   u"CameraSubjectiveParam", u"CameraActionParam",
    u"CameraExFollowParam", u"CameraFreeParam",       u"CameraMenuParam",
    u"CameraGrapplerParam", u"CameraEventParam",      u"CameraExFollowImpactParam"};

// Indexed by LogicParam, with the first entry as its fallback.
const zk_wchar* const kLogicParams[] = {u"LogicOrvaneSharedParam", u"LogicComParam"};

// Narrow, as the face generation manager also names them in its log lines.
const char* const kFaceEditParams[] = {"FaceEditParam",           "FaceEditParamRacePreset",
                                       "FaceEditParamHairColor",  "FaceEditParamEyeBrowColor",
                                       "FaceEditParamEyeColor",   "FaceEditParamWhiskerColor",
                                       "FaceEditParamTatooColor", "FaceEditParamMontageCamera"};

// The character manager loads these by index: the order is part of the contract.
const zk_wchar* const kCharacterParams[GameDataPath::kCharacterParamCount] = {
    u"ChrParam",
    u"ChrCommonParam",
    u"ChrMoveParam",
    u"ChrEquipWeaponParam",
    u"EnemyParam",
    u"EnemyCommonParam",
    u"EnemyMoveParam",
    u"EnemyEquipWeaponParam",
    u"PlayerCommonParam",
    u"EnemyBehaviorParam",
    u"EnemyBehaviorSecondParam",
    u"EnemyBehaviorThirdParam",
    u"EnemyComboBehaviorParam",
    u"EnemyColorParam",
    u"EnemyCullingParam",
    u"ChrEquipLoadParam",
    u"FallingParam",
    u"WeaponParam",
    u"WeaponActionCategoryParam",
    u"WeaponAttackMotionParam",
    u"WeaponTypeParam",
    u"WeaponStaminaCostParam",
    u"WeaponReinforceParam",
    u"WeaponStatsAffectParam",
    u"DualWieldingPermissionParam",
    u"ArmorParam",
    u"ArmorReinforceParam",
    u"ArmorHandsUpFParam",
    u"EquipInterfereParam",
    u"EquipCullingTargetParam",
    u"CustomAttrSpecParam",
    u"CustomAttrCostParam",
    u"ReinforceCostParam",
    u"ArrowParam",
    u"RingParam",
    u"SpellParam",
    u"SpellSoulConsumeParam",
    u"FootEffectSfxParam",
    u"PlayerChrGrowthParam",
    u"PlayerLevelUpSoulsParam",
    u"RelatePhysicalStatToLevelStatParam",
    u"PhysicalStatsPerLevelStatValuesParam",
    u"MenuStatsParam",
    u"HollowLevelStatsParam",
    u"PlayerLackOfStatsParam",
    u"NPCGenerateParam",
    u"ChrEditParamBodyScale",
    u"MaterialParam",
    u"GroundMaterialParam",
    u"LockOnParam",
    u"LockTargetParam",
    u"LockOnCameraOffsetParam",
    u"GuardLevelMotionParam",
    u"BossParam",
    u"BossPartsParam",
    u"BossPartsModelParam",
    u"BossEnemyGenerateParam",
    u"GrabParam",
    u"DeadTypeParam",
    u"TorchCtrlParam",
    u"TorchOffCtrlParam",
    u"ChrWetParam",
    u"HitBackMatrixParam",
    u"HitBackParam",
    u"ChrFullBodySfxParam",
    u"EnemyAttackMoveParam",
    u"PlayerStatusParam",
    u"PlayerStatusItemParam",
    u"NpcPlayerStatusParam",
    u"NpcPlayerSkinParam",
    u"CriminalAndDeceasedParam",
    u"ChrPointWindParam",
    u"PlayerLight",
    u"VowParam",
    u"ChrNetworkPhantomParam",
    u"ChrNetworkPhantomSoulRateParam",
    u"ChrModelParam",
    u"EnemyShotSfxParam",
    u"ChrRoundDamageParam",
    u"ChrRoundDropSoulParam",
    u"ChrMultiplayParam",
    u"FootEffectWaterSfxParam"};

// Indexed by BulletParam. This table has no fallback entry: an index outside 0 to 3 gives no path.
const zk_wchar* const kBulletParams[] = {u"BulletParam", u"EnemyBulletParam", u"SystemBulletParam",
                                         u"BulletAttachParam"};

// The size is fixed by the constant in the header, so the two must change together: too many names
// do not compile, while too few would leave null entries at the end that still count as in range.
const zk_wchar* const kDamageParams[GameDataPath::kDamageParamCount] = {u"PlayerDamageParam",
                                                                        u"EnemyDamageParam",
                                                                        u"SystemDamageParam",
                                                                        u"DamageCtrlParam",
                                                                        u"DamageAdjustParam",
                                                                        u"DamageMovementPowerParam",
                                                                        u"DamageAttackTypeRateParam",
                                                                        u"DamageStyleRateParam",
                                                                        u"DamageObjAttackAttrParam",
                                                                        u"DamageEffectMaterialParam",
                                                                        u"DamageEffectSfxParam",
                                                                        u"DamageEffectSeParam",
                                                                        u"DamageMotionWeightParam",
                                                                        u"DeadDamageMotionWeightParam",
                                                                        u"DamageDeadMotionWeightParam",
                                                                        u"DamageMotionLadderWeightParam",
                                                                        u"DamageMotionRopeWeightParam",
                                                                        u"DamageWindCateParam",
                                                                        u"DamageOverWriteParam",
                                                                        u"DamageSfxTraceDummyPolyColorParam",
                                                                        u"PoiseDamageParam",
                                                                        u"DamageWeaponTypeParam",
                                                                        u"DamageWeaponTypeDurabilityParam"};


// Indexed by the part argument of ArmorPartName; the order decides which prefix a part number
// gets.
const zk_wchar* const kArmorParts[] = {u"FC", u"HD", u"BD", u"AM", u"LG", u"AS"};
// Indexed by the sex argument of the armor and face part names: 0 gives M, 1 gives F.
const zk_wchar* const kSexes[] = {u"M", u"F"};

// Takes the array by reference, so the count comes from its type and a plain pointer does not
// compile. The signed result lets callers compare it with a signed index without turning a
// negative one into a large number.
template <typename Char, zk_size_t N>
constexpr zk_int32 CountOf(const Char* const (&)[N]) {
    return static_cast<zk_int32>(N);
}

// "param:/<name>.param" of the table's entry; out of range the first entry's path, answering false.
template <zk_size_t N>
bool TableParamOrFirst(const zk_wchar* const (&names)[N], zk_int32 index, ZKTX::ZKWString& out) {
    // For the camera table, index 2 gives "param:/CameraActionParam.param" and true; index -1 or 9
    // gives "param:/CameraNormalParam.param" and false. The string is usable in both cases, so a
    // caller that must know whether its index was valid has to look at the answer.
    const bool inRange = index >= 0 && index < CountOf(names);
    out.format(u"param:/%s.param", names[inRange ? index : 0]);
    return inRange;
}

// The same, but out of range the string stays as it was.
template <zk_size_t N>
bool TableParamOrNothing(const zk_wchar* const (&names)[N], zk_int32 index, ZKTX::ZKWString& out) {
    // The test comes before any write, so a caller may keep a previous path in the string and rely
    // on it after a false answer.
    if (index < 0 || index >= CountOf(names)) return false;
    out.format(u"param:/%s.param", names[index]);
    return true;
}

// A map-file path: prefix, the (short) map name, suffix.
bool MapFile(const zk_wchar* prefix, zk_int32 mapId, bool shortName, const zk_wchar* suffix,
             ZKTX::ZKWString& out) {
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(mapId, name);
    // The short form skips the first character of the map name, because the prefix already ends in
    // the letter that replaces it: "map:/model/map/t" followed by the rest of the name. Prefixes
    // used with the full name end in a slash instead.
    out.format(u"%s%s%s", prefix, shortName ? name + 1 : name, suffix);
    // The map id is not checked here, so the answer says nothing about whether such a map exists.
    return true;
}

// "<prefix><map>/<map><suffix>": the layout and navigation files sit in the map's own folder.
bool MapFolderFile(const zk_wchar* prefix, zk_int32 mapId, const zk_wchar* suffix, ZKTX::ZKWString& out) {
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(mapId, name);
    // The name goes in twice, as the folder and as the file: for a name X and the suffix ".msb"
    // the result ends in "X/X.msb".
    out.format(u"%s%s/%s%s", prefix, name, name, suffix);
    return true;
}

// Both kinds of slash count, so paths written in either style are split in the same way.
inline bool IsSeparator(zk_wchar c) {
    return c == u'/' || c == u'\\';
}
inline bool IsDigit(zk_wchar c) {
    return c >= u'0' && c <= u'9';
}

// Null counts as empty text, which lets BaseNameSpan take a null path without a test of its own
// before the loops.
zk_size_t Length(const zk_wchar* text) {
    zk_size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    return length;
}

// The file name of a path without directory and extension: the text after the last separator
// (trailing separators ignored), up to its last point.
void BaseNameSpan(const zk_wchar* path, const zk_wchar*& start, zk_size_t& length) {
    // The span is narrowed from the right: first trailing separators, then back to the previous
    // separator, then the extension. "tex/m1.low.tpf" has 14 characters; begin becomes 4, the last
    // point is at 10, and the span is "m1.low" with length 6.
    zk_size_t end = Length(path);
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    zk_size_t begin = end;
    while (begin > 0 && !IsSeparator(path[begin - 1])) --begin;
    // Searching backwards finds the last point, so only one extension is removed. The search stops
    // at begin, so a point in a directory name is not taken for an extension. A name such as
    // ".tpf" leaves an empty span.
    for (zk_size_t i = end; i > begin; --i)
        if (path[i - 1] == u'.') {
            end = i - 1;
            break;
        }
    // The span points into the caller's path and is not terminated at its end: the extension may
    // follow directly. Callers must use the length and must not keep the span longer than the
    // path. A null path gives an empty text, so start is not null.
    start = path != nullptr ? path + begin : u"";
    length = end - begin;
}

// The pattern's first character and its underscores match exactly, '#' any decimal digit, and
// the other letters in either case.
bool MatchesShape(const zk_wchar* name, zk_size_t length, const char* shape) {
    // Walks shape and name side by side, one character of each per step; the index is kept after
    // the loop for the length test at the end.
    zk_size_t i = 0;
    for (; shape[i] != 0; ++i) {
        // The name ends at length and not at a zero character, so this test keeps the comparison
        // from running on into the extension.
        if (i >= length) return false;
        const zk_wchar c = name[i];
        const char want = shape[i];
        if (want == '#') {
            if (!IsDigit(c)) return false;
        } else if (i == 0 || want == '_') {
            // With the shape "m####_gi_##", "m1234_GI_01" matches but "M1234_gi_01" does not,
            // because the first letter is compared exactly.
            if (c != static_cast<zk_wchar>(want)) return false;
        } else if (c != static_cast<zk_wchar>(want) && c != static_cast<zk_wchar>(want - 'a' + 'A')) {
            // The upper-case form is computed from the shape's letter, so letters in a shape have
            // to be written in lower case.
            return false;
        }
    }
    // The name must end with the shape. "m1234_gi_01_atlas001" therefore fails "m####_gi_##" and
    // needs the longer shape.
    return i == length;
}

// Asked again for each path and not kept here, so a path built earlier does not follow a later
// change of the language folder.
const zk_wchar* Folder() {
    return GetLanguageFolder();
}

// Answers true so that fixed paths can be returned in the same form as the paths that can fail.
bool Fixed(const zk_wchar* path, ZKTX::ZKWString& out) {
    out.assign(path);
    return true;
}

}  // namespace GameDataPathDetail

namespace GameDataPath {

// This and the other fixed paths below replace the whole string and have no failing case.
bool FeTimeSetting(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/FeTimeSetting.param", out);
}
bool FeHpStSetting(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/FeHpStSetting.param", out);
}
bool FeControllerSetting(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/FeControllerSetting.param", out);
}
bool FeColorPalette(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/FeColorPalette.param", out);
}
bool FeScrollSpeedParam(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/FeScrollSpeedParam.param", out);
}
bool PluralSelectMenuParam(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/PluralSelectMenuParam.param", out);
}
bool LoadingDisplayItemParam(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/LoadingDisplayItemParam.param", out);
}
bool LevelUpStatusCalcParam(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/LevelUpStatusCalcParam.param", out);
}
bool ItemUseCheckDialogParam(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/ItemUseCheckDialogParam.param", out);
}
bool FeWeaponThreshold(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/FeWeaponThreshold.param", out);
}
bool FeColorSetParam(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/FeColorSetParam.param", out);
}
bool MovieTextParam(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"param:/MovieTextParam.param", out);
}
bool FaceGenResidentBinder(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"parts:/model/parts/Face/FaceGenResident_FG.bnd", out);
}
bool FacePresetBinder(ZKTX::ZKWString& out) {
    return GameDataPathDetail::Fixed(u"parts:/model/parts/FacePreset.bnd", out);
}
// Answers the text held by out instead of a success flag, so the pointer is good only while out
// lives and is not changed.
const zk_wchar* CommonClothBinder(ZKTX::ZKWString& out) {
    out.assign(u"parts:/model/parts/common_cloth.commonbnd.dcx");
    return out.c_str();
}

void MapName(zk_int32 mapId, ZKTX::ZKWString& out) {
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(mapId, name);
    out.assign(name);
}

// The map name without its first character, the same form MapFile puts after a one-letter prefix.
void ShortMapName(zk_int32 mapId, ZKTX::ZKWString& out) {
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(mapId, name);
    out.assign(name + 1);
}

// The flag changes both the root and the folder, "maphq:/model_hq" against "map:/model". It exists
// for the header only: MapTextureData takes no such flag and names the file under "map:".
bool MapTextureHeader(zk_int32 mapId, bool highQuality, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(highQuality ? u"maphq:/model_hq/map/t" : u"map:/model/map/t", mapId,
                                       true, u".tpfbhd", out);
}
bool MapTextureData(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/t", mapId, true, u".tpfbdt", out);
}
// Differs from the full texture data only by "_low" before the extension.
bool MapTextureLowData(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/t", mapId, true, u"_low.tpfbdt", out);
}
bool MapLayout(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFolderFile(u"map:/map/", mapId, u".msb", out);
}
// The model files carry the full map name, so their prefix ends in a slash and the short form is
// off.
bool MapModelHeader(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/", mapId, false, u".mapbhd", out);
}
bool MapModelData(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/", mapId, false, u".mapbdt", out);
}
// Chooses the root in the same way as MapTextureHeader, with the letter g in place of t; MapGiData
// likewise has no high-quality form.
bool MapGiHeader(zk_int32 mapId, bool highQuality, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(highQuality ? u"maphq:/model_hq/map/g" : u"map:/model/map/g", mapId,
                                       true, u".gibhd", out);
}
bool MapGiData(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/g", mapId, true, u".gibdt", out);
}
// The letter before the short name is all that separates this from MapHitHeader: l here, h there,
// with the same folder and extension.
bool MapLowHitHeader(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/l", mapId, true, u".hkxbhd", out);
}
bool MapHitHeader(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/h", mapId, true, u".hkxbhd", out);
}
bool MapHitData(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFile(u"map:/model/map/h", mapId, true, u".hkxbdt", out);
}
bool MapNaviGraph(zk_int32 mapId, ZKTX::ZKWString& out) {
    return GameDataPathDetail::MapFolderFile(u"map:/map/", mapId, u".ngp", out);
}

const zk_wchar* MapTextureBinder(zk_int32 mapId, const zk_wchar* textureName, ZKTX::ZKWString& out) {
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(mapId, name);
    // A null texture name is formatted as empty text, which gives "tpfbnd:/<map>/.dcx" and keeps a
    // null pointer away from the %s.
    out.format(u"tpfbnd:/%s/%s.dcx", name, textureName != nullptr ? textureName : u"");
    return out.c_str();
}

const zk_wchar* MapLightTextureBinder(zk_int32 mapId, const zk_wchar* textureName, ZKTX::ZKWString& out) {
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(mapId, name);
    const zk_wchar* texture = textureName != nullptr ? textureName : u"";
    // The name decides the root: "m1234_gi_01" goes to "gibnd:/<map>/m1234_gi_01.dcx", while
    // "wall" goes to "lotpfbnd:/<map>/low_wall.dcx". The text is inserted as passed; the base name
    // is taken only for the test.
    if (IsGiTextureName(texture))
        out.format(u"gibnd:/%s/%s.dcx", name, texture);
    else
        out.format(u"lotpfbnd:/%s/low_%s.dcx", name, texture);
    return out.c_str();
}

const zk_wchar* MapLightTexture(zk_int32 mapId, const zk_wchar* texturePath, ZKTX::ZKWString& out) {
    if (!IsGiTextureName(texturePath)) out.assign(u"lotpf:/");
    zk_wchar name[MapWorldHooks::kMapNameCapacity];
    MapWorldHooks::FormatMapName(mapId, name);
    out.append(name);
    out.push_back(u'/');
    const zk_wchar* start = nullptr;
    zk_size_t length = 0;
    GameDataPathDetail::BaseNameSpan(texturePath, start, length);
    // The append is by length because the span is not terminated: "x/wall.tpf" adds just "wall". A
    // null path adds nothing after the slash.
    out.append(start, length);
    return out.c_str();
}

// Judges only the base name, so directory and extension do not matter: "tex/m1234_gi_05.tpf"
// answers true. A null or empty path has length 0, matches no shape and answers false.
bool IsGiTextureName(const zk_wchar* path) {
    const zk_wchar* name = nullptr;
    zk_size_t length = 0;
    GameDataPathDetail::BaseNameSpan(path, name, length);
    // Each shape has to match the whole name, which is why the atlas forms are listed beside the
    // plain ones.
    for (const char* shape :
         {"m####_gi_##", "m####_gi_##_atlas###", "o##_####_gi_##", "o##_####_gi_##_atlas###"})
        if (GameDataPathDetail::MatchesShape(name, length, shape)) return true;
    return false;
}

// Writes a path even when it answers false: the first camera table stands in for an index out of
// range.
bool CameraParam(zk_int32 index, ZKTX::ZKWString& out) {
    return GameDataPathDetail::TableParamOrFirst(GameDataPathDetail::kCameraParams, index, out);
}
bool LogicParam(zk_int32 index, ZKTX::ZKWString& out) {
    return GameDataPathDetail::TableParamOrFirst(GameDataPathDetail::kLogicParams, index, out);
}
// Answers an entry of the static table, so the pointer stays valid and is not null; an index out
// of range gives "FaceEditParam".
const char* FaceEditParamName(zk_int32 index) {
    const bool inRange = index >= 0 && index < GameDataPathDetail::CountOf(GameDataPathDetail::kFaceEditParams);
    return GameDataPathDetail::kFaceEditParams[inRange ? index : 0];
}
bool FaceEditParam(zk_int32 index, ZKTX::ZKWString& out) {
    // The names are ASCII: each character widens as it stands.
    const char* name = FaceEditParamName(index);
    // Zero-filled, and the loop writes at most 31 characters, so the text stays terminated. The
    // longest name in the table has 26; a name over 31 would be cut short without notice.
    zk_wchar wide[32] = {};
    for (zk_size_t i = 0; name[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i)
        wide[i] = static_cast<zk_wchar>(name[i]);
    out.format(u"param:/%s.param", wide);
    // The range is tested again because FaceEditParamName has already replaced a bad index with
    // the first entry; the path is written either way.
    return index >= 0 && index < GameDataPathDetail::CountOf(GameDataPathDetail::kFaceEditParams);
}
// An index out of range yields the path of ChrParam together with false, so a caller that ignores
// the answer loads that table in place of the one it wanted.
bool CharacterParam(zk_int32 index, ZKTX::ZKWString& out) {
    return GameDataPathDetail::TableParamOrFirst(GameDataPathDetail::kCharacterParams, index, out);
}
// Unlike CharacterParam, a bad index leaves the string alone; DamageParam does the same.
bool BulletParam(zk_int32 index, ZKTX::ZKWString& out) {
    return GameDataPathDetail::TableParamOrNothing(GameDataPathDetail::kBulletParams, index, out);
}
bool DamageParam(zk_int32 index, ZKTX::ZKWString& out) {
    return GameDataPathDetail::TableParamOrNothing(GameDataPathDetail::kDamageParams, index, out);
}

bool CameraBinder(zk_int32 characterId, ZKTX::ZKWString& out) {
    // The width is a minimum: 120 gives "c0120", and 12345 keeps all five digits as "c12345".
    out.format(u"chr:/model/chr/c%04d.cambnd", characterId);
    return true;
}

bool AiScript(zk_int32 scriptId, ZKTX::ZKWString& out) {
    // A negative id still gets a path, that of script 9999, but the answer is false, so the caller
    // can tell the default from a script it asked for.
    if (scriptId < 0) {
        out.assign(u"orvane:/orvane/ai009999.ovd");
        return false;
    }
    // Pads to six digits: 1234 gives "ai001234.ovd".
    out.format(u"orvane:/orvane/ai%06d.ovd", scriptId);
    return true;
}

bool FaceBinder(const zk_wchar* name, bool highQuality, ZKTX::ZKWString& out) {
    // A null name leaves the string untouched, so an older path may still be in it after a false
    // answer.
    if (name == nullptr) return false;
    out.format(highQuality ? u"partshq:/model_hq/parts/Face/%s.bnd" : u"parts:/model/parts/Face/%s.bnd",
               name);
    return true;
}

bool WeaponPartName(zk_int32 slotKind, zk_int32 modelId, zk_int32 side, ZKTX::ZKWString& out) {
    // Slot kind 3 takes the SD prefix and every other kind WP; sides 1 and 2 both add "_L". Kind
    // 3, model 45, side 1 gives "SD_0045_M_L", and kind 0, model 1200, side 0 gives "WP_1200_M".
    out.format(u"%s_%04d_M%s", slotKind == 3 ? u"SD" : u"WP", modelId, side == 1 || side == 2 ? u"_L" : u"");
    return true;
}

// Uses the same prefix rule as WeaponPartName but ends in "_A" and takes no side: kind 0, model 45
// gives "WP_0045_M_A".
bool WeaponPartNameA(zk_int32 slotKind, zk_int32 modelId, ZKTX::ZKWString& out) {
    out.format(u"%s_%04d_M_A", slotKind == 3 ? u"SD" : u"WP", modelId);
    return true;
}

// Both table indices are tested before anything is written, so a false answer leaves the string as
// it was. Part 2, model 1010, sex 1, side 2 gives "BD_1010_F_L".
bool ArmorPartName(zk_int32 part, zk_int32 modelId, zk_int32 sex, zk_int32 side, ZKTX::ZKWString& out) {
    if (part < 0 || part >= GameDataPathDetail::CountOf(GameDataPathDetail::kArmorParts)) return false;
    if (sex < 0 || sex >= GameDataPathDetail::CountOf(GameDataPathDetail::kSexes)) return false;
    out.format(u"%s_%04d_%s%s", GameDataPathDetail::kArmorParts[part], modelId,
               GameDataPathDetail::kSexes[sex], side == 1 || side == 2 ? u"_L" : u"");
    return true;
}

// Only the sex is tested, as it indexes a table; the model id is formatted as it comes.
bool FacePartName(zk_int32 modelId, zk_int32 sex, ZKTX::ZKWString& out) {
    if (sex < 0 || sex >= GameDataPathDetail::CountOf(GameDataPathDetail::kSexes)) return false;
    out.format(u"FC_%4d_%s", modelId, GameDataPathDetail::kSexes[sex]);
    return true;
}

bool AsPartName(zk_int32 modelId, zk_int32 variant, ZKTX::ZKWString& out) {
    // Every variant shares one part name.
    (void)variant;
    out.format(u"AS_%04d_M", modelId);
    return true;
}

// Adds no extension, unlike the table functions above, so the name has to bring its own ".param".
bool Param(const zk_wchar* name, ZKTX::ZKWString& out) {
    if (name == nullptr) return false;
    out.format(u"param:/%s", name);
    return true;
}

// The name must include its extension, as for Param.
bool EventMakerFile(const zk_wchar* name, ZKTX::ZKWString& out) {
    if (name == nullptr) return false;
    out.format(u"eventmaker:/EventMakerEx/%s", name);
    return true;
}

bool MenuBinder(zk_int32 number, ZKTX::ZKWString& out) {
    // Two digits at least: 9 gives "menu:/09.febnd.dcx", and 120 stays "120".
    out.format(u"menu:/%02d.febnd.dcx", number);
    return true;
}

bool MenuText(zk_int32 index, ZKTX::ZKWString& out) {
    // The index reads straight into the name table, so both ends are tested first; there is no
    // fallback text.
    if (index < 0 || index >= kMenuTextCount) return false;
    out.format(u"menu:/Text/%s/%s.fmg", GameDataPathDetail::Folder(), kMenuTextNames[index]);
    return true;
}

bool RegulationText(ZKTX::ZKWString& out) {
    out.format(u"menu:/Text/%s/regulation.fmg", GameDataPathDetail::Folder());
    return true;
}

bool LanguageTextureBinder(ZKTX::ZKWString& out) {
    out.format(u"menu:/tex/language/%s.fetexbnd.dcx", GameDataPathDetail::Folder());
    return true;
}

bool StaffRollText(ZKTX::ZKWString& out) {
    out.format(u"menu:/Text/%s/Staffroll.fmg", GameDataPathDetail::Folder());
    return true;
}

bool FontBinder(zk_int32 font, ZKTX::ZKWString& out) {
    // Two fonts exist, 0 for the small and 1 for the big one; another number leaves the string
    // unchanged.
    if (font < 0 || font > 1) return false;
    out.format(u"title:/font/%s/%s", GameDataPathDetail::Folder(),
               font == 0 ? u"FeFont_Small.fontbnd.dcx" : u"FeFont_Big.fontbnd.dcx");
    return true;
}

// The kind picks the folder, the file prefix and the digit count together. A kind outside 11 to 18
// uses the general icon path and still answers true, so the answer does not reveal an unknown
// kind.
bool Icon(zk_int32 kind, zk_int32 id, ZKTX::ZKWString& out) {
    switch (kind) {
        case 11:
            // The one icon kind whose path contains the language folder.
            out.format(u"menu:/tex/Icon/MapName/%s/map_name_%06d.tpf", GameDataPathDetail::Folder(), id);
            break;
        case 12:
            out.format(u"menu:/tex/Icon/Item_Category/IC_CA_%05d.tpf", id);
            break;
        case 13:
            out.format(u"menu:/tex/Icon/bonfire_area/IC_AREA_%09d.tpf", id);
            break;
        case 14:
            out.format(u"menu:/tex/Icon/bonfire_list/IC_LIST_%09d.tpf", id);
            break;
        case 15:
            out.format(u"menu:/tex/Icon/effect/EI_%04d.tpf", id);
            break;
        case 16:
            out.format(u"menu:/tex/Icon/vow/VI_%04d.tpf", id);
            break;
        case 17:
            out.format(u"menu:/tex/Icon/CharaMaking/IC_CM_%05d.tpf", id);
            break;
        case 18:
            // The literal 4 takes the place of the first of ten digits: id 25 gives
            // "IC_4000000025", where the default case gives "IC_0000000025".
            out.format(u"menu:/tex/Icon/IC_4%09d.tpf", id);
            break;
        default:
            out.format(u"menu:/tex/Icon/IC_%010d.tpf", id);
            break;
    }
    return true;
}

bool FaceIcon(zk_int32 kind, zk_int32 id, ZKTX::ZKWString& out) {
    // The kind chooses only the ending: with id 7, kind 20 gives "IC_FG_0007_M", kind 21
    // "IC_FG_0007_F", and any other kind no ending.
    out.format(u"menu:/tex/09/IC_FG_%04d%s.tpf", id, kind == 20 ? u"_M" : (kind == 21 ? u"_F" : u""));
    return true;
}

bool CutsceneBinder(zk_int32 sceneId, ZKTX::ZKWString& out) {
    // The scene id is padded to six digits here and in the three cutscene parameter paths, so one
    // id names the whole set: 1200 gives "scn001200" in each.
    out.format(u"map:/model/scn/scn%06d.scnbnd", sceneId);
    return true;
}
bool CutsceneObjectParam(zk_int32 sceneId, ZKTX::ZKWString& out) {
    // These parameter files sit under "map:/param/", not under the "param:" root the other tables
    // use, so Param cannot build their paths.
    out.format(u"map:/param/DemoObject_scn%06d.param", sceneId);
    return true;
}
bool CutscenePointLightParam(zk_int32 sceneId, ZKTX::ZKWString& out) {
    out.format(u"map:/param/DemoPointLight_scn%06d.param", sceneId);
    return true;
}
bool CutsceneSpotLightParam(zk_int32 sceneId, ZKTX::ZKWString& out) {
    out.format(u"map:/param/DemoSpotLight_scn%06d.param", sceneId);
    return true;
}
bool MapSoundBankPm(zk_int32 id, ZKTX::ZKWString& out) {
    // The pm and ps banks differ only in those two letters; the same id in both functions names
    // two separate files.
    out.format(u"map:/sound/marn2_pm%06d.bnd", id);
    return true;
}
bool MapSoundBankPs(zk_int32 id, ZKTX::ZKWString& out) {
    out.format(u"map:/sound/marn2_ps%06d.bnd", id);
    return true;
}

}  // namespace GameDataPath
