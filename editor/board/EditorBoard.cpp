/*
 * Turns mouse, key and control events into edits of the shared gLevelData and paints the result
 * back to front. Bricks, templates, the selection and the current template live in gLevelData; the
 * board itself holds only modes such as palette, axis lock, guides and drag state. A press selects
 * or places a brick, after which drags and arrow keys move it through MoveSelectionX and
 * MoveSelectionY. Template heights depend on PaletteMode, so the two must change together. Opening
 * a level selects its template set before taking its bricks, because selecting a set empties the
 * level.
 */
#include "editor/board/EditorBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/AnimatedBackground.h"
#include "common/AppFolder.h"
#include "common/FieldSize.h"
#include "common/IntToString.h"
#include "common/ObjectTemplate.h"
#include "editor/app/EditorApp.h"
#include "editor/app/EditorResources.h"
#include "editor/board/NoticeDialog.h"
#include "editor/board/SavePromptDialog.h"
#include "editor/level/EditorLevelData.h"
#include "framework/core/PathUtils.h"
#include "framework/media/Font.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/comdlg32/CommDlg.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/User32.h"

using namespace Common;

namespace Corvenal {

namespace {

// The editing area: with the palette shown it ends above y 260, where the
// palette area begins at 261.
const int kAreaLeft = 1;
const int kAreaRight = 799;
const int kAreaTop = 1;
const int kAreaBottomWithPalette = 259;
const int kAreaBottomWithoutPalette = 599;
const int kPaletteTop = 261;
// Added to each template's Y while the palette is hidden: a template at y 300 waits at 900, out of
// reach of clicks, and comes back to 300 when the palette is shown.
const int kPaletteShift = 600;
const int kToolPanelShownY = 267;
const int kToolPanelHiddenY = 569;

// The click codes OnMouseDown acts on; any other code only updates the remembered pointer
// position.
const int kClickLeft = 1;
const int kClickRight = -1;

// The prefix is cut off by length and its text is not compared: "templatebrick05" gives "brick05",
// whose first three letters are the kind code.
const size_t kTemplatePrefixLength = 8;  // "template"
const size_t kKindLength = 3;
const char* const kBrickKind = "brick";
const char* const kPowerKind = "power";

// Compared with a strict less-than on distances cut to whole pixels, so an edge 6.9 away from a
// guide snaps and one 7 away does not.
const int kSnapDistance = 7;
// Starting value for the nearest-line search; it only has to be larger than kSnapDistance, so that
// an edge with no line found does not snap.
const int kSnapStart = 800;
const int kNudgeStep = 1;
const int kCtrlNudgeStep = 5;
const int kDropLimit = 565;
const int kSelectionBorder = 2;

// The set boxes and the text buttons.
const int kSetBoxX = 35;
const int kSetBoxY = 315;
const int kSetBoxGap = 5;
const int kFallbackBoxSize = 16;
const char* const kSetCaptions[EditorBoard::kSetCount] = {"VWQRS", "VWQRT", "VWQRU"};
const int kCaptionGap = 10;

struct ButtonSpec {
    int id;
    int imageId;
    const char* label;
    int x, y, width, height;
};
// Row i becomes mButtons[i], but the code tells buttons apart by mId and not by position. A row
// left out would be filled with zeros and give a button with a null label and id 0, which is the
// id of SetBox1.
const ButtonSpec kButtonSpecs[EditorBoard::kButtonCount] = {
    {EditorBoard::ShowPaletteButton, IMAGE_ARROW_UP, "", 363, 569, 74, 33},
    {EditorBoard::HidePaletteButton, IMAGE_ARROW_DOWN, "", 363, 267, 74, 33},
    {EditorBoard::OpenButton, IMAGE_DIALOG_BUTTON, "ABCD", 40, 396, 106, 30},
    {EditorBoard::SaveButton, IMAGE_DIALOG_BUTTON, "EFGH", 40, 431, 106, 30},
    {EditorBoard::ClearButton, IMAGE_DIALOG_BUTTON, "IJKL", 40, 466, 106, 30},
    {EditorBoard::HelpButton, IMAGE_DIALOG_BUTTON, "MN", 40, 511, 106, 30},
    {EditorBoard::ScreenshotButton, IMAGE_DIALOG_BUTTON, "OP", 40, 546, 106, 30},
};
const int kFirstButtonId = EditorBoard::ShowPaletteButton;

const Vell::Color kPaletteTextColor(151, 188, 251);
const Vell::Color kGuideColor(0, 255, 0, 128);
const Vell::Color kFrameColor(255, 0, 0);
const Vell::Color kOffFieldMarkerColor(0xff, 0xd3, 0x6b);

const int kPaddleY = 560;
const int kBallX = 388;
const int kBallY = 536;
const int kStatusY = 17;
const int kCountBoxWidth = 106;
const int kCountBoxX = 618;
const int kRememberedBoxWidth = 110;
const int kRememberedBoxX = 70;
// Indexed by AxisLock, so the order must follow the values NoLock 0, LockX 1 and LockY 2.
const char* const kLockWords[] = {"Unlock", "Lock X", "Lock Y"};
const char* const kStatusGap = "     ";

// Set n is entry n - 1. The paths are relative and get DataFolder put in front, which already ends
// with a separator.
const char* const kTemplateSetFiles[EditorBoard::kSetCount] = {"editordata\\bricktemplate1.dat",
                                                               "editordata\\bricktemplate2.dat",
                                                               "editordata\\bricktemplate3.dat"};
const char* const kHelpPage = "doc\\editorhelp.htm";

// The level file dialogs: the filter, its buffer and the flags the editor
// passes (explorer style, path must exist, read-only box hidden, confirm
// overwriting; and path and file must exist).
const char kLevelFilter[] = "LevelFile(*.lvq)\0*.lvq\0";
const char* const kLevelExtension = "lvq";
const DWORD kSaveFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
const DWORD kOpenFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
// Size of the path buffers, terminating null included. The dialogs fail on a longer path, which
// the callers treat like a cancelled dialog.
const int kPathBytes = 260;

const char* const kPromptHeader = "kl";
const char* const kPromptLines = "XYZabcdefg";
const int kPromptX = 218;
const int kPromptY = 145;
const int kPromptWidth = 364;
const int kPromptHeight = 150;

// Cut toward zero, kept inside int range whatever a file held.
int CutToInt(double value)
{
    // Converting an out-of-range double to int is undefined, hence the limits. NaN fails every
    // comparison, so the negated first test catches it and returns -1000000000. Ordinary values
    // lose their fraction: 12.9 gives 12 and -0.7 gives 0.
    const double kLimit = 1e9;
    if (!(value > -kLimit))
        return static_cast<int>(-kLimit);
    if (value > kLimit)
        return static_cast<int>(kLimit);
    return static_cast<int>(value);
}

bool ValidSet(int n)
{
    return n >= 1 && n <= EditorBoard::kSetCount;
}

// The borders do not count: a brick at x 100 with width 40 is hit from 101 to 139. The corner is
// passed in separately because a brick off the field is tested where it is shown. Removed bricks
// stay in the list with Active 0 and must not be hit.
bool StrictlyInside(const ObjectTemplate* o, float left, float top, float x, float y)
{
    return o->Active != 0 && left < x && x < left + o->Width && top < y && y < top + o->Height;
}

// The position of a box's edge that keeps the box wholly on a field side of
// that length; a box longer than the side starts at 0, and a position that
// is not a number counts as 0.
float KeptInField(float position, float size, int fieldSize)
{
    // On a side of 800 a box 40 wide has its last position at 760, so 790 becomes 760 and -5
    // becomes 0. A negative or NaN size counts as 0. Both tests on the position are needed: the
    // negated one also catches NaN.
    const float last = static_cast<float>(fieldSize) - (size > 0.0f ? size : 0.0f);
    if (!(position > 0.0f))
        return 0.0f;
    if (position > last)
        return last > 0.0f ? last : 0.0f;
    return position;
}

// The structure only points to the buffer, so the caller's array must outlive the dialog call. It
// must also start with a null character, since the dialog takes its contents as the initial file
// name.
OPENFILENAMEA LevelFileStructure(HWND owner, char* buffer, DWORD flags)
{
    OPENFILENAMEA ofn = {};
    // The size tells the dialog which layout it gets; with this one it ignores the fields added to
    // the structure later.
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = owner;
    ofn.hInstance = Vell::gHInstance;
    ofn.lpstrFilter = kLevelFilter;
    // Filter indexes count from 1; 0 would mean the custom filter, which is not set here.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = kPathBytes;
    ofn.lpstrDefExt = kLevelExtension;
    ofn.Flags = flags;
    return ofn;
}

}  // namespace

// No controls are made yet. They take their images and font from the resource slots, so they wait
// for the first OnAttached, by which time the slots must be bound.
EditorBoard::EditorBoard(EditorApp* app) : mApp(app), DataFolder(AppFolder()) {}

// The board owns its controls. OnDetached only takes them out of the manager, and this is where
// they are deleted; entries still null because the board was never attached do no harm.
EditorBoard::~EditorBoard()
{
    for (Vell::ButtonWidget*& button : mButtons) {
        delete button;
        button = nullptr;
    }
    for (Vell::Checkbox*& box : mSetBoxes) {
        delete box;
        box = nullptr;
    }
}

// Runs once, on the first attach. The visibility given to the buttons matches the initial
// PaletteMode of 1: everything but the show button is visible.
void EditorBoard::CreateControls()
{
    Vell::Font* font = FontByIndex(FONT_CN);
    Vell::Image* boxImage = ImageByIndex(IMAGE_CHECKBOX);
    // The checkbox image holds two cells side by side, unchecked on the left and checked on the
    // right. An image of 32 by 16 gives cells of 16 by 16 starting at x 0 and x 16.
    const int boxWidth = boxImage != nullptr ? boxImage->GetWidth() / 2 : kFallbackBoxSize;
    const int boxHeight = boxImage != nullptr ? boxImage->GetHeight() : kFallbackBoxSize;
    for (int k = 0; k < kSetCount; ++k) {
        Vell::Checkbox* box = new Vell::Checkbox(boxImage, boxImage, SetBox1 + k, this);
        box->mUncheckedRect = Vell::Rect(0, 0, boxWidth, boxHeight);
        box->mCheckedRect = Vell::Rect(boxWidth, 0, boxWidth, boxHeight);
        // The boxes stack downward by their height plus the gap: with a height of 16 they stand at
        // y 315, 336 and 357.
        box->Resize(kSetBoxX, kSetBoxY + k * (boxHeight + kSetBoxGap), boxWidth, boxHeight);
        box->ShowHandCursor(true);
        box->mChecked = k + 1 == TemplateSet;
        mSetBoxes[k] = box;
    }
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        Vell::ButtonWidget* button = new Vell::ButtonWidget(spec.id, this);
        button->mButtonImage = ImageByIndex(spec.imageId);
        // The arrow buttons use the same picture pressed and released; buttons with the dialog
        // image get no down image here.
        if (spec.imageId != IMAGE_DIALOG_BUTTON)
            button->mDownImage = button->mButtonImage;
        button->mLabel = spec.label;
        if (font != nullptr)
            button->SetFont(font);
        button->SetColorAt(Vell::ButtonWidget::ColorLabel, kPaletteTextColor);
        button->SetColorAt(Vell::ButtonWidget::ColorLabelHilite, Vell::Color::White);
        button->ShowHandCursor(true);
        button->Resize(spec.x, spec.y, spec.width, spec.height);
        button->SetVisible(spec.id != ShowPaletteButton);
        mButtons[i] = button;
    }
}

