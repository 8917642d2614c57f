/*
 * Builds the options controls, shows the app's current settings in them and passes the player's
 * choices back. Slider moves reach the app as they happen, whereas ticks only change the boxes
 * until the Yes button makes ButtonReleased read them. OnAttached takes the first snapshot of the
 * display modes, and each Update compares it with the app, so a switch made elsewhere shows up in
 * the boxes. Resize must run before Draw, because the captions are placed from the controls'
 * stored positions. The dialog owns its controls: they are attached and detached along with it and
 * deleted in the destructor.
 */
#include "game/dialogs/OptionsDialog.h"

#include "framework/core/VellAppBase.h"
#include "framework/media/Graphics.h"
#include "framework/media/Image.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameResources.h"
#include "game/dialogs/DialogLook.h"

namespace Tessarine {

namespace {

const char* const kFooter = "AB";
// Pixel distances for Resize and the captions. The slider top counts from the dialog's top edge,
// the gaps from the bottom of the control above.
const int kSliderTop = 70;
const int kSliderGap = 50;
const int kBoxIndent = 5;
const int kBoxGap = 20;
const int kSpeedGap = 10;
const int kSliderLabelDrop = 12;
const int kBoxLabelGap = 10;

const char* const kMusicLabel = "pqps";
const char* const kSoundLabel = "prps";
const char* const k3DLabel = "abcde";
const char* const kFullScreenLabel = "fghi";
// Indexed from zero while speed levels count from one, so the first label belongs to level 1.
const char* const kSpeedLabels[OptionsDialog::SpeedLevels] = {"jk", "lm", "no"};

const char* const kNotSupportedHeader = "Not Supported";
const char* const kNotSupportedText =
    "Hardware acceleration can not be enabled on this computer. \nYour\t\t\t\t\t\t\tvideo card "
    "does not "
    "meet the minimum requirements for this game.";
const char* const kNotRecommendedHeader = "Warning";
const char* const kNotRecommendedText =
    "Your video card may not fully support this feature.\n\t\t\t\t\tIf you experience slower "
    "performance, "
    "please disable Hardware Acceleration.";
const char* const kNoWindowHeader = "No Windowed Mode";
const char* const kNoWindowText =
    "Windowed mode is only available if your desktop is running in\n\t\t\teither 16 bit or 32 bit "
    "color "
    "mode, which it is not.";
const char* const kWarningFooter = "OK";

// One image holds both faces side by side: the left half is unticked, the right half ticked. A 40
// pixel wide image gives source rectangles starting at 0 and 20, each 20 wide. When the image is
// missing the box is still created, with its rectangles left as the constructor set them.
Vell::Checkbox* MakeBox(int id, Vell::CheckboxListener* listener)
{
    Vell::Image* image = GameImage(IMAGE_CHECKBOX);
    auto* box = new Vell::Checkbox(image, image, id, listener);
    if (image) {
        const int half = image->GetWidth() / 2;
        box->mUncheckedRect = Vell::Rect(0, 0, half, image->GetHeight());
        box->mCheckedRect = Vell::Rect(half, 0, half, image->GetHeight());
    }
    return box;
}

// A missing image counts as zero wide, so Resize can still lay out the controls without its
// artwork.
int ImageWidth(int id)
{
    Vell::Image* image = GameImage(id);
    return image ? image->GetWidth() : 0;
}

int ImageHeight(int id)
{
    Vell::Image* image = GameImage(id);
    return image ? image->GetHeight() : 0;
}

}  // namespace

// The controls are created here but join the widget manager only in OnAttached. With no app, both
// sliders start at 0.0.
OptionsDialog::OptionsDialog(const std::string& header, const std::string& lines)
    : Dialog(DialogLook::BoxImage(), DialogLook::ButtonImage(), DialogId, true, header, lines,
             kFooter, Vell::DialogFooterButton)
{
    DialogLook::ApplyMargins(this, DialogLook::SideMargin);
    DialogLook::ApplyFonts(this, GameFont(FONT_CN1), GameFont(FONT_CN1), GameFont(FONT_CN2));
    DialogLook::ApplyColors(this, {ColorHeader, ColorLines, ColorButtonText});
    Vell::VellAppBase* app = Vell::gVellApp;
    mMusicSlider = new Vell::Slider(GameImage(IMAGE_SLIDER_TRACK), GameImage(IMAGE_SLIDER_THUMB),
                                    MusicSlider, this);
    mMusicSlider->SetPosition(app ? app->MusicLevel() : 0.0);
    mSoundSlider = new Vell::Slider(GameImage(IMAGE_SLIDER_TRACK), GameImage(IMAGE_SLIDER_THUMB),
                                    SoundSlider, this);
    mSoundSlider->SetPosition(app ? app->EffectsLevel() : 0.0);
    m3DBox = MakeBox(Box3D, this);
    mFullScreenBox = MakeBox(BoxFullScreen, this);
    // Relies on the three speed ids being consecutive: index 0 gets BoxSpeed1, index 2 gets
    // BoxSpeed3.
    for (int level = 0; level < SpeedLevels; ++level)
        mSpeedBoxes[level] = MakeBox(BoxSpeed1 + level, this);
}

OptionsDialog::~OptionsDialog()
{
    delete mMusicSlider;
    delete mSoundSlider;
    delete m3DBox;
    delete mFullScreenBox;
    for (Vell::Checkbox* box : mSpeedBoxes)
        delete box;
}

// Makes the three boxes act as a radio group by setting every one of them: level 2 ticks index 1
// and clears the others. Level 0 matches no box and clears them all.
void OptionsDialog::SetSpeedTicks(int level)
{
    for (int index = 0; index < SpeedLevels; ++index)
        mSpeedBoxes[index]->SetTicked(index + 1 == level, false);
}

void OptionsDialog::OnAttached(Vell::WidgetManager* manager)
{
    Dialog::OnAttached(manager);
    manager->AttachChild(mMusicSlider);
    manager->AttachChild(mSoundSlider);
    Vell::VellAppBase* app = Vell::gVellApp;
    // Without an app the dialog shows windowed mode, no 3D and no speed level. The snapshot is
    // retaken at each attach, so the boxes start from the modes then in force.
    mShownWindowed = !app || app->mWindowed;
    mShown3D = app && app->Uses3D();
    m3DBox->SetTicked(mShown3D, false);
    mFullScreenBox->SetTicked(!mShownWindowed, false);
    SetSpeedTicks(app ? app->SpeedLevel : 0);
    manager->AttachChild(m3DBox);
    manager->AttachChild(mFullScreenBox);
    for (Vell::Checkbox* box : mSpeedBoxes)
        manager->AttachChild(box);
}

void OptionsDialog::OnDetached(Vell::WidgetManager* manager)
{
    Dialog::OnDetached(manager);
    manager->DetachChild(mMusicSlider);
    manager->DetachChild(mSoundSlider);
    manager->DetachChild(m3DBox);
    manager->DetachChild(mFullScreenBox);
    for (Vell::Checkbox* box : mSpeedBoxes)
        manager->DetachChild(box);
}

// Stacks the controls downwards, each placed from the stored position of the one before, so the
// order of these calls matters. With a 30 pixel thumb, the music slider lies 70 below the dialog's
// top and the sound slider at 70 + 30 + 50 = 150.
void OptionsDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    const int left = mContentInsets.mLeft;
    const int sliderHeight = ImageHeight(IMAGE_SLIDER_THUMB);
    const int sliderWidth = width - left - mContentInsets.mRight;
    mMusicSlider->Resize(x + left, y + kSliderTop, sliderWidth, sliderHeight);
    mSoundSlider->Resize(x + left, mMusicSlider->mY + sliderHeight + kSliderGap, sliderWidth,
                         sliderHeight);
    // Half the image width, because the two faces share one image as set up in MakeBox.
    const int boxWidth = ImageWidth(IMAGE_CHECKBOX) / 2;
    const int boxHeight = ImageHeight(IMAGE_CHECKBOX);
    const int boxLeft = mSoundSlider->mX + kBoxIndent;
    m3DBox->Resize(boxLeft, mSoundSlider->mY + sliderHeight + kBoxGap, boxWidth, boxHeight);
    mFullScreenBox->Resize(boxLeft, m3DBox->mY + boxHeight + kBoxGap, boxWidth, boxHeight);
    // The speed boxes form a second column that starts level with the 3D box and is shifted right
    // by half the width left after taking the left inset off twice.
    int speedTop = m3DBox->mY;
    for (Vell::Checkbox* box : mSpeedBoxes) {
        box->Resize(boxLeft + (width - 2 * left) / 2, speedTop, boxWidth, boxHeight);
        speedTop += boxHeight + kSpeedGap;
    }
}

