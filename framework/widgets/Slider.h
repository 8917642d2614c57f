// A value from 0 to 1 chosen by dragging a thumb image along a track image.
#pragma once

#include "framework/widgets/Widget.h"

namespace Vell {

// Declares a slider that holds its value as a fraction and derives the thumb's pixel position from
// it when needed, so resizing needs no update of the value. The images and the listener are plain
// pointers that the destructor does not delete, so their owner must keep them alive while the
// slider uses them.
class SliderListener;

class Slider : public Widget {
public:
    SliderListener* mListener;
    double mVal = 0.0;
    int mId;
    Image* mTrackImage;
    Image* mThumbImage;
    bool mDragging = false;
    // Distance from the thumb's left edge to the point where it was pressed; used only while
    // mDragging is true.
    int mRelX = 0;

    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);
    ~Slider() override;

    virtual void SetPosition(double value);

    void Draw(Graphics* g) override;
    void OnMouseLeave() override;
    void OnMouseMove(int x, int y) override;
    using Widget::OnMouseDown;
    void OnMouseDown(int x, int y, int clickCode) override;
    using Widget::OnMouseUp;
    void OnMouseUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    int ThumbX() const;
    int ThumbWidth() const;
    bool IsOnThumb(int x) const;

private:
    void DrawTrack(Graphics* g);
};

}  // namespace Vell
