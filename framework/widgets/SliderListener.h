// The interface through which a slider reports its new value.
#pragma once

namespace Vell {

class SliderListener {
public:
    virtual ~SliderListener() = default;

    virtual void SliderValueChanged(int id, double value) {}
};

}  // namespace Vell
