/*
 * Presents a simulated mixer with two lines and one volume control, and turns that control into
 * the master gain of audio::AudioDevice. A caller normally opens mixer 0, finds the wave-out line,
 * asks for its control and then reads or writes the value by control ID. Nothing is remembered
 * between these calls: the handle is a constant, and the gain held by the audio device is the one
 * state they share. The query and value calls check the mixer first, then the request, and write
 * to the caller's structure only once it is accepted.
 */
#include "platform/winmm/Mixer.h"

#include <atomic>
#include <cstring>

#include "platform/audio/AudioDevice.h"

namespace {

constexpr DWORD kSpeakersLineId = 0xFFFF0000;
constexpr DWORD kWaveOutLineId = 0x00000000;
constexpr DWORD kVolumeControlId = 1;
constexpr DWORD kVolumeMaximum = 0xFFFF;

// Any non-null value names our one open mixer.
HMIXER OpenMixerHandle()
{
    return reinterpret_cast<HMIXER>(static_cast<uintptr_t>(0x4D495852));
}

// The flag decides how the same argument is read: with MIXER_OBJECTF_HMIXER it must be the handle
// from mixerOpen, without it the number 0, so a null object is accepted then.
bool IsOurMixer(HMIXEROBJ mixer, DWORD flags)
{
    if (flags & MIXER_OBJECTF_HMIXER)
        return reinterpret_cast<HMIXER>(mixer) == OpenMixerHandle();
    return reinterpret_cast<uintptr_t>(mixer) == 0;  // mixer id 0
}

void FillLine(LPMIXERLINEA line, DWORD componentType)
{
    // The memset below clears the caller's size too, so it is saved here and put back. The indexes
    // dwDestination and dwSource stay 0, the values the queries accept.
    const DWORD size = line->cbStruct;
    memset(line, 0, sizeof(*line));
    line->cbStruct = size;
    line->dwComponentType = componentType;
    line->cChannels = 1;
    line->cControls = 1;
    if (componentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) {
        line->dwLineID = kWaveOutLineId;
        strcpy(line->szShortName, "Wave");
        strcpy(line->szName, "Wave Out");
    } else {
        line->dwLineID = kSpeakersLineId;
        // One source line, wave-out, feeds this destination.
        line->cConnections = 1;
        strcpy(line->szShortName, "Speakers");
        strcpy(line->szName, "Speakers");
    }
}

}  // namespace

MMRESULT mixerOpen(LPHMIXER mixer, UINT mixerId, DWORD_PTR callback, DWORD_PTR instance,
                   DWORD flags)
{
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    *mixer = nullptr;
    if (mixerId != 0)
        return MMSYSERR_BADDEVICEID;
    *mixer = OpenMixerHandle();
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer)
{
    return mixer == OpenMixerHandle() ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags)
{
    if (!IsOurMixer(mixer, flags))
        return MMSYSERR_INVALHANDLE;
    if (!line || line->cbStruct < sizeof(MIXERLINEA))
        return MMSYSERR_INVALPARAM;
    // The low four bits hold the query kind; masking drops the object flag, so 0x80000003 still
    // selects the query by component type.
    switch (flags & 0x0F) {
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        if (line->dwComponentType != MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT &&
            line->dwComponentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS)
            return MIXERR_INVALLINE;
        // The type is passed by value, so it survives FillLine clearing the structure it came
        // from.
        FillLine(line, line->dwComponentType);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_DESTINATION:
        if (line->dwDestination != 0)
            return MMSYSERR_INVALPARAM;
        FillLine(line, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
        if (line->dwDestination != 0 || line->dwSource != 0)
            return MMSYSERR_INVALPARAM;
        FillLine(line, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_LINEID:
        if (line->dwLineID == kWaveOutLineId) {
            FillLine(line, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT);
        } else if (line->dwLineID == kSpeakersLineId) {
            FillLine(line, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS);
        } else {
            return MIXERR_INVALLINE;
        }
        return MMSYSERR_NOERROR;
    default:
        return MMSYSERR_INVALFLAG;
    }
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags)
{
    if (!IsOurMixer(mixer, flags))
        return MMSYSERR_INVALHANDLE;
    if (!controls || !controls->pamxctrl || controls->cControls < 1 ||
        controls->cbmxctrl < sizeof(MIXERCONTROLA))
        return MMSYSERR_INVALPARAM;
    const DWORD query = flags & 0x0F;
    // A query by control ID needs no line, so dwLineID is checked for the other kinds only.
    if (controls->dwLineID != kWaveOutLineId && query != MIXER_GETLINECONTROLSF_ONEBYID)
        return MIXERR_INVALLINE;
    if (query == MIXER_GETLINECONTROLSF_ONEBYTYPE &&
        controls->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME)
        return MIXERR_INVALCONTROL;
    if (query == MIXER_GETLINECONTROLSF_ONEBYID && controls->dwControlID != kVolumeControlId)
        return MIXERR_INVALCONTROL;
    // One control exists, so one entry is written even when the caller has room for more.
    MIXERCONTROLA* control = controls->pamxctrl;
    memset(control, 0, sizeof(*control));
    control->cbStruct = sizeof(*control);
    control->dwControlID = kVolumeControlId;
    control->dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    control->Bounds.s2.dwMinimum = 0;
    control->Bounds.s2.dwMaximum = kVolumeMaximum;
    // Counts both ends of the range: 0 to 65535 gives 65536 steps.
    control->Metrics.cSteps = kVolumeMaximum + 1;
    strcpy(control->szShortName, "Volume");
    strcpy(control->szName, "Wave Volume");
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    if (!IsOurMixer(mixer, flags))
        return MMSYSERR_INVALHANDLE;
    if (!details || !details->paDetails || details->cChannels < 1 ||
        details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED))
        return MMSYSERR_INVALPARAM;
    if (details->dwControlID != kVolumeControlId)
        return MIXERR_INVALCONTROL;
    const uint32_t gain = audio::AudioDevice::Instance().MasterGain();
    // Reverses the mapping in mixerSetControlDetails: unity or more reads as 0xFFFF, and a lower
    // gain such as 0x8000 is returned as it stands.
    const DWORD value = gain >= audio::AudioDevice::kUnityGain ? kVolumeMaximum : gain;
    auto* values = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails);
    // One gain serves the whole mix, so each requested channel gets the same value; paDetails must
    // have room for cChannels of them.
    for (DWORD i = 0; i < details->cChannels; ++i)
        values[i].dwValue = value;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags)
{
    if (!IsOurMixer(mixer, flags))
        return MMSYSERR_INVALHANDLE;
    if (!details || !details->paDetails || details->cChannels < 1 ||
        details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED))
        return MMSYSERR_INVALPARAM;
    if (details->dwControlID != kVolumeControlId)
        return MIXERR_INVALCONTROL;
    // Only the first channel's value is used; values for further channels are ignored.
    DWORD value = static_cast<const MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails)->dwValue;
    if (value > kVolumeMaximum)
        value = kVolumeMaximum;
    // Full scale is exact unity, so the default volume leaves the mix untouched.
    const uint32_t gain = value == kVolumeMaximum ? audio::AudioDevice::kUnityGain : value;
    audio::AudioDevice::Instance().SetMasterGain(gain);
    return MMSYSERR_NOERROR;
}
