/*
 * Turns music set JSON into shared MusicObjectDataSO objects, in two stages. Parsing reads
 * numbers, pictures and animations at once but stores sound clips as paths in clipPaths_, one list
 * per entry of musicObjectDataList. LoadClips later fills the entries from those paths and
 * ReleaseClips empties them again, while UseOnly applies both across a group of sets. The two
 * lists must stay equal in length and order, since clips are matched to entries by index. Load and
 * LoadAll register the JSON loader first, then go through the resources cache.
 */
#include "music/music_object_data_so.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace capy {

namespace {

using eng::json::Json;

// The asset at the resource path in obj[key]; none for "" or an absent member.
template <class T>
std::shared_ptr<T> LoadRef(const Json& obj, const char* key, const std::string& context) {
    std::string path;
    // A missing member, a wrong type, an empty path and a failed load all end as nullptr, so
    // callers cannot tell them apart by the result.
    if (!eng::json::Read(obj, key, path, context) || path.empty()) return nullptr;
    return eng::Resources::Load<T>(path);
}

// The resource paths in the array obj[key]; an element that is not a string stays "" so clip
// indices keep their meaning.
std::vector<std::string> ReadPaths(const Json& obj, const char* key, const std::string& context) {
    std::vector<std::string> out;
    auto it = obj.find(key);
    // An absent or null member is a normal way to say "no paths" and passes silently; another
    // non-array value is logged.
    if (it == obj.end() || it->is_null()) return out;
    if (!it->is_array()) {
        eng::Log::Warning(context + " " + key + ": 应为数组");
        return out;
    }
    for (const Json& e : *it) {
        if (!e.is_string()) {
            eng::Log::Warning(context + " " + key + ": 资源路径应为字符串");
            // The placeholder holds the position: ["a", 5, "b"] becomes "a", "", "b", so "b" is
            // still index 2.
            out.emplace_back();
            continue;
        }
        out.push_back(e.get<std::string>());
    }
    return out;
}

// Every path loaded; a path that is "" or does not load stays a null entry.
template <class T>
std::vector<std::shared_ptr<T>> LoadPaths(const std::vector<std::string>& paths) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(paths.size());
    // One output per path, null or not, so an index into the paths is also an index into the
    // result.
    for (const std::string& p : paths) out.push_back(p.empty() ? nullptr : eng::Resources::Load<T>(p));
    return out;
}

// obj[key] as a number from `lo` to `hi`. Absent or of the wrong type (Read logs that), `value` keeps
// its default; a non-finite number, one out of range or a fraction for an integer is `fallback`,
// logged with the text as written. Read as double first: a float cannot hold every JSON number.
template <class T>
void ReadBounded(const Json& obj, const char* key, T& value, double lo, double hi, T fallback,
                 const std::string& context) {
    double v = 0.0;
    auto it = obj.find(key);
    // Absence leaves the caller's default, which may differ from the fallback: a missing duration
    // stays 0.5, while a duration of -1 becomes 0.
    if (it == obj.end()) return;
    if (!eng::json::Read(obj, key, v, context)) return;
    // Both ends are allowed. The test comes before the casts below because converting a double
    // that does not fit the target type is undefined behaviour.
    if (std::isfinite(v) && v >= lo && v <= hi) {
        if constexpr (std::is_integral_v<T>) {
            // For integers, 8.0 is accepted as 8, while 4.5 drops through to the warning and the
            // fallback.
            if (v == std::trunc(v)) {
                value = static_cast<T>(v);
                return;
            }
        } else {
            value = static_cast<T>(v);
            return;
        }
    }
    std::ostringstream range;
    range << lo << " 到 " << hi;
    std::ostringstream used;
    used << fallback;
    eng::Log::Warning(context + ": " + key + " " + it->dump() + " 无效（应为 " + range.str() + "），使用 " +
                      used.str());
    // Reached by rejected numbers alone: a bpm of 500 exceeds 300 and is replaced by 120.
    value = fallback;
}

