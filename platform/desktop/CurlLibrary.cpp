/*
 * Looks up libcurl's functions at run time and yields either a filled table or the reason there is
 * none. LoadCurl goes through LoadCurlFrom once and keeps the result, while a direct call to
 * LoadCurlFrom repeats the whole load.
 */
#include "platform/desktop/CurlLibrary.h"

#include "platform/util/Log.h"
#include "platform/util/SharedLibrary.h"

CurlLoad LoadCurlFrom(const char* soname) {
    SharedLibrary library(soname);
    CurlLibrary curl{};
    // The chain stops at the first name that is not found, so a table with a gap is never handed
    // out.
    const bool found =
        library.Find("curl_global_init", curl.globalInit) && library.Find("curl_easy_init", curl.easyInit) &&
        library.Find("curl_easy_cleanup", curl.easyCleanup) && library.Find("curl_easy_setopt", curl.easySetopt) &&
        library.Find("curl_easy_getinfo", curl.easyGetinfo) && library.Find("curl_easy_strerror", curl.easyStrerror) &&
        library.Find("curl_multi_init", curl.multiInit) && library.Find("curl_multi_cleanup", curl.multiCleanup) &&
        library.Find("curl_multi_add_handle", curl.multiAddHandle) &&
        library.Find("curl_multi_remove_handle", curl.multiRemoveHandle) &&
        library.Find("curl_multi_perform", curl.multiPerform) && library.Find("curl_multi_poll", curl.multiPoll) &&
        library.Find("curl_multi_wakeup", curl.multiWakeup) &&
        library.Find("curl_multi_info_read", curl.multiInfoRead) &&
        library.Find("curl_slist_append", curl.slistAppend) && library.Find("curl_slist_free_all", curl.slistFreeAll);
    if (!found) return {nullptr, "libcurl could not be loaded: " + library.Failure()};
    // Global initialisation comes before any other use of libcurl, so the table is returned only
    // once it has succeeded.
    if (CURLcode code = curl.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        return {nullptr, std::string("libcurl could not start: ") + curl.easyStrerror(code)};
    // Like the library itself, the table lives as long as the process.
    return {new CurlLibrary(curl), ""};
}

const CurlLoad& LoadCurl() {
    // A failed load is kept like a good one: later calls get the same failure and do not try
    // again.
    static const CurlLoad load = [] {
        CurlLoad loaded = LoadCurlFrom("libcurl.so.4");
        if (!loaded.table) LogWarning(loaded.failure + "; nothing is downloaded");
        return loaded;
    }();
    return load;
}
