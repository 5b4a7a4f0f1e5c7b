/*
 * Finds, loads and caches assets by type and path. The typed templates of the header call the
 * erased functions here, which share one State holding the root, the loaders and the cache. A load
 * looks in the cache first, then picks the loader for the type, lets Resolve find the file, runs
 * the loader and caches what it made. Failures are logged and not cached, so a later call tries
 * again. State has no lock.
 */
#include "engine/resources/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/resources/json_util.h"
#include "engine/resources/sound_decoder.h"
#include "engine/resources/text_asset.h"

namespace eng {
namespace {

constexpr const char* kTag = "[Resources] ";

// The extensions are in order of preference: Resolve takes the first one for which a file exists.
struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const ResourceFile&)> load;
};

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, not nullopt, which is kept for a file that cannot be
    // opened.
    std::string text = ss.str();
    // Drops a UTF-8 byte order mark, which would otherwise be the first character of a text asset.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

std::shared_ptr<TextAsset> LoadText(const ResourceFile& f) {
    auto text = ReadFile(f.file);
    if (!text) return nullptr;
    auto a = std::make_shared<TextAsset>();
    a->name = f.path;
    a->text = std::move(*text);
    return a;
}

std::shared_ptr<JsonAsset> LoadJson(const ResourceFile& f) {
    auto text = ReadFile(f.file);
    if (!text) return nullptr;
    // The default limits apply, so comments in the file are refused. Parse logs the reason itself,
    // with the resource path in front.
    auto j = json::Parse(*text, std::string(kTag) + "\"" + f.path + "\":");
    if (!j) return nullptr;
    auto a = std::make_shared<JsonAsset>();
    a->name = f.path;
    a->json = std::move(*j);
    return a;
}

std::shared_ptr<Sprite> LoadSprite(const ResourceFile& f) {
    // Sized from the file's header; the pixels are decoded when drawing first needs them.
    std::shared_ptr<Texture> t = Texture::FromFile(f.file, f.path);
    if (!t) {
        Log::Error(std::string(kTag) + "cannot decode image \"" + f.path + "\": " + IMG_GetError());
        return nullptr;
    }
    return Sprite::FromTexture(std::move(t), f.path);
}

std::shared_ptr<AudioClip> LoadSound(const ResourceFile& f) {
    // Whatever is not exactly ".flac" goes to the WAV loader, so an extension added to the list in
    // State needs a branch here as well.
    return f.file.extension() == ".flac" ? LoadFlacClip(f) : LoadWavClip(f);
}

struct State {
    bool rootSet = false;
    std::filesystem::path root;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key, so one .json path loaded as TextAsset and as JsonAsset gives
    // two entries. It also makes the cast back from void in Load<T> valid: what is stored under T
    // must have been made as a T.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;

    State() {
        // Built in here, not by static registration, so they cannot be dropped by the linker.
        Add<TextAsset>({".txt", ".json"}, LoadText);
        Add<JsonAsset>({".json"}, LoadJson);
        Add<Sprite>({".png"}, LoadSprite);
        Add<AudioClip>({".flac", ".wav"}, LoadSound);
    }
    template <class T, class F>
    void Add(std::vector<std::string> exts, F fn) {
        // The lambda turns the typed pointer into shared_ptr<void>, which keeps the original
        // deleter, so the asset is still destroyed as its own type.
        loaders[std::type_index(typeid(T))] = {
            std::move(exts), [fn](const ResourceFile& f) -> std::shared_ptr<void> { return fn(f); }};
    }
};

State& S() {
    // Built on the first call, so code running during static initialization finds the built-in
    // loaders in place.
    static State s;
    return s;
}

}  // namespace

std::filesystem::path Resources::Root() {
    State& s = S();
    if (!s.rootSet) {
        s.rootSet = true;
        // An empty variable counts as unset.
        if (const char* env = std::getenv("CAPY_ASSETS"); env && *env) {
            s.root = env;
        } else if (char* base = SDL_GetBasePath()) {
            s.root = std::filesystem::path(base) / "assets";
            // SDL hands over ownership of the base path string.
            SDL_free(base);
        } else {
            s.root = "assets";
        }
    }
    return s.root;
}