// Leaves d.audioClips empty and hands the clip paths back through clipPaths, so reading an entry
// loads no sound.
MusicObjectData ReadEntry(const Json& e, const std::string& context, std::vector<std::string>& clipPaths) {
    MusicObjectData d;
    eng::json::Read(e, "id", d.id, context);
    // Built once the id is known, so later warnings name the entry as well as the set.
    const std::string where = context + " [" + d.id + "]";
    d.sprite_normal = LoadRef<eng::Sprite>(e, "sprite_normal", where);
    d.icon_normal = LoadRef<eng::Sprite>(e, "icon_normal", where);
    d.icon_selected = LoadRef<eng::Sprite>(e, "icon_selected", where);
    clipPaths = ReadPaths(e, "audioClips", where);
    // Any level a float holds may be a threshold (performers scale what they hear).
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // The wide range lets the special threshold -1 through. A value such as 1e300 is a finite
    // double but too large for a float, so it becomes 0.
    ReadBounded(e, "threshold", d.threshold, -kFloatMax, kFloatMax, 0.0f, where);
    ReadBounded(e, "duration", d.duration, 0.0, MusicObjectData::kMaxDuration, 0.0f, where);
    d.animationClips = LoadPaths<eng::AnimationClip>(ReadPaths(e, "animationClips", where));
    d.animatorController = LoadRef<eng::AnimatorController>(e, "animatorController", where);
    return d;
}

}  // namespace

// The pointer leads into the vector's own storage, so adding or removing entries can invalidate it
// even while the set lives.
const MusicObjectData* MusicObjectDataSO::GetMusicObjectData(std::string_view id) const {
    for (const MusicObjectData& d : musicObjectDataList)
        if (d.id == id) return &d;
    return nullptr;
}

// The search ends at the first matching name even if its sprite is null; a later entry of the same
// name is not consulted.
std::shared_ptr<eng::Sprite> MusicObjectDataSO::GetUISprite(std::string_view spriteName) const {
    for (const UISprites& s : uiSprites)
        if (s.spriteName == spriteName) return s.sprite;
    return nullptr;
}

std::shared_ptr<MusicObjectDataSO> MusicObjectDataSO::FromJson(const Json& j, const std::string& path,
                                                               ClipLoading clips) {
    const std::string context = "[MusicObjectDataSO] " + path;
    if (!j.is_object()) {
        eng::Log::Error(context + ": 音乐配置不是 JSON 对象");
        return nullptr;
    }
    auto set = std::make_shared<MusicObjectDataSO>();
    eng::json::Read(j, "name", set->name, context);
    eng::json::Read(j, "celebration", set->celebration, context);
    ReadBounded(j, "bpm", set->bpm, kMinBpm, kMaxBpm, kDefaultBpm, context);
    ReadBounded(j, "phraseBars", set->phraseBars, 1, kMaxPhraseBars, kDefaultPhraseBars, context);
    // The iterator stays in scope for the else branch, which lets a member of the wrong type be
    // logged while an absent one passes silently.
    if (auto it = j.find("uiSprites"); it != j.end() && it->is_array()) {
        for (const Json& e : *it) {
            if (!e.is_object()) continue;
            UISprites s;
            eng::json::Read(e, "spriteName", s.spriteName, context);
            s.sprite = LoadRef<eng::Sprite>(e, "sprite", context + " " + s.spriteName);
            // Kept even when the sprite did not load, so the name is still listed with a null
            // picture.
            set->uiSprites.push_back(std::move(s));
        }
    } else if (it != j.end()) {
        eng::Log::Warning(context + ": uiSprites 应为数组");
    }
    set->sprite_selected = LoadRef<eng::Sprite>(j, "sprite_selected", context);
    // A set without this array is still returned, with a warning and no entries.
    if (auto it = j.find("musicObjectDataList"); it != j.end() && it->is_array()) {
        for (const Json& e : *it) {
            if (!e.is_object()) {
                eng::Log::Warning(context + ": 跳过不是对象的音乐数据");
                continue;
            }
            // The path slot is added just before its entry, and skipped elements add neither,
            // which keeps both lists aligned. The reference from back() stays valid during the
            // call because ReadEntry does not touch clipPaths_.
            set->clipPaths_.emplace_back();
            set->musicObjectDataList.push_back(ReadEntry(e, context, set->clipPaths_.back()));
        }
    } else {
        eng::Log::Warning(context + ": 缺少 musicObjectDataList 数组");
    }
    if (clips == ClipLoading::Now) set->LoadClips();
    return set;
}

