// The cross-promotion document is downloaded from a server the game trusts no further than the
// network. It is read with the game's own record, and a document read whole is shuffled as the
// panel shuffles it: every app stays in it, none is lost or made up.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/Finding.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"
#include "services/GameMoreApp.h"

namespace {

std::vector<std::string> Packages(const App& apps) {
    std::vector<std::string> packages;
    for (const crossData& entry : apps.crossData)
        packages.push_back(entry.packageUrl + '\n' + entry.name_vi + '\n' + entry.icon128);
    std::ranges::sort(packages);
    return packages;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<App> apps = ReadJson<App>({reinterpret_cast<const char*>(data), size});
    if (!apps) return 0;
    // The same draws for the same input, so a finding replays.
    SystemRandom random(size);
    Platform().random = &random;
    const std::vector<std::string> before = Packages(*apps);
    apps->ShuffleApps();
    Platform().random = nullptr;
    Expect(Packages(*apps) == before, "shuffling keeps every app of the document, once");
    return 0;
}