void EditorBoard::OnAttached(Vell::WidgetManager* manager)
{
    Vell::Widget::OnAttached(manager);
    if (manager == nullptr)
        return;
    // The first box stands for all controls, since CreateControls fills both arrays completely.
    // Attaching again after a detach reuses the same controls.
    if (mSetBoxes[0] == nullptr)
        CreateControls();
    for (Vell::Checkbox* box : mSetBoxes)
        manager->AttachChild(box);
    for (Vell::ButtonWidget* button : mButtons)
        manager->AttachChild(button);
}

// Takes the controls out of the manager but keeps them for the next attach. The null tests cover a
// detach that comes before any controls were made.
void EditorBoard::OnDetached(Vell::WidgetManager* manager)
{
    Vell::Widget::OnDetached(manager);
    if (manager == nullptr)
        return;
    for (Vell::Checkbox* box : mSetBoxes) {
        if (box != nullptr)
            manager->DetachChild(box);
    }
    for (Vell::ButtonWidget* button : mButtons) {
        if (button != nullptr)
            manager->DetachChild(button);
    }
}

// ---------------------------------------------------------------- templates

std::string EditorBoard::TemplateSetFile(int n) const
{
    return ValidSet(n) ? DataFolder + kTemplateSetFiles[n - 1] : std::string();
}

