// The application's dialog registry: dialogs opened, found and dismissed by
// id, and the dialog buttons turned into button ids of the application.
#include <algorithm>

#include "framework/core/VellAppBase.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"

namespace Vell {

namespace {

const int kYesButtonId = 1000;
const int kNoButtonId = 1001;
const int kYesButtonOffset = 2000;
const int kNoButtonOffset = 3000;
// The result of a dialog that has not been answered yet; DismissDialog replaces it.
const int kPendingResult = -1;
const int kTopShareDivisor = 5;

// The application's button id for a dialog's yes or no button.
bool AppButtonId(int dialogId, int buttonId, int* id)
{
    // The offsets fold dialog and button into one number: for dialog 5, yes becomes 2005 and no
    // becomes 3005. Dialog ids that span 1000 or more would make the two ranges overlap.
    if (buttonId == kYesButtonId)
        *id = dialogId + kYesButtonOffset;
    else if (buttonId == kNoButtonId)
        *id = dialogId + kNoButtonOffset;
    else
        return false;
    return true;
}

}  // namespace

Dialog* VellAppBase::CreateDialog(int dialogId, bool modal, const std::string& header,
                                  const std::string& lines, const std::string& footer,
                                  int buttonMode)
{
    return new Dialog(nullptr, nullptr, dialogId, modal, header, lines, footer, buttonMode);
}

// Any dialog already open under this id is dismissed before its replacement is created, so an id
// never names two open dialogs. The returned pointer stays registered here, and DismissDialog
// later hands the object over for deletion.
Dialog* VellAppBase::OpenDialog(int dialogId, bool modal, const std::string& header,
                                const std::string& lines, const std::string& footer, int buttonMode)
{
    DismissDialog(dialogId);
    Dialog* dialog = CreateDialog(dialogId, modal, header, lines, footer, buttonMode);
    RegisterDialog(dialogId, dialog);
    return dialog;
}

Dialog* VellAppBase::FindDialog(int dialogId)
{
    DialogMap::iterator it = mDialogMap.find(dialogId);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void VellAppBase::RegisterDialog(Dialog* dialog)
{
    RegisterDialog(dialog->mId, dialog);
}

void VellAppBase::RegisterDialog(int dialogId, Dialog* dialog)
{
    // Registering the dialog that already holds the id must not dismiss,
    // and so delete, the object being registered.
    if (FindDialog(dialogId) == dialog)
        return;
    DismissDialog(dialogId);
    // Zero width means the dialog has not been placed yet. In an 800 by 600 application it gets
    // width 400, x 200 and y 120, with the height its text needs at that width. A dialog sized
    // beforehand keeps its place.
    if (dialog->mWidth == 0) {
        int width = mWidth / 2;
        int height = dialog->HeightForWidth(width);
        dialog->Resize((mWidth - width) / 2, mHeight / kTopShareDivisor, width, height);
    }
    // The map and the list hold the same dialogs and must change together; DismissDialog removes
    // from both.
    mDialogMap[dialogId] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AttachChild(dialog);
    if (dialog->BlocksInput()) {
        mWidgetManager->PushModalLayer(dialog);
        OnModalDialogAdded();
    }
}

// The lookup goes by the dialog's own id, so a dialog registered under a different id is not found
// through this overload.
void VellAppBase::DismissDialog(Dialog* dialog)
{
    DismissDialog(dialog->mId);
}

bool VellAppBase::DismissDialog(int dialogId)
{
    DialogMap::iterator it = mDialogMap.find(dialogId);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    // An answer that was already recorded survives the dismissal; an unanswered dialog ends with
    // 0, so it no longer reads as pending.
    if (dialog->mResult == kPendingResult)
        dialog->mResult = 0;
    // The dialog leaves the list, the map and the widget tree before its deletion is queued, so a
    // lookup made from the modal hook below no longer finds it.
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    mWidgetManager->DetachChild(dialog);
    if (dialog->BlocksInput()) {
        OnModalDialogRemoved();
        mWidgetManager->PopModalLayer(dialog);
    }
    // Deletion is deferred because the call may come from the dialog's own button handling, which
    // still needs the object when this returns.
    DeferWidgetDelete(dialog);
    return true;
}

int VellAppBase::DialogCount()
{
    return (int)mDialogMap.size();
}

void VellAppBase::DialogButtonPressed(int dialogId, int buttonId)
{
    int id = 0;
    // Buttons other than yes and no have no application id and are dropped here.
    if (AppButtonId(dialogId, buttonId, &id))
        ButtonPressed(id);
}

void VellAppBase::DialogButtonReleased(int dialogId, int buttonId)
{
    int id = 0;
    if (AppButtonId(dialogId, buttonId, &id))
        ButtonReleased(id);
}

}  // namespace Vell
