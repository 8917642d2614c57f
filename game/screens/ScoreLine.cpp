// The score line on the top bar.
#include "game/screens/ScoreLine.h"

#include <string>

#include "common/IntToString.h"
#include "framework/media/Color.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "game/app/GameApp.h"
#include "game/app/GameResources.h"

namespace Tessarine {
using namespace Common;

namespace {

// Fields of the bar: left edge and width in which the text is centred.
const int kLevelFieldX = 72;
// The width is measured from the left edge constant of the same field, so the two must be changed
// together.
const int kLevelFieldWidth = 106;
const int kScoreFieldX = 220;
const int kScoreFieldWidth = 358;
const int kLivesFieldX = 618;
const int kLivesFieldWidth = 101;
// Numbers sit one pixel lower than words.
const int kWordBaseline = 17;
const int kNumberBaseline = 18;
const int kLivesNumberGap = 5;
const char kLivesCaption[] = "Lives ";
const char kCustomCaption[] = "Custom";

// A text 50 wide in the level field starts at 72 + (106 - 50) / 2 = 100. A text wider than its
// field sticks out on both sides.
int CentredX(int fieldX, int fieldWidth, int textWidth)
{
    return fieldX + (fieldWidth - textWidth) / 2;
}

}  // namespace

// Measures with the font right away, so the font must not be null; DrawScoreLine checks that
// first.
std::vector<ScoreLineText> LayOutScoreLine(Vell::Font* font, const GameApp& app, bool customAllowed)
{
    std::vector<ScoreLineText> texts;
    if (customAllowed && app.CustomMode) {
        texts.push_back({kCustomCaption,
                         CentredX(kLevelFieldX, kLevelFieldWidth, font->TextWidth(kCustomCaption)),
                         kWordBaseline});
    } else {
        std::string level = IntToString(app.Level) + "/10";
        texts.push_back({level, CentredX(kLevelFieldX, kLevelFieldWidth, font->TextWidth(level)),
                         kNumberBaseline});
    }

    std::string score = IntToString(app.Score);
    texts.push_back(
        {score, CentredX(kScoreFieldX, kScoreFieldWidth, font->TextWidth(score)), kNumberBaseline});

    // The life in play is not counted: a new game with 3 lives shows 2. The clamp keeps 0 lives
    // from showing as -1.
    int livesLeft = app.Lives - 1;
    if (livesLeft < 0)
        livesLeft = 0;
    std::string lives = IntToString(livesLeft);
    int captionWidth = font->TextWidth(kLivesCaption);
    // The gap is not part of the centred width. With a caption of 40 and a number of 10, the
    // caption starts at 643 and the number at 643 + 40 + 5 = 688.
    int x0 = CentredX(kLivesFieldX, kLivesFieldWidth, captionWidth + font->TextWidth(lives));
    texts.push_back({kLivesCaption, x0, kWordBaseline});
    texts.push_back({lives, x0 + captionWidth + kLivesNumberGap, kNumberBaseline});
    return texts;
}

void DrawScoreLine(Vell::Graphics* g, bool customAllowed)
{
    Vell::Font* font = GameFont(FONT_DEFAULT);
    // Without the font nothing can be measured, so the whole line is left out.
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(Vell::Color(210, 222, 255));
    for (const ScoreLineText& text : LayOutScoreLine(font, *TheGameApp(), customAllowed))
        g->DrawString(text.text, text.x, text.y);
}

}  // namespace Tessarine