void OptionsDialog::Update()
{
    Dialog::Update();
    FollowDisplayMode();
}

// Touches a box only when the app's mode differs from the last snapshot. A tick the player has
// made but not yet applied therefore survives: ticking full screen leaves both the app and the
// snapshot windowed, so nothing is reset.
void OptionsDialog::FollowDisplayMode()
{
    Vell::VellAppBase* app = Vell::gVellApp;
    if (!app)
        return;
    if (app->mWindowed != mShownWindowed) {
        mShownWindowed = app->mWindowed;
        mFullScreenBox->SetTicked(!mShownWindowed, false);
    }
    if (app->Uses3D() != mShown3D) {
        mShown3D = app->Uses3D();
        m3DBox->SetTicked(mShown3D, false);
    }
}

// Widget positions share the dialog's coordinate space, while drawing is relative to the dialog,
// hence the subtraction of mX and mY. For a dialog at x 205 and a 20 wide box at x 240, the text
// starts at 240 + 20 - 205 + 10 = 65.
void OptionsDialog::DrawLabel(Vell::Graphics* g, const std::string& text, const Vell::Widget* box)
{
    g->DrawString(text, box->mX + box->mWidth - mX + kBoxLabelGap, box->mY + box->mHeight - mY - 1);
}

void OptionsDialog::Draw(Vell::Graphics* g)
{
    Dialog::Draw(g);
    g->SetFont(GameFont(FONT_CN1));
    g->SetColor(kCaptionColor);
    // Each caption sits above its slider: with a height of 30 its y is 30 - 12 = 18 pixels above
    // the slider's top.
    for (const Vell::Slider* slider : {mMusicSlider, mSoundSlider}) {
        g->DrawString(slider == mMusicSlider ? kMusicLabel : kSoundLabel, slider->mX - mX,
                      slider->mY - slider->mHeight + kSliderLabelDrop - mY);
    }
    DrawLabel(g, k3DLabel, m3DBox);
    DrawLabel(g, kFullScreenLabel, mFullScreenBox);
    for (int level = 0; level < SpeedLevels; ++level)
        DrawLabel(g, kSpeedLabels[level], mSpeedBoxes[level]);
}

