#pragma once
// MusicObjectDataSO: one music set, a read-only configuration asset shared by every reader. It names
// the stage's interface sprites, the hover highlight of the performers and the music objects,
// including the empty entry "0".
//
// JSON form ("Music/<set>", loaded through Resources::Load<MusicObjectDataSO>):
//   {"name": "池塘派对", "bpm": 120, "phraseBars": 4, "celebration": "Music/Pond/celebration",
//    "uiSprites": [{"spriteName": "background", "sprite": "Music/Pond/background"}, ...],
//    "sprite_selected": "Music/Pond/selected",
//    "musicObjectDataList": [
//      {"id": "1", "sprite_normal": "Music/Pond/body_1", "icon_normal": "Music/Pond/icon_1",
//       "icon_selected": "Music/Pond/icon_1_on", "audioClips": ["Music/Pond/kick_a"],
//       "threshold": 0.002, "duration": 0.5,
//       "animationClips": ["Music/Anim/bounce"], "animatorController": "Music/Anim/beat.controller"},
//      ...]}
// Sprites, clips and controllers are resource paths; "" or a missing member means none. A path that
// does not load leaves that reference empty (the loader warns); a member of the wrong type keeps its
// default and logs. The set's own tempo ("bpm", 4 beats a bar) is what its loops were written at;
// every loop is a whole number of bars that divides the phrase ("phraseBars"). Numbers outside the
// ranges below (tempo, phrase, threshold, interval) are logged and read as the field's fallback,
// so no later arithmetic on them can overflow.
//
// "Music/sets" lists the stage's sets in order: {"sets": ["Music/pond", ...]}.
//
// The clips are most of a set's weight (seconds of samples each), so a set can be read without them
// (ClipLoading::Later) and given them when it is chosen: LoadClips, and ReleaseClips for the others
// (UseOnly does both). Pictures and numbers are always read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/json_util.h"
#include "music/music_object_data.h"

namespace capy {

enum class ClipLoading { Now, Later };

class MusicObjectDataSO {
  public:
    std::vector<UISprites> uiSprites;                  // UI资源，游戏内背景
    std::shared_ptr<eng::Sprite> sprite_selected;      // 选中精灵
    std::vector<MusicObjectData> musicObjectDataList;  // 音乐数据和局内精灵

    // What a set may say; anything else is a typo or a corrupted file.
    static constexpr float kMinBpm = 20.0f;
    static constexpr float kMaxBpm = 300.0f;
    static constexpr int kMaxPhraseBars = 64;  // 3 minutes at 20 a minute
    static constexpr float kDefaultBpm = 120.0f;
    static constexpr int kDefaultPhraseBars = 4;

    std::string name;                     // the set's display name
    std::string celebration;              // resource path of the set's combo jingle; "" none
    float bpm = kDefaultBpm;              // beats per minute of every loop in the set
    int phraseBars = kDefaultPhraseBars;  // bars of the longest loop; every loop's length divides it

    // Seconds of one phrase (phraseBars bars of 4 beats): 8 s at 120 a minute. Computed in double
    // so that any field value a caller set gives a number, never an overflow.
    double PhraseSeconds() const { return static_cast<double>(phraseBars) * 4.0 * 60.0 / bpm; }

    // The first entry whose id equals `id` exactly (case-sensitive), or nullptr. Valid while the set
    // lives.
    const MusicObjectData* GetMusicObjectData(std::string_view id) const;
    // The sprite of the first uiSprites entry called `spriteName`, or nullptr.
    std::shared_ptr<eng::Sprite> GetUISprite(std::string_view spriteName) const;

    // Reads the JSON form above; `path` names the asset in log lines. Not an object: nullptr (logged).
    static std::shared_ptr<MusicObjectDataSO> FromJson(const eng::json::Json& j, const std::string& path = {},
                                                       ClipLoading clips = ClipLoading::Now);
    // The set at a resource path such as "Music/pond", or nullptr (logged). Sets are shared: a second
    // Load answers the same object.
    static std::shared_ptr<MusicObjectDataSO> Load(const std::string& path,
                                                   ClipLoading clips = ClipLoading::Now);
    // Every set the list at `listPath` names, in its order; sets that do not load are left out (logged).
    static std::vector<std::shared_ptr<MusicObjectDataSO>> LoadAll(const std::string& listPath = "Music/sets",
                                                                   ClipLoading clips = ClipLoading::Now);

    // Loads every clip the set names that it does not hold (compressed ones decode in the background;
    // the first use waits). A set made in code, without paths, keeps its clips as they are.
    void LoadClips();
    // Drops the set's clips, and from the resources cache those nobody else holds. Entries keep their
    // other fields; their clip lists are empty until LoadClips.
    void ReleaseClips();
    bool clipsLoaded() const { return clipsLoaded_; }
    // `chosen` gets its clips, every other set of `sets` loses its own.
    static void UseOnly(const std::vector<std::shared_ptr<MusicObjectDataSO>>& sets,
                        const MusicObjectDataSO* chosen);

  private:
    // Per entry of musicObjectDataList, the clip paths as the JSON gave them ("" where an element
    // named nothing usable); empty for a set made in code.
    std::vector<std::vector<std::string>> clipPaths_;
    bool clipsLoaded_ = false;
};

// Teaches Resources::Load<MusicObjectDataSO> to read music sets (idempotent).
void RegisterMusicSetLoader();

}  // namespace capy
