// Linked only by tests and benchmarks: the programs never reach these.
#include "platform/d3d7/D3DTestHooks.h"

#include "platform/d3d7/DeviceProfile.h"

D3DDeviceProfile D3DTestDefaultDeviceProfile()
{
    return DeviceProfile::Default();
}

void D3DTestSetDeviceProfile(const D3DDeviceProfile& profile)
{
    DeviceProfile::Set(profile);
}

void D3DTestResetDeviceProfile()
{
    DeviceProfile::Set(DeviceProfile::Default());
}
