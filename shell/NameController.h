#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Sprite.h"
#include "seats/PlayerView.h"
#include "table/TableScreens.h"

// The bots' names and avatars. Names and pictures are drawn from the front of two pools, so no two
// bots at the table share one; those in use are kept aside and go back to the end of their pool when
// a bot is replaced or the table is cleared.
class NameController : public BotIdentities {
public:
    // The 32 names bots play under: twelve personal names, then twenty nicknames.
    static const std::array<std::string, 32> kBotNames;

    std::vector<std::string> namePlayer;     // the name pool: names no bot has (scene; filled by InfoPlayerBot)
    std::vector<std::string> namePlayerTemp; // names of the bots at the table
    std::vector<Sprite> avatar;              // the avatar pool: pictures no bot has (scene)
    std::vector<Sprite> avatarTemp;          // pictures of the bots at the table
    std::array<std::string, 32> nameBot = kBotNames;

    // The built-in names, in order, onto the end of the name pool.
    void InfoPlayerBot();
    // No names in the pool or in use; every picture in use back onto the end of the avatar pool.
    void ClearInfoPlayerBot();

    // The next name and picture from the pools, and 100 table stakes. An empty name pool (the
    // options panel closed while bots still play) lends a built-in name no seat at the table shows;
    // an empty avatar pool leaves the seat its picture.
    void SetValuePlayer(Ref<PlayerView> pv, bool swap) override;
    // The seat's next identity, and its old name and picture onto the end of their pools.
    void SwapValuePlayer(Ref<PlayerView> pv) override;

private:
    // A built-in name neither in use nor shown by a seat at the table.
    std::string UnusedName() const;
};
