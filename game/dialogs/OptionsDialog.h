// The options: music and sound volumes (in force at once), 3D acceleration,
// full screen and the speed level (applied by the dialog's button).
#pragma once

#include <string>

#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/SliderListener.h"
#include "game/dialogs/DialogIds.h"

namespace Vell {
class Checkbox;
class Slider;
}  // namespace Vell

namespace Tessarine {

class OptionsDialog : public Vell::Dialog,
                      public Vell::SliderListener,
                      public Vell::CheckboxListener,
                      public Vell::DialogListener {
public:
    enum ControlId {
        MusicSlider = 0,
        SoundSlider = 1,
        Box3D = 2,
        BoxFullScreen = 3,
        BoxSpeed1 = 4,
        BoxSpeed2 = 5,
        BoxSpeed3 = 6,
    };
    static const int DialogId = kOptionsDialogId;
    // The id of the warnings the dialog opens over itself.
    static const int WarningDialogId = kOptionsWarningDialogId;
    static const int Width = 390;
    static const int Height = 320;
    static const int SpeedLevels = 3;

    Vell::Slider* mMusicSlider;
    Vell::Slider* mSoundSlider;
    Vell::Checkbox* m3DBox;
    Vell::Checkbox* mFullScreenBox;
    Vell::Checkbox* mSpeedBoxes[SpeedLevels];

    OptionsDialog(const std::string& header, const std::string& lines);
    ~OptionsDialog() override;

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    using Vell::Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void Update() override;
    void Draw(Vell::Graphics* g) override;
    void ButtonReleased(int id) override;
    void SliderValueChanged(int id, double value) override;
    void CheckboxChecked(int id, bool ticked) override;
    // The warnings' OK button closes them.
    void DialogButtonReleased(int dialogId, int buttonId) override;

    // The speed level of the ticked box (the highest when several are),
    // or `current` when none is.
    int TickedSpeedLevel(int current) const;

private:
    // The window and 3D modes the boxes were last set from. A switch made
    // while the dialog is open (Alt+Enter, the 3D debug key, a display that
    // falls back) sets the box it changed, so that OK keeps it.
    bool mShownWindowed = true;
    bool mShown3D = false;

    void FollowDisplayMode();
    void OpenWarning(const std::string& header, const std::string& text);
    void SetSpeedTicks(int level);
    void DrawLabel(Vell::Graphics* g, const std::string& text, const Vell::Widget* box);
};

}  // namespace Tessarine