void MusicObjectDataSO::LoadClips() {
    // Differing sizes mean the entries did not come from JSON, as in a set built in code, whose
    // clips must not be overwritten.
    if (clipsLoaded_ || clipPaths_.size() != musicObjectDataList.size()) return;
    for (size_t i = 0; i < musicObjectDataList.size(); ++i)
        musicObjectDataList[i].audioClips = LoadPaths<eng::AudioClip>(clipPaths_[i]);
    // Set even if some clips came back null, so a failed clip is not tried again until
    // ReleaseClips has reset the flag.
    clipsLoaded_ = true;
}

void MusicObjectDataSO::ReleaseClips() {
    if (!clipsLoaded_ || clipPaths_.size() != musicObjectDataList.size()) return;
    // The set's own references go first; otherwise it would still be holding the clips when the
    // cache is asked to unload them.
    for (MusicObjectData& d : musicObjectDataList) d.audioClips.clear();
    for (const std::vector<std::string>& paths : clipPaths_)
        for (const std::string& p : paths)
            if (!p.empty()) eng::Resources::Unload<eng::AudioClip>(p);
    clipsLoaded_ = false;
}

// Sets are compared by address. If chosen is null or not in the list, nothing is loaded and the
// listed sets all release their clips.
void MusicObjectDataSO::UseOnly(const std::vector<std::shared_ptr<MusicObjectDataSO>>& sets,
                                const MusicObjectDataSO* chosen) {
    // The chosen set first, so a clip it shares with another set stays loaded.
    for (const auto& s : sets)
        if (s && s.get() == chosen) s->LoadClips();
    for (const auto& s : sets)
        if (s && s.get() != chosen) s->ReleaseClips();
}

std::shared_ptr<MusicObjectDataSO> MusicObjectDataSO::Load(const std::string& path, ClipLoading clips) {
    RegisterMusicSetLoader();
    auto set = eng::Resources::Load<MusicObjectDataSO>(path);
    // The cached set may have been read earlier without clips, so they are added here. Asking for
    // Later does not take clips away from a set that already has them.
    if (set && clips == ClipLoading::Now) set->LoadClips();
    return set;
}

std::vector<std::shared_ptr<MusicObjectDataSO>> MusicObjectDataSO::LoadAll(const std::string& listPath,
                                                                           ClipLoading clips) {
    std::vector<std::shared_ptr<MusicObjectDataSO>> sets;
    auto list = eng::Resources::Load<eng::JsonAsset>(listPath);
    if (!list) return sets;
    std::vector<std::string> paths;
    if (!eng::json::Read(list->json, "sets", paths, "[MusicObjectDataSO] " + listPath)) {
        eng::Log::Error("[MusicObjectDataSO] " + listPath + ": 缺少 sets 列表");
        return sets;
    }
    // A set that fails is skipped without a gap: if the second of three is missing, the third gets
    // index 1.
    for (const std::string& p : paths)
        if (auto set = Load(p, clips)) sets.push_back(std::move(set));
    return sets;
}

void RegisterMusicSetLoader() {
    static bool registered = false;
    if (registered) return;
    // The flag outlives the call, so Load can call this freely and the loader is registered once.
    registered = true;
    eng::Resources::RegisterLoader<MusicObjectDataSO>(
        {".json"}, [](const eng::ResourceFile& f) -> std::shared_ptr<MusicObjectDataSO> {
            // The text is parsed through the JsonAsset loader, and a file that fails there gives a
            // null set.
            auto asset = eng::Resources::Load<eng::JsonAsset>(f.path);
            // Shared by every reader: whoever needs the clips asks for them (Load, LoadClips).
            return asset ? MusicObjectDataSO::FromJson(asset->json, f.path, ClipLoading::Later) : nullptr;
        });
}

}  // namespace capy
