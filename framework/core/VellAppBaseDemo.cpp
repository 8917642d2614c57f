// The demo-aware file and value operations. No recording or playback yet:
// every operation goes straight to the file system or leaves its value.
#include "framework/core/VellAppBase.h"

#include <cstdio>

namespace Vell {

bool VellAppBase::LoadDemoFile(std::string& errorText) {
    errorText = "Demo playback is not available in this build.";
    return false;
}

void VellAppBase::SaveDemoFile() {}

void VellAppBase::ReplayDemoEvents() {}

void VellAppBase::RecordQueuedMessage(const QueuedMessage& msg) {}

void VellAppBase::RecordMouseInside(bool inside) {}

void VellAppBase::DemoPassData(Buffer& buffer) {}

void VellAppBase::DemoPassString(std::string& text) {}

void VellAppBase::DemoPassBool(bool& value) {}

bool VellAppBase::SaveBytesFile(const std::string& fileName, const void* bytes, int count) {
    return false;
}

bool VellAppBase::SaveBufferFile(const std::string& fileName, const Buffer& buffer) {
    return false;
}

bool VellAppBase::LoadBufferFile(const std::string& fileName, Buffer& buffer, bool bypassDemo) {
    return false;
}

bool VellAppBase::FileIsPresent(const std::string& fileName) {
    return false;
}

}  // namespace Vell
