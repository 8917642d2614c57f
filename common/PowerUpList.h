// Every power-up, the one place to add one (its picture is painted by the
// generator from its image id):
//   X(name, image id, random-draw number or 0 when never drawn, action)
// The rows run in the order of the images in both programs' resource lists,
// so a new power-up goes at the end to keep the ids of everything before it.
// The action is the game's GameLogic operation run when the paddle catches
// it; the draw numbers run 1 to the count of drawn power-ups without a gap.
#pragma once

namespace Common {

#define TESSARINE_POWERUP_ROWS(ROW, X)                                     \
    ROW(X, "ups_down", IMAGE_UPS_DOWN, 17, ApplyDown)                      \
    ROW(X, "ups_addvel", IMAGE_UPS_ADDVEL, 14, ApplyAddVel)                \
    ROW(X, "ups_subvel", IMAGE_UPS_SUBVEL, 4, ApplySubVel)                 \
    ROW(X, "ups_newball", IMAGE_UPS_NEWBALL, 5, ApplyNewBall)              \
    ROW(X, "ups_fireball", IMAGE_UPS_FIREBALL, 8, ApplyFireball)           \
    ROW(X, "ups_up", IMAGE_UPS_UP, 1, ApplyUp)                             \
    ROW(X, "ups_largeball", IMAGE_UPS_LARGEBALL, 7, ApplyLargeBall)        \
    ROW(X, "ups_smallball", IMAGE_UPS_SMALLBALL, 18, ApplySmallBall)       \
    ROW(X, "ups_longpaddle", IMAGE_UPS_LONGPADDLE, 6, ApplyLongPaddle)     \
    ROW(X, "ups_shortpaddle", IMAGE_UPS_SHORTPADDLE, 15, ApplyShortPaddle) \
    ROW(X, "ups_explode", IMAGE_UPS_EXPLODE, 10, ApplyExplode)             \
    ROW(X, "ups_threeball", IMAGE_UPS_THREEBALL, 3, ApplyThreeBall)        \
    ROW(X, "ups_eightball", IMAGE_UPS_EIGHTBALL, 9, ApplyEightBall)        \
    ROW(X, "ups_thru", IMAGE_UPS_THRU, 2, ApplyThru)                       \
    ROW(X, "ups_reverse", IMAGE_UPS_REVERSE, 16, ApplyReverse)             \
    ROW(X, "ups_cannon", IMAGE_UPS_CANNON, 0, ApplyCannon)                 \
    ROW(X, "ups_sublive", IMAGE_UPS_SUBLIVE, 19, ApplySubLive)             \
    ROW(X, "ups_addlive", IMAGE_UPS_ADDLIVE, 13, ApplyAddLive)             \
    ROW(X, "ups_bounce", IMAGE_UPS_BOUNCE, 12, ApplyBounce)                \
    ROW(X, "ups_convert", IMAGE_UPS_CONVERT, 11, ApplyConvert)

#define TESSARINE_POWERUP_WHOLE_ROW(X, name, image, number, action) X(name, image, number, action)
#define TESSARINE_POWERUP_IMAGE_OF_ROW(X, name, image, number, action) X(image)

// X(name, image id, draw number, action) for every power-up.
#define TESSARINE_POWERUPS(X) TESSARINE_POWERUP_ROWS(TESSARINE_POWERUP_WHOLE_ROW, X)
// X(image id) for every power-up, as the resource lists take them.
#define TESSARINE_POWERUP_IMAGES(X) TESSARINE_POWERUP_ROWS(TESSARINE_POWERUP_IMAGE_OF_ROW, X)

}  // namespace Common
