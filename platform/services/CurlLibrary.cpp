/*
 * Loads libcurl at run time and fills the table of function pointers from its symbols, once per
 * process. The shared instance is a function-local static, so the first caller from any thread
 * does the loading while later callers wait for it and then reuse it. A load or lookup failure
 * throws std::runtime_error and leaves no instance built, so the next call to shared() tries again
 * from the start.
 */
#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace services {

namespace {

constexpr char libraryName[] = "libcurl.so.4";

void* openLibrary() {
    // RTLD_NOW binds every symbol at load time, so a missing dependency fails here rather than at
    // some later call; RTLD_LOCAL keeps libcurl's symbols out of reach of libraries loaded
    // afterwards.
    void* handle = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror can answer null, in which case the message names the library instead.
        const char* reason = ::dlerror();
        throw std::runtime_error(std::string("the network library cannot be loaded: ") +
                                 (reason ? reason : libraryName));
    }
    return handle;
}

// The pointer type is deduced from the member being filled, so the cast always yields exactly the
// declared type for that function.
template <typename Function> void resolve(void* library, Function& into, const char* name) {
    void* symbol = ::dlsym(library, name);
    if (!symbol) {
        throw std::runtime_error(std::string(libraryName) + " has no " + name);
    }
    into = reinterpret_cast<Function>(symbol);
}

} // namespace

const CurlLibrary& CurlLibrary::shared() {
    static const CurlLibrary library;
    return library;
}

CurlLibrary::CurlLibrary() {
    // The handle is not kept and never closed, so the library stays loaded and every pointer
    // resolved from it stays valid for the life of the process.
    void* library = openLibrary();
    // Symbols are looked up in this order, and the first one missing throws and stops the rest.
    resolve(library, globalInit, "curl_global_init");
    resolve(library, multiInit, "curl_multi_init");
    resolve(library, multiCleanup, "curl_multi_cleanup");
    resolve(library, multiWakeup, "curl_multi_wakeup");
    resolve(library, multiAddHandle, "curl_multi_add_handle");
    resolve(library, multiRemoveHandle, "curl_multi_remove_handle");
    resolve(library, multiPerform, "curl_multi_perform");
    resolve(library, multiInfoRead, "curl_multi_info_read");
    resolve(library, multiPoll, "curl_multi_poll");
    resolve(library, easyInit, "curl_easy_init");
    resolve(library, easyCleanup, "curl_easy_cleanup");
    resolve(library, easySetopt, "curl_easy_setopt");
    resolve(library, easyGetinfo, "curl_easy_getinfo");
    resolve(library, easyStrerror, "curl_easy_strerror");
    resolve(library, mimeInit, "curl_mime_init");
    resolve(library, mimeFree, "curl_mime_free");
    resolve(library, mimeAddpart, "curl_mime_addpart");
    resolve(library, mimeName, "curl_mime_name");
    resolve(library, mimeData, "curl_mime_data");
    resolve(library, mimeFilename, "curl_mime_filename");
    resolve(library, mimeType, "curl_mime_type");
    resolve(library, url, "curl_url");
    resolve(library, urlSet, "curl_url_set");
    resolve(library, urlGet, "curl_url_get");
    resolve(library, urlCleanup, "curl_url_cleanup");
    resolve(library, free, "curl_free");
    resolve(library, slistAppend, "curl_slist_append");
    resolve(library, slistFreeAll, "curl_slist_free_all");
}

} // namespace services
