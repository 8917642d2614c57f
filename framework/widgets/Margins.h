// Four inner margins of a widget or dialog.
#pragma once

namespace Vell {

struct Margins {
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;

    Margins() = default;
    Margins(int left, int top, int right, int bottom)
        : mLeft(left), mTop(top), mRight(right), mBottom(bottom)
    {
    }
};

}  // namespace Vell