// Empties the level without asking, even when n is already in use. Callers protect the bricks
// themselves: CheckboxChecked asks about saving first, and OpenLevelFile adds the file's bricks
// only afterwards.
void EditorBoard::SelectTemplateSet(int n)
{
    gLevelData.ClearObjects();
    const int backdropMode = LevelFile::BackdropModeOf(n);
    if (backdropMode != LevelFile::kNoBackdrop)
        gAnimatedBackground.SetMode(backdropMode);
    // Kept whatever it is, so that a level is saved with the set it was read
    // with.
    TemplateSet = n;
    gLevelData.ClearTemplates();
    // Any other number would name the program's folder as a template file.
    if (!ValidSet(n))
        return;
    // Images can be resolved only once the templates are read. Positions come from the file as
    // they are for a shown palette, so a hidden palette needs the shift after every read.
    gLevelData.ReadTemplates(TemplateSetFile(n));
    gLevelData.ResolveImages(gLevelData.Templates);
    // Templates stand below the field while the palette is hidden.
    if (PaletteMode == 0)
        ShiftTemplates(false);
}

std::string EditorBoard::TemplateKind(const ObjectTemplate* t)
{
    // A name needs at least 11 characters to hold a prefix and a kind code, and substr would throw
    // if it started past the end. An empty kind neither places bricks nor gives power-ups, though
    // bricks can still be selected and dragged.
    if (t == nullptr || t->Name.size() < kTemplatePrefixLength + kKindLength)
        return "";
    const std::string kind = t->Name.substr(kTemplatePrefixLength, kKindLength);
    if (kind == "bri")
        return kBrickKind;
    if (kind == "ups")
        return kPowerKind;
    return "";
}

// Gives the name stored in a placed brick or in its PowerUp. A name of exactly eight characters
// has nothing after the prefix and gives an empty string.
std::string EditorBoard::StripTemplatePrefix(const ObjectTemplate* t)
{
    if (t == nullptr || t->Name.size() <= kTemplatePrefixLength)
        return "";
    return t->Name.substr(kTemplatePrefixLength);
}

// The move is relative, so two calls with the same argument move the templates twice.
// SetPaletteMode guards against that by returning when the mode does not change.
void EditorBoard::ShiftTemplates(bool on)
{
    const float shift = on ? -kPaletteShift : kPaletteShift;
    for (ObjectTemplate* t : gLevelData.Templates)
        t->Y += shift;
}

void EditorBoard::SetPaletteMode(bool on)
{
    // Showing a shown palette would move the templates off the field.
    if ((PaletteMode == 1) == on)
        return;
    // Null controls are skipped, so the mode can also be changed before the board is attached.
    for (Vell::ButtonWidget* button : mButtons) {
        if (button == nullptr)
            continue;
        if (button->mId == ShowPaletteButton)
            button->SetVisible(!on);
        else
            button->SetVisible(on);
    }
    for (Vell::Checkbox* box : mSetBoxes) {
        if (box != nullptr)
            box->SetVisible(on);
    }
    ToolPanelY = on ? kToolPanelShownY : kToolPanelHiddenY;
    // The shift and the PaletteMode flag must change together: SelectTemplateSet reads the flag to
    // decide whether freshly read templates need shifting.
    ShiftTemplates(on);
    PaletteMode = on ? 1 : 0;
}

