// The game's table of data-file paths: fixed paths and small builders that turn an id or a name
// into the path of a parameter file, map file, model part, text file, icon or sound bank. Every
// loader asks here, so these strings are the file-naming contract between the code and the data
// set: change one and the file it names must be renamed with it.
//
// Builders write into the caller's wide string and answer true unless said otherwise; a builder
// that answers false for a bad index or argument either writes a stated fallback or leaves the
// string untouched, as noted. A map id's name is "m" and its four bytes, most significant first, as
// two decimal digits each ("m10_02_00_00"); an id with a byte above 99 (such as -1) names
// "m??_??_??_??". The short map name drops the leading "m". Text, font, language-texture and
// map-name icon paths take the front end's current language folder.
//
// Stateless; safe on any thread as long as the language folder is not changed meanwhile. Each
// builder costs one formatting pass into the caller's string.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/World/Data/MenuTextNames.h"

namespace GameDataPath {

// ---- Fixed paths ----
inline const zk_wchar* WorldMapList() {
    return u"map:/Map/WorldMapList/WorldMapList.list";
}
inline const zk_wchar* EventCommonParam() {
    return u"param:/EventCommonParam.param";
}
inline const zk_wchar* EventCommonParamFloat() {
    return u"param:/EventCommonParamFloat.param";
}
inline const zk_wchar* NpcEventParam() {
    return u"param:/NpcEventParam.param";
}
inline const zk_wchar* NpcNameSwapParam() {
    return u"param:/NpcNameSwapParam.param";
}
inline const zk_wchar* NpcInfoParam() {
    return u"param:/NpcInfoParam.param";
}
inline const zk_wchar* KeyGuideParam() {
    return u"param:/KeyGuideParam.param";
}
inline const zk_wchar* BossBattleParam() {
    return u"param:/BossBattleParam.param";
}
inline const zk_wchar* EventFlagListParam() {
    return u"param:/EventFlagListParam.param";
}
inline const zk_wchar* ResultEventParam() {
    return u"param:/ResultEventParam.param";
}
inline const zk_wchar* SoundSettings() {
    return u"gamedata:/sound/Lyrandel.ini";
}
inline const zk_wchar* VoiceSyncData() {
    return u"gamedata:/sound/marn2_voice_sync_data.vsd";
}
inline const zk_wchar* SoundMainBank() {
    return u"gamedata:/sound/marn2_main.bnd";
}
inline const zk_wchar* SoundMainBank2() {
    return u"gamedata:/sound/marn2_main2.bnd";
}
inline const zk_wchar* SoundSubMainBank() {
    return u"gamedata:/sound/marn2_smain.bnd";
}
inline const zk_wchar* SoundObjectBreakParam() {
    return u"param:/SoundObjectBreakParam.param";
}
inline const zk_wchar* SoundFootParam() {
    return u"param:/SoundFootParam.param";
}
inline const zk_wchar* SoundResidentParam() {
    return u"param:/SoundResidentParam.param";
}
inline const zk_wchar* SoundSpecialEquipmentParam() {
    return u"param:/SoundSpecialEquipmentParam.param";
}
inline const zk_wchar* DemoParam() {
    return u"param:/DemoParam.param";
}
inline const zk_wchar* DecalParam() {
    return u"param:/DecalParam.param";
}
inline const zk_wchar* DecalResource() {
    return u"gamedata:/Decal/DecalResource.dclbnd";
}
inline const zk_wchar* ChrWetAspectParam() {
    return u"param:/ChrWetAspectParam.param";
}
inline const zk_wchar* ChrPhantomParam() {
    return u"param:/ChrPhantomParam.param";
}
inline const zk_wchar* ChrEmissiveParam() {
    return u"param:/ChrEmissiveParam.param";
}
inline const zk_wchar* ModelLinkLodTypeParam() {
    return u"param:/ModelLinkLodTypeParam.param";
}
inline const zk_wchar* RegulationBinder() {
    return u"title:/enc_regulation.bnd.dcx";
}
inline const zk_wchar* NetworkParam() {
    return u"param:/NetworkParam.param";
}
inline const zk_wchar* NetworkAreaParam() {
    return u"param:/NetworkAreaParam.param";
}
inline const zk_wchar* OnlineEventParam() {
    return u"param:/OnlineEventParam.param";
}
inline const zk_wchar* NetworkMessageParam() {
    return u"param:/NetworkMessageParam.param";
}
inline const zk_wchar* PrologueMovie() {
    return u"title:/movie/prologue.wmv";
}

// ---- Fixed paths written into the caller's string ----
bool FeTimeSetting(ZKTX::ZKWString& out);
bool FeHpStSetting(ZKTX::ZKWString& out);
bool FeControllerSetting(ZKTX::ZKWString& out);
bool FeColorPalette(ZKTX::ZKWString& out);
bool FeScrollSpeedParam(ZKTX::ZKWString& out);
bool PluralSelectMenuParam(ZKTX::ZKWString& out);
bool LoadingDisplayItemParam(ZKTX::ZKWString& out);
bool LevelUpStatusCalcParam(ZKTX::ZKWString& out);
bool ItemUseCheckDialogParam(ZKTX::ZKWString& out);
bool FeWeaponThreshold(ZKTX::ZKWString& out);
bool FeColorSetParam(ZKTX::ZKWString& out);
bool MovieTextParam(ZKTX::ZKWString& out);
bool FaceGenResidentBinder(ZKTX::ZKWString& out);
bool FacePresetBinder(ZKTX::ZKWString& out);
// Answers the string's characters.
const zk_wchar* CommonClothBinder(ZKTX::ZKWString& out);

// ---- Map names and map files ----
// "m10_02_00_00"; "m??_??_??_??" for an id with a byte above 99.
void MapName(zk_int32 mapId, ZKTX::ZKWString& out);
// The map name without its leading "m".
void ShortMapName(zk_int32 mapId, ZKTX::ZKWString& out);

bool MapTextureHeader(zk_int32 mapId, bool highQuality, ZKTX::ZKWString& out);
bool MapTextureData(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapTextureLowData(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapLayout(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapModelHeader(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapModelData(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapGiHeader(zk_int32 mapId, bool highQuality, ZKTX::ZKWString& out);
bool MapGiData(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapLowHitHeader(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapHitHeader(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapHitData(zk_int32 mapId, ZKTX::ZKWString& out);
bool MapNaviGraph(zk_int32 mapId, ZKTX::ZKWString& out);
// "tpfbnd:/<map>/<texture>.dcx"; answers the string's characters. A null name counts as empty.
const zk_wchar* MapTextureBinder(zk_int32 mapId, const zk_wchar* textureName, ZKTX::ZKWString& out);
// A GI texture's binder "gibnd:/<map>/<texture>.dcx", any other texture's low-resolution binder
// "lotpfbnd:/<map>/low_<texture>.dcx"; answers the string's characters.
const zk_wchar* MapLightTextureBinder(zk_int32 mapId, const zk_wchar* textureName, ZKTX::ZKWString& out);
// Appends "<map>/<file name of the texture path without extension>" to "lotpf:/" for an ordinary
// texture, or to what the string already holds for a GI texture (the caller's prefix); answers
// the string's characters.
const zk_wchar* MapLightTexture(zk_int32 mapId, const zk_wchar* texturePath, ZKTX::ZKWString& out);

// Whether the file name of the path, without directory and extension, has one of the GI shapes:
// "m" dddd "_gi_" dd, or "o" dd "_" dddd "_gi_" dd, each optionally followed by "_atlas" ddd
// (d a decimal digit; the letters of "gi" and "atlas" in either case).
bool IsGiTextureName(const zk_wchar* path);

// ---- Parameter tables: "param:/<name>.param" by index ----
// Out of range: the path of the table's first name, answering false.
bool CameraParam(zk_int32 index, ZKTX::ZKWString& out);
bool LogicParam(zk_int32 index, ZKTX::ZKWString& out);
bool FaceEditParam(zk_int32 index, ZKTX::ZKWString& out);
// The table's name alone ("FaceEditParam" out of range).
const char* FaceEditParamName(zk_int32 index);
inline constexpr zk_int32 kCharacterParamCount = 82;
bool CharacterParam(zk_int32 index, ZKTX::ZKWString& out);
// Out of range: the string is untouched, answering false.
bool BulletParam(zk_int32 index, ZKTX::ZKWString& out);
inline constexpr zk_int32 kDamageParamCount = 23;
bool DamageParam(zk_int32 index, ZKTX::ZKWString& out);

// ---- Other builders ----
bool CameraBinder(zk_int32 characterId, ZKTX::ZKWString& out);
// A negative id gives the default script "orvane:/orvane/ai009999.ovd" and answers false.
bool AiScript(zk_int32 scriptId, ZKTX::ZKWString& out);
// A null name answers false and writes nothing (so do the other name-taking builders).
bool FaceBinder(const zk_wchar* name, bool highQuality, ZKTX::ZKWString& out);
// Slot kind 3 is a shield ("SD"), any other a weapon ("WP"); sides 1 and 2 are left-handed.
bool WeaponPartName(zk_int32 slotKind, zk_int32 modelId, zk_int32 side, ZKTX::ZKWString& out);
bool WeaponPartNameA(zk_int32 slotKind, zk_int32 modelId, ZKTX::ZKWString& out);
// Part 0-5 ("FC", "HD", "BD", "AM", "LG", "AS"), sex 0 male or 1 female, sides 1 and 2 left-handed.
// A part or sex outside its range answers false and writes nothing.
bool ArmorPartName(zk_int32 part, zk_int32 modelId, zk_int32 sex, zk_int32 side, ZKTX::ZKWString& out);
// The model number is padded with blanks to four places ("FC_  12_F"). A sex other than 0 or 1
// answers false and writes nothing.
bool FacePartName(zk_int32 modelId, zk_int32 sex, ZKTX::ZKWString& out);
bool AsPartName(zk_int32 modelId, zk_int32 variant, ZKTX::ZKWString& out);
bool Param(const zk_wchar* name, ZKTX::ZKWString& out);
bool EventMakerFile(const zk_wchar* name, ZKTX::ZKWString& out);
bool MenuBinder(zk_int32 number, ZKTX::ZKWString& out);
// An index outside 0-25 answers false and writes nothing.
bool MenuText(zk_int32 index, ZKTX::ZKWString& out);
bool RegulationText(ZKTX::ZKWString& out);
bool LanguageTextureBinder(ZKTX::ZKWString& out);
bool StaffRollText(ZKTX::ZKWString& out);
// Font 0 small, 1 big; any other answers false and writes nothing.
bool FontBinder(zk_int32 font, ZKTX::ZKWString& out);
bool Icon(zk_int32 kind, zk_int32 id, ZKTX::ZKWString& out);
bool FaceIcon(zk_int32 kind, zk_int32 id, ZKTX::ZKWString& out);
bool CutsceneBinder(zk_int32 sceneId, ZKTX::ZKWString& out);
bool CutsceneObjectParam(zk_int32 sceneId, ZKTX::ZKWString& out);
bool CutscenePointLightParam(zk_int32 sceneId, ZKTX::ZKWString& out);
bool CutsceneSpotLightParam(zk_int32 sceneId, ZKTX::ZKWString& out);
bool MapSoundBankPm(zk_int32 id, ZKTX::ZKWString& out);
bool MapSoundBankPs(zk_int32 id, ZKTX::ZKWString& out);

}  // namespace GameDataPath
