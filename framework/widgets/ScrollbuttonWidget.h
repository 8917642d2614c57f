// A small bevelled button with an arrow drawn in it.
#pragma once

#include "framework/widgets/ButtonWidget.h"

namespace Vell {

class ScrollbuttonWidget : public ButtonWidget {
public:
    enum ColorRole {
        ColorTrack = 0,
        ColorFace = 1,
        ColorHighlight = 2,
        ColorDarkEdge = 3,
        ColorInnerShadow = 4,
        ColorArrow = 5,
        NumColors = 6,
    };
    // Arrow types: 0 and 2 follow the id; 1 points up, 3 left, 4 is horizontal.
    enum ArrowType {
        ArrowById = 0,
        ArrowUp = 1,
        ArrowDownById = 2,
        ArrowLeft = 3,
        ArrowHorizontal = 4,
    };
    static const int kDefaultColors[NumColors][3];

    bool mHorizontal = false;
    int mType;

    ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType = ArrowById);
    ~ScrollbuttonWidget() override;

    void Draw(Graphics* g) override;

    bool ArrowIsHorizontal() const;
    bool ArrowPointsForward() const;
};

}  // namespace Vell