// ---------------------------------------------------------------- objects

int EditorBoard::CountActiveObjects() const
{
    int count = 0;
    for (const ObjectTemplate* o : gLevelData.Objects) {
        // Only the value 1 counts here, while hit tests and markers accept any nonzero Active.
        if (o->Active == 1)
            ++count;
    }
    return count;
}

// "Below" means further down the screen. Y is cut before comparing, so with limit 565 a brick at
// 565.9 stays as it is and one at 566 changes. Bricks are only switched, not taken out of the
// list.
void EditorBoard::SetActiveBelow(unsigned char value, int limit)
{
    for (ObjectTemplate* o : gLevelData.Objects) {
        if (CutToInt(o->Y) > limit) {
            o->Active = value;
            o->Visible = value;
        }
    }
}

bool EditorBoard::WhollyOffField(const ObjectTemplate* o)
{
    return IsWhollyOffField(o->X, o->Y, o->Width, o->Height);
}

// Both axes are tested together but corrected separately: on a field 800 wide, a brick 40 wide at
// (900, 100) shows at (760, 100). A brick that is partly on the field shows at its own place.
float EditorBoard::ShownX(const ObjectTemplate* o)
{
    return WhollyOffField(o) ? KeptInField(o->X, o->Width, kFieldWidth) : o->X;
}

float EditorBoard::ShownY(const ObjectTemplate* o)
{
    return WhollyOffField(o) ? KeptInField(o->Y, o->Height, kFieldHeight) : o->Y;
}

// Compares addresses, so a template with the same contents as a brick does not count as placed.
bool EditorBoard::IsPlaced(const ObjectTemplate* o) const
{
    const auto& objects = gLevelData.Objects;
    return std::find(objects.begin(), objects.end(), o) != objects.end();
}

// Where bricks overlap, the one earlier in the list wins. Testing the shown position lets a marker
// be picked where the designer sees it.
ObjectTemplate* EditorBoard::FindObjectAt(float x, float y) const
{
    for (ObjectTemplate* o : gLevelData.Objects) {
        if (StrictlyInside(o, ShownX(o), ShownY(o), x, y))
            return o;
    }
    return nullptr;
}

ObjectTemplate* EditorBoard::FindTemplateAt(float x, float y) const
{
    for (ObjectTemplate* t : gLevelData.Templates) {
        if (StrictlyInside(t, t->X, t->Y, x, y))
            return t;
    }
    return nullptr;
}

// The names are set after CopyFrom so that they stand: TemplateName keeps the full template name
// and Name the part after the prefix. The new brick gets no position here; OnMouseDown sets it
// through gLevelData.Selection, relying on NewObject to have selected the brick. The cel is
// random, 0 to 3 for four cels, and the test on FrameCount avoids a division by zero.
void EditorBoard::PlaceFromTemplate()
{
    ObjectTemplate* source = gLevelData.CurrentTemplate;
    if (source == nullptr)
        return;
    ObjectTemplate* placed = gLevelData.NewObject();
    placed->CopyFrom(source);
    placed->TemplateName = source->Name;
    placed->Name = StripTemplatePrefix(source);
    // A template without cels starts its bricks on cel 0.
    placed->Frame = placed->FrameCount > 0 ? std::rand() % placed->FrameCount : 0;
}

// The borders belong to the area. A point at y 400 is inside only while the palette is hidden;
// with it shown, bricks behind the palette cannot be clicked.
bool EditorBoard::InEditingArea(int x, int y) const
{
    const int bottom = PaletteMode == 1 ? kAreaBottomWithPalette : kAreaBottomWithoutPalette;
    return x >= kAreaLeft && x <= kAreaRight && y >= kAreaTop && y <= bottom;
}

// ---------------------------------------------------------------- mouse

