// Every resource the game names, in id order, by manifest group: each entry
// is FONT(name), IMAGE(name) or SOUND(name), so its kind is written where
// it is listed. The id of a name is its place in TESSARINE_GAME_RESOURCES;
// the manifest "resources.xml" uses the same texts in the same groups, and
// the data generator reads these lists to write it.
#pragma once

#include "common/BoardImageList.h"
#include "common/SharedImages.h"

namespace Tessarine {

// Group "Init": what the game needs before anything is shown.
#define TESSARINE_INIT_RESOURCES(FONT, IMAGE, SOUND) FONT(FONT_DEFAULT)

// Group "FormLoading": the loading screen.
#define TESSARINE_FORMLOADING_RESOURCES(FONT, IMAGE, SOUND) \
    IMAGE(IMAGE_LOADER_BAR)                                 \
    IMAGE(IMAGE_LOADER_LOGO)

// Group "Game": everything else, loaded behind the loading screen.
#define TESSARINE_GAME_GROUP_RESOURCES(FONT, IMAGE, SOUND) \
    FONT(FONT_CN1)                                         \
    FONT(FONT_CN2)                                         \
    FONT(FONT_CN3)                                         \
    FONT(FONT_LEVELTEXT)                                   \
    IMAGE(IMAGE_CNFONT)                                    \
    IMAGE(IMAGE_MENU)                                      \
    IMAGE(IMAGE_PIPE)                                      \
    TESSARINE_BACKDROP_IMAGES(IMAGE)                       \
    IMAGE(IMAGE_BACK3_FLASH3)                              \
    IMAGE(IMAGE_NEXTLEVEL)                                 \
    IMAGE(IMAGE_BTN_NEXTLEVEL_UP)                          \
    IMAGE(IMAGE_BTN_NEXTLEVEL_OVER)                        \
    IMAGE(IMAGE_PTC1)                                      \
    IMAGE(IMAGE_TITLE_CN)                                  \
    IMAGE(IMAGE_GAMEOVER_BASE)                             \
    IMAGE(IMAGE_GAMEOVER_LEFT)                             \
    IMAGE(IMAGE_GAMEOVER_RIGHT)                            \
    IMAGE(IMAGE_GAMEOVER_TEXT)                             \
    IMAGE(IMAGE_CHECKBOX)                                  \
    IMAGE(IMAGE_DIALOG_BOX)                                \
    IMAGE(IMAGE_DIALOGM_BOX)                               \
    IMAGE(IMAGE_DIALOG_BUTTON)                             \
    IMAGE(IMAGE_SLIDER_TRACK)                              \
    IMAGE(IMAGE_SLIDER_THUMB)                              \
    IMAGE(IMAGE_HINTBAR)                                   \
    IMAGE(IMAGE_SELECTSCENE)                               \
    IMAGE(IMAGE_BTN_SCENE1_UP)                             \
    IMAGE(IMAGE_BTN_SCENE1_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE2_UP)                             \
    IMAGE(IMAGE_BTN_SCENE2_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE3_UP)                             \
    IMAGE(IMAGE_BTN_SCENE3_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE4_UP)                             \
    IMAGE(IMAGE_BTN_SCENE4_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE5_UP)                             \
    IMAGE(IMAGE_BTN_SCENE5_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE6_UP)                             \
    IMAGE(IMAGE_BTN_SCENE6_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE7_UP)                             \
    IMAGE(IMAGE_BTN_SCENE7_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE8_UP)                             \
    IMAGE(IMAGE_BTN_SCENE8_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE9_UP)                             \
    IMAGE(IMAGE_BTN_SCENE9_OVER)                           \
    IMAGE(IMAGE_BTN_SCENE10_UP)                            \
    IMAGE(IMAGE_BTN_SCENE10_OVER)                          \
    IMAGE(IMAGE_PREV)                                      \
    IMAGE(IMAGE_BTN_BACK_UP)                               \
    IMAGE(IMAGE_BTN_BACK_OVER)                             \
    IMAGE(IMAGE_SCENETEXT)                                 \
    IMAGE(IMAGE_HIBAR)                                     \
    IMAGE(IMAGE_BTN_START_UP)                              \
    IMAGE(IMAGE_BTN_START_DOWN)                            \
    IMAGE(IMAGE_BTN_CUSTOM_UP)                             \
    IMAGE(IMAGE_BTN_CUSTOM_DOWN)                           \
    IMAGE(IMAGE_BTN_OPTION_UP)                             \
    IMAGE(IMAGE_BTN_OPTION_DOWN)                           \
    IMAGE(IMAGE_BTN_REGISTER_UP)                           \
    IMAGE(IMAGE_BTN_REGISTER_DOWN)                         \
    IMAGE(IMAGE_BTN_QUIT_UP)                               \
    IMAGE(IMAGE_BTN_QUIT_DOWN)                             \
    IMAGE(IMAGE_BTN_CHANGE_PLAYER_UP)                      \
    IMAGE(IMAGE_BTN_CHANGE_PLAYER_OVER)                    \
    IMAGE(IMAGE_BTN_CHANGE_PLAYER_DOWN)                    \
    IMAGE(IMAGE_BTN_RESUME_UP)                             \
    IMAGE(IMAGE_BTN_RESUME_DOWN)                           \
    IMAGE(IMAGE_BTN_MENU_UP)                               \
    IMAGE(IMAGE_BTN_MENU_DOWN)                             \
    IMAGE(IMAGE_ALLICON)                                   \
    TESSARINE_BRICK_IMAGES(IMAGE)                          \
    IMAGE(IMAGE_BOUNCE)                                    \
    IMAGE(IMAGE_EXPLODE)                                   \
    IMAGE(IMAGE_FIRE)                                      \
    IMAGE(IMAGE_LARGEREDBOM)                               \
    IMAGE(IMAGE_LARGETRAILBOM)                             \
    IMAGE(IMAGE_LITTLEBALLBOM)                             \
    IMAGE(IMAGE_MAKEBALL)                                  \
    IMAGE(IMAGE_MIDDLEFLASHBOM)                            \
    IMAGE(IMAGE_MIDDLESTARBOM)                             \
    IMAGE(IMAGE_MIDDLETRAILBOM)                            \
    IMAGE(IMAGE_NEWBALL)                                   \
    IMAGE(IMAGE_SHOOTFIRE)                                 \
    IMAGE(IMAGE_SMALLBALLBOM)                              \
    IMAGE(IMAGE_SMALLBLUEBOM)                              \
    IMAGE(IMAGE_SMALLREDBOM)                               \
    IMAGE(IMAGE_SMALLYELLOWBOM)                            \
    IMAGE(IMAGE_HITEXPLODE)                                \
    IMAGE(IMAGE_HITFIREEXPLODE)                            \
    IMAGE(IMAGE_HITSHATTER1A)                              \
    IMAGE(IMAGE_DEAD2)                                     \
    IMAGE(IMAGE_HITFIREBALL2)                              \
    IMAGE(IMAGE_HITEXPLODE2)                               \
    IMAGE(IMAGE_DEAD3)                                     \
    IMAGE(IMAGE_HITFIREBALL3)                              \
    IMAGE(IMAGE_HITEXPLODE3)                               \
    TESSARINE_POWERUP_IMAGES(IMAGE)                        \
    IMAGE(IMAGE_PADDLELONG)                                \
    IMAGE(IMAGE_PADDLEMIDDLE)                              \
    IMAGE(IMAGE_PADDLESHORT)                               \
    IMAGE(IMAGE_FLARE)                                     \
    IMAGE(IMAGE_FLAREBRICK)                                \
    IMAGE(IMAGE_SMALLBALL)                                 \
    IMAGE(IMAGE_LARGEBALL)                                 \
    IMAGE(IMAGE_FIREBALL)                                  \
    SOUND(SOUND_VOLUMEHINT)                                \
    SOUND(SOUND_BTNSLIDE)                                  \
    SOUND(SOUND_FINISHED)                                  \
    SOUND(SOUND_GAMEOVER)                                  \
    SOUND(SOUND_BRICKAPPEAR)                               \
    SOUND(SOUND_BALLAPPEAR)                                \
    SOUND(SOUND_CHANGEPADDLE)                              \
    SOUND(SOUND_BIGBALL)                                   \
    SOUND(SOUND_SMALLBALL)                                 \
    SOUND(SOUND_ADDVEL)                                    \
    SOUND(SOUND_SUBVEL)                                    \
    SOUND(SOUND_MULTIBALL)                                 \
    SOUND(SOUND_SWIRL_IN)                                  \
    SOUND(SOUND_SWIRL_OUT)                                 \
    SOUND(SOUND_FIREBALL)                                  \
    SOUND(SOUND_NEWBALL)                                   \
    SOUND(SOUND_THRUBALL)                                  \
    SOUND(SOUND_ADDLIVE)                                   \
    SOUND(SOUND_SUBLIVE)                                   \
    SOUND(SOUND_BOUNCE)                                    \
    SOUND(SOUND_CONVERT)                                   \
    SOUND(SOUND_BRICKUP)                                   \
    SOUND(SOUND_BRICKDOWN)                                 \
    SOUND(SOUND_FIREEXPLODE)                               \
    SOUND(SOUND_REVERSE)                                   \
    SOUND(SOUND_BALLHITPADDLE)                             \
    SOUND(SOUND_FIREBALLHIT)                               \
    SOUND(SOUND_HITBORDER)                                 \
    SOUND(SOUND_BALLDEAD)                                  \
    SOUND(SOUND_IRON)                                      \
    SOUND(SOUND_THRUHIT)                                   \
    SOUND(SOUND_HITCRASH)                                  \
    SOUND(SOUND_HITPOWER)                                  \
    SOUND(SOUND_BUTTON)

// All three groups in load order: ids 0 ("Init"), 1-2 ("FormLoading") and
// 3-271 ("Game").
#define TESSARINE_GAME_RESOURCES(FONT, IMAGE, SOUND)    \
    TESSARINE_INIT_RESOURCES(FONT, IMAGE, SOUND)        \
    TESSARINE_FORMLOADING_RESOURCES(FONT, IMAGE, SOUND) \
    TESSARINE_GAME_GROUP_RESOURCES(FONT, IMAGE, SOUND)

}  // namespace Tessarine
