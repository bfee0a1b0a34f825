/*
 * Deals names and pictures to bot seats from the front of two pools and moves what it deals to
 * matching in-use lists. InfoPlayerBot has to fill the name pool before seats draw from it, and
 * ClearInfoPlayerBot ends that round. A swap draws the new identity first and only then releases
 * the old one to the back of its pool.
 */
#include "shell/NameController.h"

#include <algorithm>

#include "money_view/BettingController.h"
#include "platform/util/Log.h"
#include "table/TableController.h"

const std::array<std::string, 32> NameController::kBotNames{
    // The personal names are written without diacritics, as players type them into a profile.
    "Nguyen Van Nam", "Tran Thi Lan", "Le Minh Tuan", "Pham Quoc Bao", "Hoang Thu Ha", "Vu Duc Anh", "Dang Ngoc Mai",
    "Bui Thanh Long", "Phan T.Hoa",   "Do Hai Yen",   "Ngo Gia Huy",   "Duong Khanh",  "cobac88",    "thanbai",
    "soigia",         "KenDo",        "hoang99",      "meomuop",       "vuadao7",      "nhatui",     "ga_con",
    "ken2k",          "catmap",       "BeoMap",       "bin1995",       "buondoi",      "xuikhong",   "tuanvip9",
    "SuSu",           "toanday",      "mai3108",      "lamgiau",
};

namespace {
// Two sprites are one picture when they name the same scene image and carry the same pixels.
bool SamePicture(const Sprite& a, const Sprite& b) { return a.name == b.name && a.picture == b.picture; }

// Removes at most one match, so a value listed twice keeps its other entry. The result tells
// SwapValuePlayer whether the old value was really in use and may go back to its pool.
template <class T, class Same> bool EraseFirst(std::vector<T>& list, const T& value, Same same) {
    auto found = std::find_if(list.begin(), list.end(), [&](const T& entry) { return same(entry, value); });
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

bool EraseFirstName(std::vector<std::string>& list, const std::string& name) {
    return EraseFirst(list, name, std::equal_to<>{});
}

bool EraseFirstPicture(std::vector<Sprite>& list, const Sprite& picture) {
    return EraseFirst(list, picture, SamePicture);
}
} // namespace

// Appends without looking for names already there, so ClearInfoPlayerBot has to run between two
// calls; otherwise each name would be in the pool twice.
void NameController::InfoPlayerBot() { namePlayer.insert(namePlayer.end(), nameBot.begin(), nameBot.end()); }

// Names are simply dropped because InfoPlayerBot can refill them from nameBot. Pictures have no
// such source, so those in use must return to the pool before their list is cleared.
void NameController::ClearInfoPlayerBot() {
    namePlayer.clear();
    namePlayerTemp.clear();
    avatar.insert(avatar.end(), avatarTemp.begin(), avatarTemp.end());
    avatarTemp.clear();
}

// Checks the seats' labels as well as namePlayerTemp, because ClearInfoPlayerBot can empty that
// list while seats still show their names.
std::string NameController::UnusedName() const {
    auto shown = [](const std::string& name) {
        const TableController* table = TableController::instance;
        if (!table) return false;
        return std::any_of(
            table->initPlayerViews.begin(), table->initPlayerViews.end(),
            [&](const Ref<PlayerView>& seat) { return seat && seat->namePlayer && seat->namePlayer->text == name; });
    };
    for (const std::string& name : nameBot)
        if (std::find(namePlayerTemp.begin(), namePlayerTemp.end(), name) == namePlayerTemp.end() && !shown(name))
            return name;
    // With all 32 names taken, the first one is used a second time.
    return nameBot.front();
}

void NameController::SetValuePlayer(Ref<PlayerView> pv, bool swap) {
    if (!pv) return;
    std::string name;
    if (!namePlayer.empty()) {
        name = namePlayer.front();
    } else {
        name = UnusedName();
        Log("NameController: the name pool is empty; \"" + name + "\" plays again");
    }
    const bool drawsPicture = !avatar.empty();
    // This is a copy, not a reference, because the pool's front entry is erased further down.
    const Sprite picture = drawsPicture ? avatar.front() : (pv->avatar ? pv->avatar->sprite : Sprite{});

    const BettingController* betting = BettingController::instance;
    const Money money = 100 * static_cast<Money>(betting ? betting->GetGroundMoney() : 0);
    pv->SetValue(name, money, picture, swap);

    // A name lent by UnusedName is not in the pool, so this removes nothing, yet the name is still
    // recorded as in use.
    EraseFirstName(namePlayer, name);
    namePlayerTemp.push_back(name);
    if (drawsPicture) {
        EraseFirstPicture(avatar, picture);
        avatarTemp.push_back(picture);
    }
}

void NameController::SwapValuePlayer(Ref<PlayerView> pv) {
    if (!pv) return;
    const std::string oldName = pv->namePlayer ? pv->namePlayer->text : std::string{};
    const Sprite oldPicture = pv->avatar ? pv->avatar->sprite : Sprite{};
    const bool drawsPicture = !avatar.empty();
    // The old identity is still marked as in use during this draw, so even with an empty name pool
    // UnusedName passes over it while another name is free.
    SetValuePlayer(pv, true);

    if (EraseFirstName(namePlayerTemp, oldName)) namePlayer.push_back(oldName);
    // With no picture to draw the seat kept its own, which therefore stays in use.
    if (drawsPicture && EraseFirstPicture(avatarTemp, oldPicture)) avatar.push_back(oldPicture);
}