void EditorBoard::OnMouseDown(int x, int y, int clickCode)
{
    // The current template decides what a press does, so without one even selecting a brick is
    // impossible.
    ObjectTemplate* current = gLevelData.CurrentTemplate;
    if (current == nullptr)
        return;
    const std::string kind = TemplateKind(current);
    const bool inArea = InEditingArea(x, y);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    mPointerX = x;
    mPointerY = y;
    if (clickCode == kClickLeft) {
        // Only a free spot takes a new brick; pressing on an existing one goes on to select it.
        // The pointer becomes the new brick's top left corner.
        if (inArea && FindObjectAt(fx, fy) == nullptr && kind == kBrickKind) {
            PlaceFromTemplate();
            gLevelData.Selection->X = fx;
            gLevelData.Selection->Y = fy;
            ShowSelection();
        }
        // A brick placed by this same press has its corner exactly at the pointer, and the hit
        // test leaves borders out. It is therefore selected but not dragged until it is pressed
        // again.
        ObjectTemplate* hit = inArea ? FindObjectAt(fx, fy) : nullptr;
        if (hit != nullptr) {
            gLevelData.Selection = hit;
            ShowSelection();
            // The grab offset keeps the brick from jumping to the pointer: a brick shown at x 100
            // and pressed at 112 has GrabX 12, so a drag to 150 puts it at 138.
            Dragging = 1;
            // A marker is dragged from where it shows.
            GrabX = fx - ShownX(hit);
            GrabY = fy - ShownY(hit);
            if (kind == kPowerKind)
                hit->PowerUp = StripTemplatePrefix(current);
        }
        const bool inPalette =
            x >= kAreaLeft && x <= kAreaRight && y >= kPaletteTop && y <= kFieldHeight - 1;
        // The editing area ends above the palette, so one press cannot both hit a brick and pick a
        // template. Picking drops the selection, and the arrow keys then no longer move the last
        // brick.
        ObjectTemplate* picked = PaletteMode == 1 && inPalette ? FindTemplateAt(fx, fy) : nullptr;
        if (picked != nullptr) {
            gLevelData.CurrentTemplate = picked;
            gLevelData.Selection = nullptr;
            ShowSelection();
            Dragging = 0;
        }
    } else if (clickCode == kClickRight) {
        ObjectTemplate* hit = inArea ? FindObjectAt(fx, fy) : nullptr;
        if (hit == nullptr)
            return;
        // What a right press removes also follows the current template: with a power-up template
        // only the badge goes, with a brick template the brick itself.
        if (kind == kPowerKind) {
            hit->PowerUp.clear();
        } else if (kind == kBrickKind) {
            // The brick is switched off but stays in the list. The selection must be dropped here,
            // because the key and drag handlers do not look at Active and would go on moving it.
            hit->Active = 0;
            hit->Visible = 0;
            if (gLevelData.Selection == hit)
                gLevelData.Selection = nullptr;
        }
    }
}

// Releasing any button ends the drag. The selection stays, so the arrow keys can go on moving the
// brick.
void EditorBoard::OnMouseUp(int x, int y, int clickCode)
{
    Vell::Widget::OnMouseUp(x, y, clickCode);
    Dragging = 0;
}

// Snaps either edge of the box to the nearest guide and returns the position of the near edge.
// With spacing 25 and size 40, position 103 becomes 100. Position 108 is too far from a line, but
// its far edge at 148 is 2 short of 150, so the result is 110.
float EditorBoard::SnapAxis(float position, float size, int limit) const
{
    // A spacing of 0 would keep the loop below from ending.
    const int spacing = std::max(kMinGuideSpacing, GuideSpacing);
    int bestNear = kSnapStart, bestFar = kSnapStart;
    int nearLine = 0, farLine = 0;
    for (int line = 0; line <= limit; line += spacing) {
        const int near = std::abs(CutToInt(position - line));
        const int far = std::abs(CutToInt(position + size - line));
        if (near < bestNear) {
            bestNear = near;
            nearLine = line;
        }
        if (far < bestFar) {
            bestFar = far;
            farLine = line;
        }
    }
    if (bestNear < kSnapDistance) {
        // With both edges in reach, the far edge wins only if it is strictly closer; a tie goes to
        // the near edge.
        if (bestFar < kSnapDistance && bestFar < bestNear)
            return farLine - size;
        return static_cast<float>(nearLine);
    }
    if (bestFar < kSnapDistance)
        return farLine - size;
    return position;
}

// Also stores the new position, so a second call with the same point returns false. OnMouseDrag
// therefore tests it first, before conditions that could skip the call.
bool EditorBoard::PointerMovedTo(int x, int y)
{
    if (x == mPointerX && y == mPointerY)
        return false;
    mPointerX = x;
    mPointerY = y;
    return true;
}

void EditorBoard::OnMouseDrag(int x, int y)
{
    ObjectTemplate* selection = gLevelData.Selection;
    // Snapping belongs to drags: a plain click on a brick leaves it in place.
    if (!PointerMovedTo(x, y) || Dragging != 1 || selection == nullptr)
        return;
    float nx = x - GrabX;
    float ny = y - GrabY;
    // Guides and axis locks count only with the debug keys on, even if they were set earlier.
    if (!DebugKeysOn()) {
        MoveSelectionX(selection, nx);
        MoveSelectionY(selection, ny);
        ShowSelection();
        return;
    }
    if (GuidesOn == 1) {
        // Snapping comes before the move, so the field limits have the last word: a brick 40 wide
        // snapped to a line at 800 still ends at 760.
        nx = SnapAxis(nx, selection->Width, kFieldWidth);
        ny = SnapAxis(ny, selection->Height, kFieldHeight);
    }
    // A lock names the axis that stays fixed: LockY stops vertical moves and LockX horizontal
    // ones.
    if (AxisLock != LockY)
        MoveSelectionY(selection, ny);
    if (AxisLock != LockX)
        MoveSelectionX(selection, nx);
    ShowSelection();
}

// A brick lying off the field comes back with its first move along that axis: at x 900 with width
// 40, one press of the left arrow asks for 899 and gives 760. The other axis is left alone.
void EditorBoard::MoveSelectionX(ObjectTemplate* selection, float x)
{
    selection->X = IsPlaced(selection) ? KeptInField(x, selection->Width, kFieldWidth) : x;
}

void EditorBoard::MoveSelectionY(ObjectTemplate* selection, float y)
{
    selection->Y = IsPlaced(selection) ? KeptInField(y, selection->Height, kFieldHeight) : y;
}

// ---------------------------------------------------------------- keys

