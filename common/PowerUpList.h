// Every power-up, the one place to add one (its picture is painted by the
// generator from its image id):
//   X(name, image id, random-draw number or 0 when never drawn, action,
//     reward rank, trap rank)
// The rows run in the order of the images in both programs' resource lists,
// so a new power-up goes at the end to keep the ids of everything before it.
// The action is the game's GameLogic operation run when the paddle catches
// it; the draw numbers run 1 to the count of drawn power-ups without a gap.
// The level generator hands out rewards where they are hard to reach and
// traps where they are caught first, the lower ranks in the easier levels:
// the ranks run 1 to the count of each without a gap, 0 for the others.
#pragma once

namespace Common {

#define TESSARINE_POWERUP_ROWS(ROW, X)                                           \
    ROW(X, "ups_down", IMAGE_UPS_DOWN, 17, ApplyDown, 0, 5)                      \
    ROW(X, "ups_addvel", IMAGE_UPS_ADDVEL, 14, ApplyAddVel, 0, 1)                \
    ROW(X, "ups_subvel", IMAGE_UPS_SUBVEL, 4, ApplySubVel, 5, 0)                 \
    ROW(X, "ups_newball", IMAGE_UPS_NEWBALL, 5, ApplyNewBall, 7, 0)              \
    ROW(X, "ups_fireball", IMAGE_UPS_FIREBALL, 8, ApplyFireball, 4, 0)           \
    ROW(X, "ups_up", IMAGE_UPS_UP, 1, ApplyUp, 10, 0)                            \
    ROW(X, "ups_largeball", IMAGE_UPS_LARGEBALL, 7, ApplyLargeBall, 3, 0)        \
    ROW(X, "ups_smallball", IMAGE_UPS_SMALLBALL, 18, ApplySmallBall, 0, 3)       \
    ROW(X, "ups_longpaddle", IMAGE_UPS_LONGPADDLE, 6, ApplyLongPaddle, 1, 0)     \
    ROW(X, "ups_shortpaddle", IMAGE_UPS_SHORTPADDLE, 15, ApplyShortPaddle, 0, 2) \
    ROW(X, "ups_explode", IMAGE_UPS_EXPLODE, 10, ApplyExplode, 0, 0)             \
    ROW(X, "ups_threeball", IMAGE_UPS_THREEBALL, 3, ApplyThreeBall, 2, 0)        \
    ROW(X, "ups_eightball", IMAGE_UPS_EIGHTBALL, 9, ApplyEightBall, 8, 0)        \
    ROW(X, "ups_thru", IMAGE_UPS_THRU, 2, ApplyThru, 6, 0)                       \
    ROW(X, "ups_reverse", IMAGE_UPS_REVERSE, 16, ApplyReverse, 0, 4)             \
    ROW(X, "ups_cannon", IMAGE_UPS_CANNON, 0, ApplyCannon, 0, 0)                 \
    ROW(X, "ups_sublive", IMAGE_UPS_SUBLIVE, 19, ApplySubLive, 0, 6)             \
    ROW(X, "ups_addlive", IMAGE_UPS_ADDLIVE, 13, ApplyAddLive, 0, 0)             \
    ROW(X, "ups_bounce", IMAGE_UPS_BOUNCE, 12, ApplyBounce, 9, 0)                \
    ROW(X, "ups_convert", IMAGE_UPS_CONVERT, 11, ApplyConvert, 0, 0)

#define TESSARINE_POWERUP_WHOLE_ROW(X, name, image, number, action, reward, trap) \
    X(name, image, number, action)
#define TESSARINE_POWERUP_IMAGE_OF_ROW(X, name, image, number, action, reward, trap) X(image)
#define TESSARINE_POWERUP_RANKS_OF_ROW(X, name, image, number, action, reward, trap) \
    X(name, reward, trap)

// X(name, image id, draw number, action) for every power-up.
#define TESSARINE_POWERUPS(X) TESSARINE_POWERUP_ROWS(TESSARINE_POWERUP_WHOLE_ROW, X)
// X(image id) for every power-up, as the resource lists take them.
#define TESSARINE_POWERUP_IMAGES(X) TESSARINE_POWERUP_ROWS(TESSARINE_POWERUP_IMAGE_OF_ROW, X)
// X(name, reward rank, trap rank) for every power-up.
#define TESSARINE_POWERUP_RANKS(X) TESSARINE_POWERUP_ROWS(TESSARINE_POWERUP_RANKS_OF_ROW, X)

}  // namespace Common
