// The editor's one working widget over the whole field: the backdrop, the
// placed bricks with their power-up badges, a reference paddle and ball, and
// in its lower part the palette of the current template set with the set
// boxes and the open, save, clear, help and screenshot buttons. Bricks are
// placed, picked, dragged with guides and axis locks, nudged with the arrow
// keys, given power-ups and removed; level files are opened and saved.
#pragma once

#include <string>

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/Widget.h"
#include "platform/win32/WinTypes.h"

namespace Common {
class ObjectTemplate;
}

namespace Vell {
class ButtonWidget;
class Checkbox;
}  // namespace Vell

namespace Corvenal {

class EditorApp;

class EditorBoard : public Vell::Widget,
                    public Vell::ButtonListener,
                    public Vell::CheckboxListener {
public:
    enum ControlIds {
        SetBox1 = 0,
        SetBox2 = 1,
        SetBox3 = 2,
        ShowPaletteButton = 3,
        HidePaletteButton = 4,
        OpenButton = 5,
        SaveButton = 6,
        ClearButton = 7,
        HelpButton = 8,
        ScreenshotButton = 9,
    };
    enum AxisLocks { NoLock = 0, LockX = 1, LockY = 2 };
    static constexpr int kSetCount = 3;
    static constexpr int kButtonCount = 7;  // ids 3 to 9
    static constexpr int kMinGuideSpacing = 1;
    static constexpr int kMaxGuideSpacing = 800;

    EditorApp* mApp;
    unsigned char Dragging = 0;
    float GrabX = 0.0f;
    float GrabY = 0.0f;
    Vell::ButtonWidget* mButtons[kButtonCount] = {};  // ids 3 to 9, made when attached
    Vell::Checkbox* mSetBoxes[kSetCount] = {};        // ids 0 to 2
    unsigned char ScreenshotPending = 0;
    int RememberedX = 0;
    int RememberedY = 0;
    int AxisLock = NoLock;
    unsigned char GuidesOn = 0;
    int GuideSpacing = 25;
    int ToolPanelX = 0;
    int ToolPanelY = 267;
    unsigned char ToolPanelShown = 1;
    unsigned char PaletteMode = 1;
    int TemplateSet = 1;
    // Where the template sets and the help page are found: the program's
    // folder, with its final separator.
    std::string DataFolder;

    explicit EditorBoard(EditorApp* app);
    ~EditorBoard() override;

    void OnAttached(Vell::WidgetManager* manager) override;
    void OnDetached(Vell::WidgetManager* manager) override;
    void Update() override;
    void Draw(Vell::Graphics* g) override;
    void OnKeyDown(int virtualKey) override;
    void OnKeyUp(int virtualKey) override;
    using Vell::Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    using Vell::Widget::OnMouseUp;
    void OnMouseUp(int x, int y, int clickCode) override;
    void OnMouseDrag(int x, int y) override;

    void ButtonReleased(int id) override;
    void CheckboxChecked(int id, bool checked) override;

    // Makes n the set in use: the level is emptied, the backdrop follows and
    // the set's templates are read. A set other than 1, 2 or 3 has no
    // template file: the palette is emptied, the backdrop stays and the set
    // is kept for the level file.
    void SelectTemplateSet(int n);
    void SetPaletteMode(bool on);
    int CountActiveObjects() const;
    void SetActiveBelow(unsigned char value, int limit);
    static std::string TemplateKind(const Common::ObjectTemplate* t);
    static std::string StripTemplatePrefix(const Common::ObjectTemplate* t);
    Common::ObjectTemplate* FindObjectAt(float x, float y) const;
    Common::ObjectTemplate* FindTemplateAt(float x, float y) const;
    void ShiftTemplates(bool on);
    void PlaceFromTemplate();
    // The property panel's notification; the editor has no panel window.
    void ShowSelection() {}

    // The save prompt: 1 save first, 2 switch without saving, 3 keep the
    // set (also when it was closed without an answer).
    virtual int AskSaveChanges();
    // The save dialog, then the level file; true when a file was written.
    virtual bool SaveLevelAs(HWND owner);
    // The open dialog, then the level; true when a level was read.
    virtual bool OpenLevel(HWND owner);
    // Reads a level file and, only when it reads whole, makes it the level:
    // its set is selected and its bricks get their images. False leaves
    // everything as it was and tells the designer which file could not be
    // read, and why.
    bool OpenLevelFile(const std::string& path);
    // Writes the level file; false tells the designer which file could not
    // be saved, and why.
    bool SaveLevelFile(const std::string& path);

    // The template set file of set n; empty for any other n.
    std::string TemplateSetFile(int n) const;
    bool InEditingArea(int x, int y) const;
    // Where a placed object shows and is picked: its own place, or, for one
    // lying wholly off the field (a damaged or hand-made file), the nearest
    // place on the field, where it is drawn as a marker until it is moved.
    static bool WhollyOffField(const Common::ObjectTemplate* o);
    static float ShownX(const Common::ObjectTemplate* o);
    static float ShownY(const Common::ObjectTemplate* o);
    // The status line of the selection and the remembered coordinates, as
    // drawn along the top bar; empty when nothing is drawn.
    std::string StatusText() const;
    std::string RememberedText() const;

private:
    void CreateControls();
    void TickSetBoxes();
    bool DebugKeysOn() const;
    bool CtrlHeld() const;
    float SnapAxis(float position, float size, int limit) const;
    // Moves of a placed brick keep its whole box on the field along the axis
    // they move: off it, no ball of the game reaches the brick. Templates
    // stand where their set file and the palette put them.
    bool IsPlaced(const Common::ObjectTemplate* o) const;
    void MoveSelectionX(Common::ObjectTemplate* selection, float x);
    void MoveSelectionY(Common::ObjectTemplate* selection, float y);
    void DrawOffFieldMarkers(Vell::Graphics* g);
    bool PointerMovedTo(int x, int y);
    void DrawSelectionFrame(Vell::Graphics* g, const Common::ObjectTemplate* object);
    void DrawStatusTexts(Vell::Graphics* g);
    void TakePendingScreenshot();

    // Where the pointer was last seen during a press, so that the drag the
    // framework reports with a release on the same spot moves nothing.
    int mPointerX = 0;
    int mPointerY = 0;
};

}  // namespace Corvenal
