#pragma once
// The libcurl functions the transfer worker calls, through one table. Where libcurl is a shared
// library (CAPY_CURL_LAZY, set by the build) it is opened on the first http(s) request rather than
// linked: linking it brings in its TLS, Kerberos and LDAP libraries, some 6 MiB of a process's
// memory before it has sent anything. Elsewhere (a phone build with a static libcurl) the table
// holds the linked functions.
#include <curl/curl.h>

namespace eng {

struct CurlApi {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd*, unsigned int, int, int*);
    CURLMcode (*multi_wakeup)(CURLM*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
};

// libcurl, loaded and globally initialised on the first call; nullptr (logged once) when it cannot
// be opened or lacks a function. Safe to call from any thread.
const CurlApi* Curl();

}  // namespace eng
