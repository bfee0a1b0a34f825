#include "services/StoreLinks.h"

#include <algorithm>
#include <cctype>

#include "platform/services/Device.h"
#include "platform/services/Http.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"

namespace {
// What is refused came from outside (a downloaded document, a flag): control characters in it
// would break the log line, or forge another.
std::string Printable(std::string_view text) {
    std::string printable;
    for (unsigned char c : text)
        printable += std::iscntrl(c) ? '?' : static_cast<char>(c);
    return printable;
}

void Open(const std::string& url) {
    if (Device* device = Platform().device)
        device->OpenUrl(url);
    else
        LogError("No device to open " + url);
}
} // namespace

bool IsPackageId(std::string_view id) {
    // Spelled out rather than std::isalnum, which a locale may widen.
    const auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    };
    return !id.empty() && std::all_of(id.begin(), id.end(), allowed);
}

void OpenStorePage(const std::string& packageId) {
    if (!IsPackageId(packageId)) {
        LogWarning("Store link refused: \"" + Printable(packageId) + "\" is not a package id");
        return;
    }
    Open("market://details?id=" + packageId);
}

void OpenWebPage(const std::string& url) {
    if (!IsWebUrl(url)) {
        LogWarning("Page refused: \"" + Printable(url) + "\" is not an http or https address");
        return;
    }
    Open(url);
}
