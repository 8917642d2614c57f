// The catalog of every image and font of both programs: files, whole sizes
// and cel grids, in manifest order. Which ids there are, and their groups,
// come from the programs' resource lists. The painters read their sizes from
// here, so a size changes in one place only.
#include "assets/generator/art/ArtCatalog.h"

#include <cctype>
#include <stdexcept>

#include "assets/generator/art/ArtSizes.h"
#include "assets/generator/art/FontSpecs.h"
#include "assets/generator/data/ResourceLists.h"
#include "common/PowerUps.h"

using namespace Common;

namespace Assets {
namespace {

// Fills the image table from fixed calls and derives the font table from the resource lists.
// CatalogBuilder turns an id, a folder, a cel size and a grid into one entry and takes the group
// from the program's list. The finished image table is checked against both lists before a caller
// sees it. Both tables are built on first request and kept, so later calls return the same
// objects. An image that both programs use has two entries naming one file, and their sizes must
// agree because the file is painted only once.
std::string Lower(std::string text)
{
    // The parameter is already a copy, so it is changed in place. The cast matters because tolower
    // is undefined for negative values other than EOF, which a signed char can hold.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "IMAGE_BTN_START_UP" -> "btn_start_up"
std::string BaseName(const std::string& id)
{
    // Six is the length of "IMAGE_". An id shorter than that makes substr throw std::out_of_range.
    return Lower(id.substr(6));
}

// Appends to a vector the caller owns, which must outlive the builder. The order of the calls is
// the order of the catalog.
class CatalogBuilder {
public:
    explicit CatalogBuilder(std::vector<ImageAsset>& out) : mOut(out) {}

    // Takes the size of one cel, while the entry stores the whole picture: 24 by 24 with 8 columns
    // is stored as 192 by 24. Without a grid the two are equal.
    void Add(Program program, const std::string& id, const std::string& folder, int celWidth,
             int celHeight, int cols = 1, int rows = 1)
    {
        ImageAsset a;
        a.program = program;
        a.id = id;
        a.file = "images/" + folder + BaseName(id) + ".png";
        // Looked up per program, so one id may sit in different groups in the two manifests.
        a.group = ListedResourceOf(program, id, ResourceKind::Image).group;
        a.width = celWidth * cols;
        a.height = celHeight * rows;
        a.rows = rows;
        a.cols = cols;
        mOut.push_back(a);
    }
    // Shorthand for a game image that lies directly under images/, without a subfolder.
    void Game(const std::string& id, int w, int h, int cols = 1, int rows = 1)
    {
        Add(Program::Game, id, "", w, h, cols, rows);
    }

private:
    std::vector<ImageAsset>& mOut;
};

// Both programs pass through here with the same folder and sizes, so their brick entries name the
// same files.
void AddBricks(CatalogBuilder& b, Program program)
{
    for (const BrickShape& brick : BrickShapes())
        b.Add(program, brick.id, "bricks/", brick.width, brick.height, brick.cels, 1);
}

void AddPowerUps(CatalogBuilder& b, Program program)
{
    // ArtPainter::Paint finds power-ups by the prefix IMAGE_UPS_, so an imageName without it would
    // not reach their painter.
    for (const PowerUpKind& powerUp : AllPowerUps())
        b.Add(program, powerUp.imageName, "powerups/", kPowerUpWidth, kPowerUpHeight);
}

// Backdrop images are shared by both programs' manifests.
void AddBackdrops(CatalogBuilder& b, Program program)
{
    b.Add(program, "IMAGE_BACK", "", 800, 600);
    b.Add(program, "IMAGE_BACK2", "", 800, 600);
    b.Add(program, "IMAGE_BACK2_CLOUD", "", 800, 600);
    b.Add(program, "IMAGE_BACK2_LIGHTING1", "", 160, 420);
    b.Add(program, "IMAGE_BACK2_LIGHTING2", "", 200, 360);
    b.Add(program, "IMAGE_BACK3", "", 800, 600);
    // 29 cels of 200 pixels make a sheet 5800 wide. BackdropPainter::Paint divides by the cel
    // count to get the 200 back.
    b.Add(program, "IMAGE_BACK3_VFLASH1", "", kSweepCelWidth, kSweepCelHeight, kSweepCels, 1);
    b.Add(program, "IMAGE_BACK3_VFLASH2", "", 10, 150);
    b.Add(program, "IMAGE_PTC1", "", 16, 16);
}

// The game's entries come before the editor's, so a shared file is painted from the game's entry.
std::vector<ImageAsset> BuildImages()
{
    std::vector<ImageAsset> images;
    CatalogBuilder b(images);
    const Program game = Program::Game;

    b.Add(game, "IMAGE_LOADER_BAR", "", 402, 24);
    b.Add(game, "IMAGE_LOADER_LOGO", "", 800, 600);

    // 256 by 256 pixels: 16 cells of 16 pixels each way. GenerateArt hands this id to the
    // FontWriter, not to ArtPainter.
    b.Game("IMAGE_CNFONT", kGlyphSheetWidth, kGlyphSheetHeight);
    b.Game("IMAGE_MENU", 202, 600);
    b.Game("IMAGE_PIPE", 800, 600);
    AddBackdrops(b, game);
    b.Game("IMAGE_BACK3_FLASH3", 256, 256);
    b.Game("IMAGE_NEXTLEVEL", 110, 62);
    b.Game("IMAGE_BTN_NEXTLEVEL_UP", 78, 24);
    b.Game("IMAGE_BTN_NEXTLEVEL_OVER", 78, 24);
    b.Game("IMAGE_TITLE_CN", 598, 300);
    b.Game("IMAGE_GAMEOVER_BASE", 42, 102);
    b.Game("IMAGE_GAMEOVER_LEFT", 240, 190);
    b.Game("IMAGE_GAMEOVER_RIGHT", 240, 190);
    b.Game("IMAGE_GAMEOVER_TEXT", 172, 74);
    // Both faces count as one cel here: the image is 36 by 18 and its grid stays 1 by 1.
    b.Game("IMAGE_CHECKBOX", 2 * kCheckBoxFace, kCheckBoxFace);
    b.Game("IMAGE_DIALOG_BOX", 96, 96);
    b.Game("IMAGE_DIALOGM_BOX", 96, 96);
    b.Game("IMAGE_DIALOG_BUTTON", 106, 30);
    b.Game("IMAGE_SLIDER_TRACK", 36, 12);
    b.Game("IMAGE_SLIDER_THUMB", 22, 22);
    b.Game("IMAGE_HINTBAR", 800, 22);
    b.Game("IMAGE_SELECTSCENE", 800, 600);
    // The numbers are not padded, so the files run from btn_scene1_up.png to btn_scene10_over.png.
    for (int n = 1; n <= 10; ++n) {
        b.Game("IMAGE_BTN_SCENE" + std::to_string(n) + "_UP", 180, 106);
        b.Game("IMAGE_BTN_SCENE" + std::to_string(n) + "_OVER", 180, 106);
    }
    b.Game("IMAGE_PREV", 110, 62);
    b.Game("IMAGE_BTN_BACK_UP", 78, 24);
    b.Game("IMAGE_BTN_BACK_OVER", 78, 24);
    b.Game("IMAGE_SCENETEXT", 364, 22);
    b.Game("IMAGE_HIBAR", 184, 6);
    for (const char* name : {"START", "CUSTOM", "OPTION", "REGISTER", "QUIT"}) {
        b.Game(std::string("IMAGE_BTN_") + name + "_UP", 140, 44);
        b.Game(std::string("IMAGE_BTN_") + name + "_DOWN", 140, 44);
    }
    b.Game("IMAGE_BTN_CHANGE_PLAYER_UP", 159, 25);
    b.Game("IMAGE_BTN_CHANGE_PLAYER_OVER", 159, 25);
    b.Game("IMAGE_BTN_CHANGE_PLAYER_DOWN", 159, 25);
    b.Game("IMAGE_BTN_RESUME_UP", 140, 44);
    b.Game("IMAGE_BTN_RESUME_DOWN", 140, 44);
    b.Game("IMAGE_BTN_MENU_UP", 140, 44);
    b.Game("IMAGE_BTN_MENU_DOWN", 140, 44);
    // Four cels of 14 pixels side by side, 56 by 14 in all.
    b.Game("IMAGE_ALLICON", 14, 14, 4, 1);
    AddBricks(b, game);
    for (const EffectStrip& e : EffectStrips())
        b.Add(game, e.id, "effects/", e.celWidth, e.celHeight, e.cels, 1);
    AddPowerUps(b, game);
    b.Game("IMAGE_PADDLELONG", 140, 18);
    b.Game("IMAGE_PADDLEMIDDLE", 100, 18);
    b.Game("IMAGE_PADDLESHORT", 66, 18);
    b.Game("IMAGE_SMALLBALL", 14, 14, kBallCels, 1);
    b.Game("IMAGE_LARGEBALL", 24, 24, kBallCels, 1);
    b.Game("IMAGE_FIREBALL", 24, 24, kBallCels, 1);

    // The editor's manifest: its own panel images, and the game's files for
    // everything both programs show.
    const Program editor = Program::Editor;
    // The editor/ folder keeps these files apart from any game image with the same base name.
    b.Add(editor, "IMAGE_TOOLPANEL", "editor/", 800, 333);
    b.Add(editor, "IMAGE_ARROW_UP", "editor/", 74, 33);
    b.Add(editor, "IMAGE_ARROW_DOWN", "editor/", 74, 33);
    AddBackdrops(b, editor);
    // An empty folder gives the same path as the game's entry. GenerateArt skips the second entry
    // for a path, so a size changed here alone would put a wrong size in the editor's entry.
    b.Add(editor, "IMAGE_CHECKBOX", "", 2 * kCheckBoxFace, kCheckBoxFace);
    b.Add(editor, "IMAGE_DIALOG_BOX", "", 96, 96);
    b.Add(editor, "IMAGE_DIALOG_BUTTON", "", 106, 30);
    // The game has this id too, but the folder makes it a separate file, painted on its own.
    b.Add(editor, "IMAGE_HINTBAR", "editor/", 800, 22);
    AddBricks(b, editor);
    AddPowerUps(b, editor);
    b.Add(editor, "IMAGE_DEFAULT", "editor/", 40, 20);
    b.Add(editor, "IMAGE_LARGEBALL", "", 24, 24, kBallCels, 1);
    b.Add(editor, "IMAGE_PADDLEMIDDLE", "", 100, 18);
    return images;
}

// Every font either list names, with the file its font spec writes.
std::vector<FontAsset> BuildFonts()
{
    // A font that both programs list gets two entries with one descriptor path.
    std::vector<FontAsset> fonts;
    for (Program program : {Program::Game, Program::Editor}) {
        for (const ListedResource& entry : ListedResources(program)) {
            if (entry.kind != ResourceKind::Font)
                continue;
            const FontSpec* spec = FindFontSpec(entry.id);
            // Stops the run here rather than leave a listed font without a file name.
            if (spec == nullptr)
                throw std::runtime_error("no font spec for " + entry.id);
            fonts.push_back({program, entry.id, "fonts/" + spec->baseName + ".txt", entry.group});
        }
    }
    return fonts;
}

// Each program's list and the catalog name the same images.
void RequireEveryListedImage(const std::vector<ImageAsset>& images)
{
    for (Program program : {Program::Game, Program::Editor}) {
        // Collected afresh for each program, since an id such as IMAGE_BACK rightly occurs once in
        // each.
        std::vector<std::string> ids;
        for (const ImageAsset& image : images)
            if (image.program == program)
                ids.push_back(image.id);
        RequireEachListedOnce(program, ResourceKind::Image, ids, "art catalog");
    }
}

}  // namespace

const std::vector<ImageAsset>& ImageAssets()
{
    // The check is part of the initialiser: if it throws, the static stays unset and the next call
    // builds again.
    static const std::vector<ImageAsset> images = [] {
        std::vector<ImageAsset> built = BuildImages();
        RequireEveryListedImage(built);
        return built;
    }();
    return images;
}

const std::vector<FontAsset>& FontAssets()
{
    static const std::vector<FontAsset> fonts = BuildFonts();
    return fonts;
}

}  // namespace Assets
