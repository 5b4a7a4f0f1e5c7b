#pragma once
// Resources: assets packaged with the game, loaded by path relative to the assets root and without
// extension ("InitialGameData", "Audio/点击", "广告参数SO"). Loaded assets are cached per type and
// path, so a second Load answers the same shared object; UnloadUnused drops what nobody holds.
//
// Built-in types: TextAsset (.txt, .json), JsonAsset (.json), Sprite (.png), AudioClip (.flac, .wav;
// a FLAC clip's samples are decoded in the background, see sound_decoder.h).
// Other parts add their own:
//   Resources::RegisterLoader<AnimationClip>({".anim.json"}, [](const ResourceFile& f) { ... });
// or let the type bring its loader (see SelfLoading), so its folder needs nothing of this one back.
// Main thread only.
#include <concepts>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/templates.h"

namespace eng {

// What a loader is handed: the resource path asked for and the file found for it.
struct ResourceFile {
    std::string path;            // as asked, e.g. "Audio/点击"
    std::filesystem::path file;  // e.g. <root>/Audio/点击.wav
};

// A type whose loader comes with it: Load<T> registers that loader the first time it is asked for a
// T, unless one was registered for T before.
template <class T>
concept SelfLoading = requires(const ResourceFile& f) {
    { T::LoadResource(f) } -> std::convertible_to<std::shared_ptr<T>>;
    { T::ResourceExtensions() } -> std::convertible_to<std::vector<std::string>>;
};

class Resources {
  public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const ResourceFile&)>;

    // The assets root: SetRoot's, else $CAPY_ASSETS (read once), else SDL_GetBasePath() + "assets".
    static std::filesystem::path Root();
    // Points loading at another folder and empties the cache.
    static void SetRoot(std::filesystem::path root);

    // The asset at `path`, or nullptr (with a warning naming the path) when no file of a
    // registered extension exists there, the path escapes the root, or the file does not load.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        if constexpr (SelfLoading<T>) {
            if (!HasLoaderErased(std::type_index(typeid(T))))
                RegisterLoader<T>(T::ResourceExtensions(), &T::LoadResource);
        }
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
    }
    // The template registered under `path` (see templates.h), or nullptr with a warning.
    static const TemplateBuilder* LoadTemplate(std::string_view path);

    // Teaches Load<T> to read files ending in `extensions` (tried in order, e.g. {".txt", ".json"}).
    // Registering T again replaces its loader.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> load) {
        RegisterErased(
            std::type_index(typeid(T)), std::move(extensions),
            [load = std::move(load)](const ResourceFile& f) -> std::shared_ptr<void> { return load(f); });
    }

    // Drops cached assets nobody else holds; answers how many went.
    static size_t UnloadUnused();
    // Drops the cached asset at `path` when nobody else holds it; answers whether it went.
    template <class T>
    static bool Unload(std::string_view path) {
        return UnloadErased(std::type_index(typeid(T)), path);
    }
    // Whether the asset at `path` is in the cache (loaded and not dropped since).
    template <class T>
    static bool IsLoaded(std::string_view path) {
        return IsLoadedErased(std::type_index(typeid(T)), path);
    }
    // Empties the cache (held assets stay alive with their holders).
    static void UnloadAll();
    static size_t cachedCount();

    // The file `path` names under the root with one of `extensions`, or nullopt. Rejects absolute
    // paths and ".." (logged).
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions);

  private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const ResourceFile&)>;
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static bool UnloadErased(std::type_index type, std::string_view path);
    static bool IsLoadedErased(std::type_index type, std::string_view path);
    static bool HasLoaderErased(std::type_index type);
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader load);
};

}  // namespace eng
