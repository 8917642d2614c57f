// Every resource the editor names, in id order: X(name). The id of a name is
// its place in this list; the manifest "editorresources.xml" uses the same
// texts, all in its one group "Init". Ids 0-1 are fonts, 2-146 images.
#pragma once

#include "game/shared/BoardImageList.h"

#define CORVENAL_EDITOR_RESOURCES(X) \
    X(FONT_DEFAULT) \
    X(FONT_CN) \
    X(IMAGE_TOOLPANEL) \
    X(IMAGE_ARROW_UP) \
    X(IMAGE_ARROW_DOWN) \
    X(IMAGE_BACK) \
    X(IMAGE_BACK2) \
    X(IMAGE_BACK2_CLOUD) \
    X(IMAGE_BACK2_LIGHTING1) \
    X(IMAGE_BACK2_LIGHTING2) \
    X(IMAGE_BACK3) \
    X(IMAGE_BACK3_VFLASH1) \
    X(IMAGE_BACK3_VFLASH2) \
    X(IMAGE_PTC1) \
    X(IMAGE_CHECKBOX) \
    X(IMAGE_DIALOG_BOX) \
    X(IMAGE_DIALOG_BUTTON) \
    X(IMAGE_HINTBAR) \
    TESSARINE_BRICK_IMAGES(X) \
    TESSARINE_POWERUP_IMAGES(X) \
    X(IMAGE_DEFAULT) \
    X(IMAGE_LARGEBALL) \
    X(IMAGE_PADDLEMIDDLE)
