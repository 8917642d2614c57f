#ifndef VELL_WIDGETS_SLIDERLISTENER_H
#define VELL_WIDGETS_SLIDERLISTENER_H

namespace Vell {

class SliderListener {
public:
    virtual ~SliderListener() = default;

    virtual void SliderValueChanged(int id, double value) {}
};

} // namespace Vell

#endif
