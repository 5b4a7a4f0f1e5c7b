/*
 * Fills the table of libcurl functions once per process and hands it out. The build picks one of
 * two loaders: one opens the shared library and looks up the functions by name, the other copies
 * the addresses of linked ones. Both end with libcurl's global initialisation, and the table is
 * given out only if the whole load succeeded. A failed load is remembered and not tried again.
 */
#include "engine/net/curl_api.h"

#include <mutex>
#include <string>

#include "engine/core/log.h"

#if CAPY_CURL_LAZY
#include <dlfcn.h>
#endif

namespace eng {
namespace {

#if CAPY_CURL_LAZY
// libcurl's ABI has been 4 since 2006; the unversioned name is a development symlink.
constexpr const char* kLibraryNames[] = {"libcurl.so.4", "libcurl.so"};

// F is deduced from the slot, so a name paired with the wrong slot still compiles and is then
// called with the wrong signature.
template <class F>
bool Resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out) Log::Error(std::string("[HTTP] libcurl lacks ") + name + "; requests fail");
    return out != nullptr;
}

bool Load(CurlApi& api) {
    void* lib = nullptr;
    std::string why;
    for (const char* name : kLibraryNames) {
        // RTLD_NOW binds the library's symbols here, so an unresolved one fails the open and not a
        // later call.
        if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (const char* e = dlerror()) why = e;
    }
    if (!lib) {
        Log::Error("[HTTP] cannot open libcurl (" + why + "); requests fail");
        return false;
    }
    CURLcode (*global_init)(long) = nullptr;
    // The chain stops at the first missing function: one error is logged, later slots stay null,
    // and Curl() withholds the table.
    const bool ok = Resolve(lib, "curl_global_init", global_init) &&
                    Resolve(lib, "curl_easy_init", api.easy_init) &&
                    Resolve(lib, "curl_easy_setopt", api.easy_setopt) &&
                    Resolve(lib, "curl_easy_getinfo", api.easy_getinfo) &&
                    Resolve(lib, "curl_easy_cleanup", api.easy_cleanup) &&
                    Resolve(lib, "curl_easy_strerror", api.easy_strerror) &&
                    Resolve(lib, "curl_multi_init", api.multi_init) &&
                    Resolve(lib, "curl_multi_add_handle", api.multi_add_handle) &&
                    Resolve(lib, "curl_multi_remove_handle", api.multi_remove_handle) &&
                    Resolve(lib, "curl_multi_perform", api.multi_perform) &&
                    Resolve(lib, "curl_multi_poll", api.multi_poll) &&
                    Resolve(lib, "curl_multi_wakeup", api.multi_wakeup) &&
                    Resolve(lib, "curl_multi_info_read", api.multi_info_read) &&
                    Resolve(lib, "curl_multi_cleanup", api.multi_cleanup);
    // The library stays open for the life of the process, as a linked one would.
    return ok && global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}
#else
bool Load(CurlApi& api) {
    api = CurlApi{curl_easy_init,     curl_easy_setopt, curl_easy_getinfo,     curl_easy_cleanup,
                  curl_easy_strerror, curl_multi_init,  curl_multi_add_handle, curl_multi_remove_handle,
                  curl_multi_perform, curl_multi_poll,  curl_multi_wakeup,     curl_multi_info_read,
                  curl_multi_cleanup};
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}
#endif

}  // namespace

const CurlApi* Curl() {
    static CurlApi api{};
    static bool loaded = false;
    static std::once_flag once;
    // Threads that arrive during the load block here until it ends, so they read a finished
    // result.
    std::call_once(once, [] { loaded = Load(api); });
    return loaded ? &api : nullptr;
}

}  // namespace eng
