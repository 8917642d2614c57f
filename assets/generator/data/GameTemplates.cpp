/*
 * Builds the templates by whose names the game makes its objects. Each one takes its size and cel
 * count from the art catalog, so new art changes the templates without an edit here, while the
 * object's family decides its pace and whether the animation repeats. BrickTemplate and
 * PowerUpTemplate also serve the editor's palettes, which set the position afterwards.
 */
#include "assets/generator/data/GameTemplates.h"

#include "assets/generator/data/BrickSet.h"
#include "assets/generator/data/CatalogLookup.h"
#include "common/PowerUps.h"
#include "framework/core/TextUtils.h"

using namespace Common;

namespace Assets {

namespace {

const char kTemplatePrefix[] = "template";

// Animation pace of each family of objects, in 10 ms updates per cel.
const int kBrickDelay = 6;
const int kHoleDelay = 5;  // the game sets 5 again when a hole lets a ball go
const int kBallDelay = 4;
const int kOverlayDelay = 3;
const int kPowerUpDelay = 4;
const int kEffectDelay = 2;
const int kLongEffectDelay = 3;  // strips of many cels: big blasts linger a little
// From 10 cels on a strip gets 3 updates per cel: 10 cels last 10 * 3 * 10 = 300 ms, while 9 cels
// at 2 updates last 180 ms.
const int kLongEffectCels = 10;

// A template of an image; a looping animation when the image has cels.
ObjectTemplate MakeTemplate(const std::string& name, const std::string& imageId, int loop,
                            int delay)
{
    const CelShape shape = GameCelShape(imageId);
    ObjectTemplate spec;
    spec.Name = kTemplatePrefix + name;
    spec.ImageName = imageId;
    spec.Width = float(shape.width);
    spec.Height = float(shape.height);
    spec.FrameCount = shape.cels;
    spec.Frame = 0;
    spec.FrameLoop = loop;
    // A single cel has nothing to step to, so its step is 0.
    spec.FrameStep = shape.cels > 1 ? 1 : 0;
    spec.FrameDelay = delay;
    return spec;
}

// The image id follows from the name: ups_fireball takes IMAGE_UPS_FIREBALL and becomes
// templateups_fireball.
ObjectTemplate LoopingTemplate(const std::string& name, int delay)
{
    return MakeTemplate(name, "IMAGE_" + Vell::ToUpperText(name), ObjectTemplate::LOOP_RESTART,
                        delay);
}

}  // namespace

const std::vector<std::string>& EffectNames()
{
    // Every effect name that EffectTableText can write stands in this list; a new one there needs
    // an entry here, or data/template.dat has no template for it.
    static const std::vector<std::string> names = {
        "explode",       "largeredbom",    "largetrailbom", "littleballbom",  "middleflashbom",
        "middlestarbom", "middletrailbom", "shootfire",     "smallballbom",   "smallbluebom",
        "smallredbom",   "smallyellowbom", "hitexplode",    "hitfireexplode", "hitshatter1a",
        "dead2",         "hitfireball2",   "hitexplode2",   "dead3",          "hitfireball3",
        "hitexplode3",
    };
    return names;
}

const std::vector<std::string>& PowerUpNames()
{
    static const std::vector<std::string> names = PowerUpNamesInDrawOrder();
    return names;
}

ObjectTemplate BrickTemplate(const std::string& code, int number)
{
    const int delay = IsHoleCode(code) ? kHoleDelay : kBrickDelay;
    return MakeTemplate(BrickName(code, number), BrickImageName(code, number),
                        ObjectTemplate::LOOP_RESTART, delay);
}

ObjectTemplate PowerUpTemplate(const std::string& powerUp)
{
    return LoopingTemplate(powerUp, kPowerUpDelay);
}

std::vector<ObjectTemplate> GameTemplates()
{
    std::vector<ObjectTemplate> templates;
    for (const char* paddle : {"paddlemiddle", "paddlelong", "paddleshort"})
        templates.push_back(LoopingTemplate(paddle, kBallDelay));
    for (const char* ball : {"largeball", "smallball", "fireball"})
        templates.push_back(LoopingTemplate(ball, kBallDelay));
    for (const char* overlay : {"fire", "newball", "makeball"})
        templates.push_back(LoopingTemplate(overlay, kOverlayDelay));
    // The bounce pad is an effect sprite: it must loop, or the game would end
    // it like a finished animation.
    templates.push_back(LoopingTemplate("bounce", kOverlayDelay));
    for (const std::string& powerUp : PowerUpNames())
        templates.push_back(PowerUpTemplate(powerUp));
    for (const std::string& effect : EffectNames()) {
        const std::string image = "IMAGE_" + Vell::ToUpperText(effect);
        const int delay =
            GameCelShape(image).cels >= kLongEffectCels ? kLongEffectDelay : kEffectDelay;
        // LOOP_ONCE is for the effects alone: the other groups in this list are built with
        // LOOP_RESTART.
        templates.push_back(MakeTemplate(effect, image, ObjectTemplate::LOOP_ONCE, delay));
    }
    // The names from this list are what ReportRules hands to the level check, so it has to hold
    // every brick a level may use.
    for (const BrickKind& kind : BrickKinds())
        for (int number : kind.numbers)
            templates.push_back(BrickTemplate(kind.code, number));
    return templates;
}

}  // namespace Assets
