/*
 * Builds the XML text of a program's resource list from the font, image and sound catalogs.
 * ManifestText asks GroupsOf for the group names, then joins the blocks that GroupText makes by
 * filtering the catalogs by program and group. The entries of a block keep catalog order, fonts
 * before images before sounds, so the same catalogs give the same text.
 */
#include "assets/generator/data/ManifestText.h"

#include <vector>

#include "assets/generator/audio/AudioCatalog.h"

namespace Assets {

namespace {

// Groups in the order the programs load them; a group the catalogs name
// beyond these follows in the order it first appears.
const char* const kGroupOrder[] = {"Init", "FormLoading", "Game"};

// Goes over the characters once, so the ampersand of a replacement is not escaped again.
// Apostrophes stay as they are, because the attributes written here are in double quotes.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The sound manager tries its file kinds itself, so a sound is named
// without its extension.
std::string WithoutExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "a.b/hit" is returned whole, while
    // "a/hit.wav" becomes "a/hit".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::vector<std::string> GroupsOf(Program program)
{
    // Starts with the fixed groups even if the program has nothing in them; GroupText later turns
    // such a group into no text.
    std::vector<std::string> groups(std::begin(kGroupOrder), std::end(kGroupOrder));
    // Adds a name only if it is not there yet, which keeps first-seen order and gives each group
    // one block.
    auto note = [&groups](const std::string& group) {
        for (const std::string& known : groups)
            if (known == group)
                return;
        groups.push_back(group);
    };
    for (const FontAsset& font : FontAssets())
        if (font.program == program)
            note(font.group);
    for (const ImageAsset& image : ImageAssets())
        if (image.program == program)
            note(image.group);
    for (const SoundAsset& sound : SoundAssets())
        if (sound.program == program)
            note(sound.group);
    return groups;
}

std::string ImageElement(const ImageAsset& image)
{
    std::string line =
        "    <Image id=\"" + Escaped(image.id) + "\" path=\"" + Escaped(image.file) + "\"";
    // A count of 1 goes unwritten, so a missing rows or cols attribute has to be read as 1.
    if (image.rows > 1)
        line += " rows=\"" + std::to_string(image.rows) + "\"";
    if (image.cols > 1)
        line += " cols=\"" + std::to_string(image.cols) + "\"";
    return line + "/>\n";
}

std::string GroupText(Program program, const std::string& group)
{
    std::string body;
    for (const FontAsset& font : FontAssets())
        if (font.program == program && font.group == group)
            body +=
                "    <Font id=\"" + Escaped(font.id) + "\" path=\"" + Escaped(font.file) + "\"/>\n";
    for (const ImageAsset& image : ImageAssets())
        if (image.program == program && image.group == group)
            body += ImageElement(image);
    for (const SoundAsset& sound : SoundAssets())
        if (sound.program == program && sound.group == group)
            body += "    <Sound id=\"" + Escaped(sound.id) + "\" path=\"" +
                    Escaped(WithoutExtension(sound.file)) + "\"/>\n";
    if (body.empty())
        return std::string();
    return "  <Resources id=\"" + Escaped(group) + "\">\n" + body + "  </Resources>\n";
}

}  // namespace

std::string ManifestText(Program program)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    text += program == Program::Game
                ? "<!-- Tessarine: every image, font and sound the game loads. -->\n"
                : "<!-- Corvenal: every image and font the editor loads. -->\n";
    text += "<ResourceManifest>\n";
    for (const std::string& group : GroupsOf(program))
        text += GroupText(program, group);
    text += "</ResourceManifest>\n";
    return text;
}

}  // namespace Assets
