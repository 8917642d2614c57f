// A toggle drawn from one or two images, or as a box with a cross.
#pragma once

#include "framework/widgets/Widget.h"

namespace Vell {

class CheckboxListener;

class Checkbox : public Widget {
public:
    CheckboxListener* mListener;
    int mId;
    bool mChecked = false;
    Image* mUncheckedImage;
    Image* mCheckedImage;
    Rect mCheckedRect;
    Rect mUncheckedRect;
    Color mOutlineColor;
    Color mBkgColor;
    Color mCheckColor;

    Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener);
    ~Checkbox() override;

    virtual void SetTicked(bool ticked, bool notify = true);
    virtual bool IsTicked();

    void Draw(Graphics* g) override;
    using Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
};

}  // namespace Vell
