// A button drawn from one stretchable component image (a nine-part box).
#pragma once

#include "framework/widgets/ButtonWidget.h"

namespace Vell {

class DialogButton : public ButtonWidget {
public:
    static const int kDefaultFontPoints = 12;

    Image* mComponentImage;
    int mTranslateX = 1;
    int mTranslateY = 1;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;

    DialogButton(Image* componentImage, int id, ButtonListener* listener);
    ~DialogButton() override;

    void Draw(Graphics* g) override;

private:
    const Rect& FaceSourceRect() const;
};

}  // namespace Vell