bool EditorBoard::DebugKeysOn() const
{
    return mApp != nullptr && mApp->mDebugKeysEnabled;
}

bool EditorBoard::CtrlHeld() const
{
    // Without a manager there is no key state to ask, and Ctrl counts as released.
    return mManager != nullptr && mManager->IsKeyDown(VK_CONTROL);
}

void EditorBoard::OnKeyDown(int virtualKey)
{
    const bool ctrl = CtrlHeld();
    const bool debug = DebugKeysOn();
    const int step = ctrl ? kCtrlNudgeStep : kNudgeStep;
    ObjectTemplate* selection = gLevelData.Selection;
    // LockX leaves vertical moves free, and LockY horizontal ones. With the debug keys off, a lock
    // set earlier is ignored but not cleared.
    const bool yMoves = !debug || AxisLock == NoLock || AxisLock == LockX;
    const bool xMoves = !debug || AxisLock == NoLock || AxisLock == LockY;
    if (selection != nullptr) {
        if (virtualKey == VK_UP && yMoves)
            MoveSelectionY(selection, selection->Y - step);
        if (virtualKey == VK_DOWN && yMoves)
            MoveSelectionY(selection, selection->Y + step);
        if (virtualKey == VK_LEFT && xMoves)
            MoveSelectionX(selection, selection->X - step);
        if (virtualKey == VK_RIGHT && xMoves)
            MoveSelectionX(selection, selection->X + step);
    }
    if (!debug)
        return;
    switch (virtualKey) {
    case 'X':
        // Ctrl with either letter clears whichever lock is set, not just its own.
        AxisLock = ctrl ? NoLock : LockX;
        break;
    case 'Y':
        AxisLock = ctrl ? NoLock : LockY;
        break;
    case 'G':
        GuidesOn = ctrl ? 0 : 1;
        break;
    // Page Up narrows the guides and Page Down widens them, one pixel per key event and only while
    // they are shown, within 1 to 800.
    case VK_PRIOR:
        if (ctrl && GuidesOn == 1)
            GuideSpacing = std::max(kMinGuideSpacing, GuideSpacing - 1);
        break;
    case VK_NEXT:
        if (ctrl && GuidesOn == 1)
            GuideSpacing = std::min(kMaxGuideSpacing, GuideSpacing + 1);
        break;
    default:
        break;
    }
}

