// Shows a dialog as a window of its own and runs its modal event loop until
// the dialog ends. Input for other windows is dropped meanwhile (their owner
// is disabled while the dialog is up), a close from their frames too, and
// a window the dialog uncovers paints itself at once. Their other window
// events, quit events and the releases of presses they saw are handed back
// to the queue afterwards.
// The releases of presses the dialog took itself go with it; a key held in
// another window since before the dialog stays that window's, though its
// repeats come to the dialog.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/dialogs/DialogCanvas.h"
#include "platform/dialogs/DialogWindow.h"

class SdlDialogHost {
public:
    explicit SdlDialogHost(DialogWindow& dialog);
    ~SdlDialogHost();

    // False when the window cannot be made (the caller then answers the
    // dialog another way).
    bool Open();
    void Run();

    // The window a dialog is shown in, or null; boxes it raises are owned
    // by it, so they open above it and take the keyboard from it.
    static SDL_Window* WindowOf(const DialogWindow& dialog);

private:
    void Handle(const SDL_Event& event);
    bool IsOurs(Uint32 windowId) const { return windowId == windowId_; }
    void HandleKey(const SDL_KeyboardEvent& key);
    void HandleText(const char* utf8);
    SDL_Point PlacedCorner() const;
    void TieToOwner();
    void Present();
    void TakeInputSentBeforeClosing();
    bool HoldsBackReleaseOf(const SDL_Event& keyPress) const;
    void NotePressOrRelease(const SDL_Event& event);

    DialogWindow& dialog_;
    SDL_Window* window_ = nullptr;
    Uint32 windowId_ = 0;
    std::unique_ptr<DialogCanvas> canvas_;
    std::vector<SDL_Event> heldBack_;
    // Presses the dialog's window took whose releases have not come yet.
    std::vector<SDL_Event> pressesHeld_;
    bool startedTextInput_ = false;
    bool quitSeen_ = false;
};
