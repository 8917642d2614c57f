// Renders a tracker module through libopenmpt at the output rate.
#pragma once

#include <libopenmpt/libopenmpt.h>

#include "platform/bass/StreamDecoder.h"

namespace music {

// Reports two channels and LoopsItself as true, so MusicChannel::Fill never rewinds it at the end
// of data; repeats are left to what SetLooping was told. The constructor is private, so Open is
// the way to get one.
class ModuleDecoder : public StreamDecoder {
public:
    static std::unique_ptr<ModuleDecoder> Open(const std::string& path);
    ~ModuleDecoder() override;

    int Rate() const override;
    int Channels() const override { return 2; }
    int Read(int16_t* out, int frames) override;
    bool SeekFrame(uint64_t frame) override;
    void SetLooping(bool looping) override;
    bool LoopsItself() const override { return true; }
    bool SeekOrder(int order, int row) override;

private:
    ModuleDecoder() = default;

    openmpt_module* mModule = nullptr;
};

}  // namespace music