void EditorBoard::OnKeyUp(int virtualKey)
{
    if (!DebugKeysOn())
        return;
    const bool ctrl = CtrlHeld();
    ObjectTemplate* selection = gLevelData.Selection;
    switch (virtualKey) {
    // Ctrl stores the coordinate, cut to a whole number, and the plain key applies it to the
    // current selection, so one brick can be lined up with another. Applying goes through
    // MoveSelectionX, which keeps a placed brick on the field.
    case VK_F5:
        if (selection == nullptr)
            break;
        if (ctrl)
            RememberedX = CutToInt(selection->X);
        else
            MoveSelectionX(selection, static_cast<float>(RememberedX));
        break;
    case VK_F6:
        if (selection == nullptr)
            break;
        if (ctrl)
            RememberedY = CutToInt(selection->Y);
        else
            MoveSelectionY(selection, static_cast<float>(RememberedY));
        break;
    // Switches off every brick whose cut Y is above 565, without asking.
    case VK_SPACE:
        SetActiveBelow(0, kDropLimit);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- controls

void EditorBoard::TickSetBoxes()
{
    // For a set without a box the ticks stay as they were. Otherwise exactly one box is ticked,
    // which makes the three boxes work like radio buttons.
    if (!ValidSet(TemplateSet))
        return;
    for (int k = 0; k < kSetCount; ++k) {
        if (mSetBoxes[k] != nullptr)
            mSetBoxes[k]->SetTicked(k + 1 == TemplateSet, false);
    }
}

// The open, save and help cases use mApp without a null test, so the board needs an app once its
// buttons can be pressed.
void EditorBoard::ButtonReleased(int id)
{
    switch (id) {
    case ShowPaletteButton:
        SetPaletteMode(true);
        break;
    case HidePaletteButton:
        SetPaletteMode(false);
        break;
    case OpenButton:
        OpenLevel(mApp->mHWnd);
        break;
    case SaveButton:
        SaveLevelAs(mApp->mHWnd);
        break;
    case ClearButton:
        // Empties the level at once, without the save prompt that a change of set brings up.
        gLevelData.ClearObjects();
        break;
    case HelpButton:
        mApp->OpenWebAddress(DataFolder + kHelpPage, false);
        break;
    case ScreenshotButton:
        // The palette is still on the screen now, so the picture has to wait: the next Draw paints
        // the board without it, takes the picture and shows the palette again.
        ScreenshotPending = 1;
        SetPaletteMode(false);
        break;
    default:
        break;
    }
}

void EditorBoard::CheckboxChecked(int id, bool checked)
{
    // Id 0 is set 1. The checked argument is not used: clicking the box of the current set changes
    // nothing, and the last line of the method restores its tick.
    const int n = id - SetBox1 + 1;
    if (ValidSet(n) && n != TemplateSet) {
        if (CountActiveObjects() > 0) {
            switch (AskSaveChanges()) {
            case EditorApp::SaveFirst:
                // A cancelled or failed save keeps the set and its bricks.
                if (SaveLevelAs(mApp->mHWnd))
                    SelectTemplateSet(n);
                break;
            case EditorApp::SwitchWithoutSaving:
                SelectTemplateSet(n);
                break;
            default:
                break;
            }
        } else {
            SelectTemplateSet(n);
        }
    }
    // Runs after every outcome, so that a refused switch moves the tick back from the clicked box
    // to the set still in use.
    TickSetBoxes();
}

int EditorBoard::AskSaveChanges()
{
    // An earlier prompt's answer must not stand for this one.
    mApp->PromptAnswer = EditorApp::NoAnswer;
    SavePromptDialog* prompt = new SavePromptDialog(mApp, kPromptHeader, kPromptLines);
    prompt->Resize(kPromptX, kPromptY, kPromptWidth, kPromptHeight);
    // AwaitResult has to finish before the answer is read. The answer comes from the app and not
    // from the prompt, which is not touched again after the wait.
    mApp->RegisterDialog(SavePromptDialog::kDialogId, prompt);
    prompt->AwaitResult(true);
    const int answer = mApp->PromptAnswer;
    // Closed without a button: keep the current set.
    if (answer != EditorApp::SaveFirst && answer != EditorApp::SwitchWithoutSaving)
        return EditorApp::KeepCurrentSet;
    return answer;
}

bool EditorBoard::SaveLevelAs(HWND owner)
{
    char path[kPathBytes] = {};
    OPENFILENAMEA ofn = LevelFileStructure(owner, path, kSaveFlags);
    // A cancelled dialog and a failed one look the same here: both return false without a notice.
    if (GetSaveFileNameA(&ofn) != TRUE)
        return false;
    return SaveLevelFile(path);
}

bool EditorBoard::SaveLevelFile(const std::string& path)
{
    std::string why;
    // The set number is written along with the bricks, even one outside 1 to 3, so that opening
    // and saving such a level keeps it.
    if (gLevelData.WriteLevel(path, TemplateSet, &why))
        return true;
    NoticeDialog::Show(
        mApp, "Could not save level " + Vell::PathFileName(path, false) + ": " + why + ".");
    return false;
}

bool EditorBoard::OpenLevel(HWND owner)
{
    char path[kPathBytes] = {};
    OPENFILENAMEA ofn = LevelFileStructure(owner, path, kOpenFlags);
    if (GetOpenFileNameA(&ofn) != TRUE)
        return false;
    return OpenLevelFile(path);
}

bool EditorBoard::OpenLevelFile(const std::string& path)
{
    // Reading goes into a local object first; gLevelData is not touched until the whole file has
    // been read.
    LevelFile file;
    if (!EditorLevelData::ReadLevel(path, file)) {
        NoticeDialog::Show(mApp, "Could not read level " + Vell::PathFileName(path, false) + ": " +
                                     file.Error + ".");
        return false;
    }
    // The order matters: selecting the set empties the level, so it would wipe out bricks taken
    // before it. Images are resolved last, once the bricks are in the list.
    SelectTemplateSet(file.TemplateSet);
    gLevelData.TakeObjects(file);
    gLevelData.ResolveImages(gLevelData.Objects);
    TickSetBoxes();
    return true;
}

// ---------------------------------------------------------------- update and draw

void EditorBoard::Update()
{
    Vell::Widget::Update();
    gLevelData.AnimateAll();
    gAnimatedBackground.Update();
    TickSetBoxes();
    RequestRedraw();
}

// Fills a whole rectangle, so it must be drawn before its object, which covers the middle and
// leaves a rim of 2 pixels. A brick of 40 by 20 at (100, 50) gives a rectangle of 44 by 24 at (98,
// 48).
void EditorBoard::DrawSelectionFrame(Vell::Graphics* g, const ObjectTemplate* object)
{
    g->SetColor(kFrameColor);
    g->FillRect(CutToInt(object->X - kSelectionBorder), CutToInt(object->Y - kSelectionBorder),
                CutToInt(object->Width + 2 * kSelectionBorder),
                CutToInt(object->Height + 2 * kSelectionBorder));
}

// Drawn over the bars along the edges, so that a marker at the top edge is
// seen too; the palette still covers those at the bottom while shown.
void EditorBoard::DrawOffFieldMarkers(Vell::Graphics* g)
{
    for (const ObjectTemplate* o : gLevelData.Objects) {
        if (o->Active == 0 || !WhollyOffField(o))
            continue;
        // A copy made for this one drawing: moving or fading the brick itself would change what is
        // saved in the level file.
        ObjectTemplate marker;
        marker.CopyFrom(o);
        marker.X = ShownX(o);
        marker.Y = ShownY(o);
        // Faded: the brick is not really there.
        marker.Alpha = o->Alpha / 2;
        if (o == gLevelData.Selection)
            DrawSelectionFrame(g, &marker);
        gLevelData.DrawWithBadge(&marker, g, 0.0f, 0.0f);
        g->SetColor(kOffFieldMarkerColor);
        // The outline lies on the marker's box, which ends inside the field.
        g->DrawRect(CutToInt(marker.X), CutToInt(marker.Y), CutToInt(marker.Width) - 1,
                    CutToInt(marker.Height) - 1);
    }
}

std::string EditorBoard::StatusText() const
{
    const ObjectTemplate* selection = gLevelData.Selection;
    if (selection == nullptr)
        return "";
    std::string status =
        "X:" + IntToString(CutToInt(selection->X)) + " Y:" + IntToString(CutToInt(selection->Y));
    if (!DebugKeysOn())
        return status;
    // A lock value outside the enum reads as NoLock, which keeps the index inside kLockWords.
    const int lock = AxisLock >= NoLock && AxisLock <= LockY ? AxisLock : NoLock;
    const std::string guide = GuidesOn == 1 ? "Guide Line: " + IntToString(GuideSpacing) : "";
    // Gives, for example, "Lock X     X:120 Y:40     Guide Line: 25". With the guides off the last
    // gap remains and counts in the width when the text is centred.
    return std::string(kLockWords[lock]) + kStatusGap + status + kStatusGap + guide;
}

std::string EditorBoard::RememberedText() const
{
    return DebugKeysOn() ? "dx:" + IntToString(RememberedX) + " dy:" + IntToString(RememberedY)
                         : "";
}

void EditorBoard::DrawStatusTexts(Vell::Graphics* g)
{
    Vell::Font* font = FontByIndex(FONT_DEFAULT);
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(Vell::Color::White);
    const std::string count = IntToString(gLevelData.CountBricks());
    // Centred in its box: a text 20 wide starts at (106 - 20) / 2 + 618 = 661.
    g->DrawString(count, (kCountBoxWidth - font->TextWidth(count)) / 2 + kCountBoxX, kStatusY);
    const std::string status = StatusText();
    if (!status.empty())
        g->DrawString(status, (kFieldWidth - font->TextWidth(status)) / 2, kStatusY);
    const std::string remembered = RememberedText();
    if (!remembered.empty())
        g->DrawString(remembered,
                      (kRememberedBoxWidth - font->TextWidth(remembered)) / 2 + kRememberedBoxX,
                      kStatusY);
}

void EditorBoard::TakePendingScreenshot()
{
    // The file dialogs may have left another folder current.
    SetCurrentDirectoryA(DataFolder.c_str());
    // Must come before the palette is shown again. Clearing ScreenshotPending afterwards keeps the
    // next Draw from taking another picture.
    mApp->TakeScreenshot();
    SetPaletteMode(true);
    ScreenshotPending = 0;
}

// Paints from back to front, so the order of the calls decides what covers what: backdrop, guides,
// bricks, bars and reference pieces, markers, tool panel, templates and texts. Each selection
// frame comes just before the things it surrounds.
void EditorBoard::Draw(Vell::Graphics* g)
{
    // The backdrop usually covers the whole board; the fill only shows where
    // it does not.
    g->SetColor(Vell::Color(0, 0, 0));
    if (!gAnimatedBackground.PaintsOpaquely(mWidth, mHeight))
        g->FillRect(0, 0, mWidth, mHeight);
    gAnimatedBackground.Draw(g);
    if (DebugKeysOn() && GuidesOn == 1) {
        // The same lower limit as in SnapAxis, so the lines drawn are the lines bricks snap to,
        // and a spacing of 0 cannot keep the loops from ending.
        const int spacing = std::max(kMinGuideSpacing, GuideSpacing);
        g->SetColor(kGuideColor);
        for (int x = 0; x <= kFieldWidth; x += spacing)
            g->DrawLine(x, 0, x, kFieldHeight);
        for (int y = 0; y <= kFieldHeight; y += spacing)
            g->DrawLine(0, y, kFieldWidth, y);
    }
    ObjectTemplate* selection = gLevelData.Selection;
    // A marker's frame is drawn with the marker.
    if (selection != nullptr && !(IsPlaced(selection) && WhollyOffField(selection)))
        DrawSelectionFrame(g, selection);
    gLevelData.DrawObjects(g);
    if (Vell::Image* hintBar = ImageByIndex(IMAGE_HINTBAR))
        g->DrawImage(hintBar, 0, 0);
    if (Vell::Image* paddle = ImageByIndex(IMAGE_PADDLEMIDDLE))
        g->DrawImage(paddle, (kFieldWidth - paddle->GetWidth()) / 2, kPaddleY);
    if (Vell::Image* ball = ImageByIndex(IMAGE_LARGEBALL))
        g->DrawCel(ball, kBallX, kBallY, 0);
    DrawOffFieldMarkers(g);
    if (ToolPanelShown == 1) {
        if (Vell::Image* panel = ImageByIndex(IMAGE_TOOLPANEL))
            g->DrawImage(panel, ToolPanelX, ToolPanelY);
    }
    Vell::Font* captionFont = FontByIndex(FONT_CN);
    if (PaletteMode == 1 && captionFont != nullptr) {
        g->SetFont(captionFont);
        g->SetColor(kPaletteTextColor);
        for (int k = 0; k < kSetCount; ++k) {
            const Vell::Checkbox* box = mSetBoxes[k];
            if (box == nullptr)
                continue;
            g->DrawString(kSetCaptions[k], box->mX + box->mWidth + kCaptionGap,
                          box->mY + box->mHeight - 1);
        }
    }
    if (gLevelData.CurrentTemplate != nullptr)
        DrawSelectionFrame(g, gLevelData.CurrentTemplate);
    gLevelData.DrawTemplates(g);
    DrawStatusTexts(g);
    // Comes last so that the frame is complete, status texts included, when the picture is taken.
    if (ScreenshotPending == 1)
        TakePendingScreenshot();
}

}  // namespace Corvenal
