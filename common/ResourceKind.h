// The kinds of resource a program's resource list names. A list writes each
// entry as FONT(name), IMAGE(name) or SOUND(name); a reader that wants the
// kinds in id order passes the three macros below.
#pragma once

namespace Common {

enum class ResourceKind { Font, Image, Sound };

#define TESSARINE_FONT_KIND(name) ResourceKind::Font,
#define TESSARINE_IMAGE_KIND(name) ResourceKind::Image,
#define TESSARINE_SOUND_KIND(name) ResourceKind::Sound,

}  // namespace Common
