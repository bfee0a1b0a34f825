#pragma once

#include <curl/curl.h>

#include "platform/util/SharedLibrary.h"

// The libcurl functions the HTTP client calls, found in the library while the game runs. Most runs
// (offline, or with nothing to download yet) need no libcurl, and linked it would load, before
// `main`, itself and its TLS, LDAP, Kerberos, SSH and RTMP libraries into every one of them.
// The types come from curl.h. easySetopt and easyGetinfo lose the type checks curl.h's macros give
// the named functions under GCC, so the caller passes exactly the type each option takes.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

using CurlLoad = LoadedLibrary<CurlLibrary>;

// libcurl.so.4 for the whole process, opened and globally initialised by the first call; a call
// made meanwhile on another thread waits for it and gets the same. A failure is logged once, there.
const CurlLoad& LoadCurl();

// The same steps for `soname`, taken anew on every call and not logged: for a test that points the
// client at a library that is not there.
CurlLoad LoadCurlFrom(const char* soname);