// Searches from the highest level down. The fallback keeps a stored level that has no box, such as
// 0, from being changed by pressing the button.
int OptionsDialog::TickedSpeedLevel(int current) const
{
    for (int level = SpeedLevels; level >= 1; --level) {
        if (mSpeedBoxes[level - 1]->mChecked)
            return level;
    }
    return current;
}

void OptionsDialog::ButtonReleased(int id)
{
    Dialog::ButtonReleased(id);
    Vell::VellAppBase* app = Vell::gVellApp;
    if (id != Vell::DialogButtonYes || !app)
        return;
    // The first argument means windowed, the opposite of the full screen box. Both modes and the
    // speed level are read from the boxes before the dialog is dismissed, and nothing touches the
    // dialog afterwards.
    app->ChangeDisplayMode(!mFullScreenBox->mChecked, m3DBox->mChecked, false);
    app->SpeedLevel = TickedSpeedLevel(app->SpeedLevel);
    app->DismissDialog(this);
}

void OptionsDialog::SliderValueChanged(int id, double value)
{
    Vell::VellAppBase* app = Vell::gVellApp;
    if (!app)
        return;
    if (id == MusicSlider) {
        app->SetMusicLevel(value);
    } else if (id == SoundSlider) {
        app->SetEffectsLevel(value);
        // The sample plays once the slider is let go, not while dragging.
        if (!mSoundSlider->mDragging)
            app->PlayEffect(GameSound(SOUND_VOLUMEHINT));
    }
}

// Registers this dialog as the warning's listener, which is what brings the button press to
// DialogButtonReleased. If no dialog comes back, there is nothing to listen to.
void OptionsDialog::OpenWarning(const std::string& header, const std::string& text)
{
    Vell::VellAppBase* app = Vell::gVellApp;
    if (!app)
        return;
    Vell::Dialog* warning = app->OpenDialog(WarningDialogId, true, header, text, kWarningFooter,
                                            Vell::DialogFooterButton);
    if (warning)
        warning->mDialogListener = this;
}

void OptionsDialog::DialogButtonReleased(int dialogId, int buttonId)
{
    if (dialogId == WarningDialogId && buttonId == Vell::DialogButtonYes && Vell::gVellApp)
        Vell::gVellApp->DismissDialog(WarningDialogId);
}

// Reacts to a click before anything is applied, correcting choices the computer can't honour.
void OptionsDialog::CheckboxChecked(int id, bool ticked)
{
    Vell::VellAppBase* app = Vell::gVellApp;
    // Handled ahead of the app check because it needs only the boxes. The ticked flag is ignored,
    // so clicking the box that is already ticked leaves it ticked. Id 5 gives level 5 - 4 + 1 = 2.
    if (id >= BoxSpeed1 && id <= BoxSpeed3) {
        SetSpeedTicks(id - BoxSpeed1 + 1);
        return;
    }
    if (!app)
        return;
    // Unsupported 3D is unticked again and explained, whereas 3D that is merely not recommended
    // gets a warning and keeps its tick.
    if (id == Box3D && ticked) {
        if (!app->Supports3D()) {
            m3DBox->SetTicked(false, true);
            OpenWarning(kNotSupportedHeader, kNotSupportedText);
        } else if (!app->Recommends3D()) {
            OpenWarning(kNotRecommendedHeader, kNotRecommendedText);
        }
    } else if (id == BoxFullScreen && !ticked && app->mWindowedImpossible) {
        OpenWarning(kNoWindowHeader, kNoWindowText);
        mFullScreenBox->SetTicked(true, true);
    }
}

}  // namespace Tessarine
