// Turns a level's brick objects into the brick sprites that play with them,
// for the level start and for anything else that lays out bricks.
#pragma once

namespace Common {
class ObjectTemplate;
}  // namespace Common

namespace Tessarine {

class Sprite;

class BrickSprites {
public:
    // The brick's sprite, filed at once: the object gets the image its image
    // name names, the sprite the object's name and power-up, a contact circle
    // for the round bricks and the hit points of its code.
    static Sprite* Create(Common::ObjectTemplate* brick);
};

}  // namespace Tessarine
