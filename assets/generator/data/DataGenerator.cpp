// The data files of both programs: manifests, templates, the effect table,
// the built-in levels, the editor's template sets and help page, sample
// custom levels and the level review sheet.
#include "assets/generator/data/DataGenerator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "assets/generator/data/EditorData.h"
#include "assets/generator/data/EffectTableText.h"
#include "assets/generator/data/GameTemplates.h"
#include "assets/generator/data/LevelDesigns.h"
#include "assets/generator/data/LevelRules.h"
#include "assets/generator/data/LevelSheet.h"
#include "assets/generator/data/ManifestText.h"
#include "common/LevelFile.h"
#include "framework/core/TextUtils.h"

using namespace Common;

namespace Assets {

namespace {

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        std::fprintf(stderr, "tessarine-assets: cannot write %s\n", path.c_str());
}

std::set<std::string> TemplateNames(const std::vector<ObjectTemplate>& templates)
{
    std::set<std::string> names;
    for (const ObjectTemplate& spec : templates)
        names.insert(spec.Name);
    return names;
}

// A level that breaks a rule is still written, so the programs run, but
// the build log says what is wrong; the data tests fail on it.
void ReportRules(const std::string& file, int templateSet,
                 const std::vector<ObjectTemplate>& bricks,
                 const std::set<std::string>& templateNames)
{
    LevelRuleInput input;
    input.templateSet = templateSet;
    input.bricks = bricks;
    input.templateNames = templateNames;
    input.ballSize = BallSize();
    for (const std::string& issue : CheckLevelRules(input))
        std::fprintf(stderr, "tessarine-assets: %s: %s\n", file.c_str(), issue.c_str());
}

// Writes the built-in levels and adds them to the review sheet, a row per scene.
void WriteBuiltInLevels(const std::string& outDir, const std::set<std::string>& templateNames,
                        std::vector<SheetLevel>& sheet, std::vector<std::string>& rowLabels)
{
    for (int scene = 1; scene <= kSceneCount; ++scene) {
        rowLabels.push_back(Vell::ToUpperText(SceneTheme(scene)));
        for (int level = 1; level <= kLevelsPerScene; ++level) {
            const LevelDesign design = DesignLevel(scene, level);
            const std::vector<ObjectTemplate> bricks =
                LayOutBricks(design.grid, design.palette, design.geometry);
            const std::string name =
                "level" + std::to_string(scene) + "_" + std::to_string(level) + ".vel";
            WriteText(outDir + "/data/" + name, LevelFile::EncodeLevel(design.templateSet, bricks));
            ReportRules(name, design.templateSet, bricks, templateNames);
            sheet.push_back(
                {std::to_string(scene) + "-" + std::to_string(level), design.templateSet, bricks});
        }
    }
}

// The editor's template sets and help page, and the sample custom levels,
// which join the review sheet in a row of their own.
void WriteEditorData(const std::string& outDir, const std::set<std::string>& templateNames,
                     std::vector<SheetLevel>& sheet, std::vector<std::string>& rowLabels)
{
    for (int set = 1; set <= kTemplateSetCount; ++set)
        WriteText(outDir + "/editordata/bricktemplate" + std::to_string(set) + ".dat",
                  LevelFile::EncodeTemplates(EditorTemplateSet(set)));
    WriteText(outDir + "/doc/editorhelp.htm", EditorHelpPage());
    rowLabels.push_back("CUSTOM");
    for (const SampleLevel& level : SampleCustomLevels()) {
        WriteText(outDir + "/custom/" + level.fileName,
                  LevelFile::EncodeLevel(level.templateSet, level.bricks));
        ReportRules(level.fileName, level.templateSet, level.bricks, templateNames);
        sheet.push_back(
            {level.fileName.substr(0, level.fileName.rfind('.')), level.templateSet, level.bricks});
    }
}

}  // namespace

void GenerateData(const std::string& outDir)
{
    for (const char* folder : {"properties", "data", "editordata", "doc", "custom", "preview"})
        std::filesystem::create_directories(outDir + "/" + folder);
    WriteText(outDir + "/properties/resources.xml", ManifestText(Program::Game));
    WriteText(outDir + "/properties/editorresources.xml", ManifestText(Program::Editor));

    const std::vector<ObjectTemplate> templates = GameTemplates();
    WriteText(outDir + "/data/template.dat", LevelFile::EncodeTemplates(templates));
    WriteText(outDir + "/data/effect.txt", EffectTableText());

    const std::set<std::string> templateNames = TemplateNames(templates);
    std::vector<SheetLevel> sheet;
    std::vector<std::string> rowLabels;
    WriteBuiltInLevels(outDir, templateNames, sheet, rowLabels);
    WriteEditorData(outDir, templateNames, sheet, rowLabels);
    if (!WriteLevelSheet(outDir, outDir + "/preview/levels.png", sheet, rowLabels, kLevelsPerScene))
        std::fprintf(stderr, "tessarine-assets: cannot write the level sheet\n");
}

}  // namespace Assets
