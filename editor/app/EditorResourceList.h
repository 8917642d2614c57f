// Every resource the editor names, in id order: FONT(name) or IMAGE(name), so
// each entry's kind is written where it is listed. The id of a name is its
// place in this list; the manifest "editorresources.xml" uses the same texts,
// all in its one group "Init", and the data generator reads this list to
// write it. Ids 0-1 are fonts, 2-146 images.
#pragma once

#include "common/BoardImageList.h"
#include "common/SharedImages.h"

#define CORVENAL_EDITOR_RESOURCES(FONT, IMAGE) \
    FONT(FONT_DEFAULT)                         \
    FONT(FONT_CN)                              \
    IMAGE(IMAGE_TOOLPANEL)                     \
    IMAGE(IMAGE_ARROW_UP)                      \
    IMAGE(IMAGE_ARROW_DOWN)                    \
    TESSARINE_BACKDROP_IMAGES(IMAGE)           \
    IMAGE(IMAGE_PTC1)                          \
    IMAGE(IMAGE_CHECKBOX)                      \
    IMAGE(IMAGE_DIALOG_BOX)                    \
    IMAGE(IMAGE_DIALOG_BUTTON)                 \
    IMAGE(IMAGE_HINTBAR)                       \
    TESSARINE_BRICK_IMAGES(IMAGE)              \
    TESSARINE_POWERUP_IMAGES(IMAGE)            \
    IMAGE(IMAGE_DEFAULT)                       \
    IMAGE(IMAGE_LARGEBALL)                     \
    IMAGE(IMAGE_PADDLEMIDDLE)
