#pragma once

#include <curl/curl.h>

namespace services {

// libcurl, loaded when the first request is made rather than when the app starts: the library and
// the dozens it brings with it (TLS, Kerberos, LDAP, SSH ...) cost every launch several
// milliseconds in the dynamic loader, and a launch makes no request before its home screen. One
// per process, loaded once from any thread and never unloaded; the functions are those of
// <curl/curl.h> without their prefix. Throws std::runtime_error when libcurl cannot be loaded.
class CurlLibrary final {
  public:
    static const CurlLibrary& shared();

    decltype(&curl_global_init) globalInit;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_mime_init) mimeInit;
    decltype(&curl_mime_free) mimeFree;
    decltype(&curl_mime_addpart) mimeAddpart;
    decltype(&curl_mime_name) mimeName;
    decltype(&curl_mime_data) mimeData;
    decltype(&curl_mime_filename) mimeFilename;
    decltype(&curl_mime_type) mimeType;
    decltype(&curl_url) url;
    decltype(&curl_url_set) urlSet;
    decltype(&curl_url_get) urlGet;
    decltype(&curl_url_cleanup) urlCleanup;
    decltype(&curl_free) free;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;

  private:
    CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};

} // namespace services