void Resources::SetRoot(std::filesystem::path root) {
    State& s = S();
    s.rootSet = true;
    s.root = std::move(root);
    // Keys are relative to the root, so entries from the old folder would answer for files of the
    // new one. Loaders stay registered.
    s.cache.clear();
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions) {
    const std::string p(path);
    // File calls take C strings, so an embedded NUL would cut the path short of what was checked.
    if (p.empty() || p.find('\0') != std::string::npos) {
        Log::Error(std::string(kTag) + "empty or invalid resource path");
        return std::nullopt;
    }
    const std::filesystem::path rel(p);
    // Joining an absolute path with / would replace the root instead of extending it. The front
    // tests also catch "/x" on Windows, which has no drive and so is not absolute there.
    bool escapes = rel.is_absolute() || rel.has_root_name() || p.front() == '/' || p.front() == '\\';
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    if (p.find('\\') != std::string::npos) escapes = true;  // a Windows separator could hide ".."
    if (escapes) {
        Log::Error(std::string(kTag) + "refusing resource path \"" + p + "\": it leaves the assets folder");
        return std::nullopt;
    }
    const std::filesystem::path base = Root() / rel;
    std::error_code ec;
    for (const auto& ext : extensions) {
        std::filesystem::path candidate = base;
        // Appends rather than replacing an extension, so a dot in the name survives: "v1.2" with
        // ".json" gives "v1.2.json".
        candidate += ext;
        // With ec a file system error does not throw; the candidate just does not match.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    State& s = S();
    // The path is compared as text, so "a/b" and "a//b" are cached separately.
    auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) {
        Log::Error(std::string(kTag) + "no loader for the type asked for \"" + key.second + "\"");
        return nullptr;
    }
    auto file = Resolve(path, lit->second.extensions);
    if (!file) {
        Log::Warning(std::string(kTag) + "resource not found: \"" + key.second + "\"");
        return nullptr;
    }
    std::shared_ptr<void> asset = lit->second.load(ResourceFile{key.second, *file});
    if (!asset) {
        Log::Warning(std::string(kTag) + "resource could not be loaded: \"" + key.second + "\" (" +
                     file->string() + ")");
        return nullptr;
    }
    s.cache.emplace(std::move(key), asset);
    return asset;
}

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader load) {
    // Assets already cached by a replaced loader stay and are still answered.
    S().loaders[type] = LoaderEntry{std::move(extensions), std::move(load)};
}

const TemplateBuilder* Resources::LoadTemplate(std::string_view path) {
    const TemplateBuilder* b = Templates::Find(path);
    if (!b) Log::Warning(std::string(kTag) + "template not found: \"" + std::string(path) + "\"");
    return b;
}

size_t Resources::UnloadUnused() {
    auto& cache = S().cache;
    size_t n = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 means only the cache holds it. An asset held by another cached one that is
        // dropped later in this pass still counts 2 when visited, and goes on the next call.
        if (it->second.use_count() == 1) {
            it = cache.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

bool Resources::UnloadErased(std::type_index type, std::string_view path) {
    auto& cache = S().cache;
    auto it = cache.find(std::make_pair(type, std::string(path)));
    // False covers both cases, not cached and still held elsewhere.
    if (it == cache.end() || it->second.use_count() != 1) return false;
    cache.erase(it);
    return true;
}

bool Resources::HasLoaderErased(std::type_index type) {
    // Load<T> asks this before registering a self-loading type, so a loader registered earlier
    // wins.
    return S().loaders.count(type) > 0;
}

bool Resources::IsLoadedErased(std::type_index type, std::string_view path) {
    return S().cache.count(std::make_pair(type, std::string(path))) > 0;
}

void Resources::UnloadAll() {
    // If an asset is still held, the next Load makes a second copy beside it.
    S().cache.clear();
}

size_t Resources::cachedCount() {
    return S().cache.size();
}

}  // namespace eng
