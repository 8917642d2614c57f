/*
 * Reads and writes the wave-out volume through the Windows mixer API. Each call opens the mixer,
 * looks up the control, transfers one value and closes the mixer again, so no handle or control id
 * is kept between calls.
 */
#include "framework/media/WaveOutVolume.h"

#include "platform/winmm/Mixer.h"

namespace Vell {

namespace {

// Opens mixer 0 and finds the wave-out line's volume control; the caller
// closes the mixer.
bool FindVolumeControl(HMIXER* mixer, DWORD* controlId)
{
    if (mixerOpen(mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
        return false;
    HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(*mixer);
    MIXERLINEA line = {};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    if (mixerGetLineInfoA(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
        MMSYSERR_NOERROR)
        return false;
    MIXERCONTROLA control = {};
    MIXERLINECONTROLSA controls = {};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    // MIXER_GETLINECONTROLSF_ONEBYTYPE asks for a single control picked by dwControlType, so one
    // MIXERCONTROLA is enough room.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (mixerGetLineControlsA(object, &controls,
                              MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
        MMSYSERR_NOERROR)
        return false;
    *controlId = control.dwControlID;
    return true;
}

MIXERCONTROLDETAILS OneChannelDetails(DWORD controlId, MIXERCONTROLDETAILS_UNSIGNED* value)
{
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = controlId;
    // With one channel the mixer treats the control as uniform, so a single value stands for the
    // whole line. details keeps a pointer to value, which must outlive it.
    details.cChannels = 1;
    details.cbDetails = sizeof(*value);
    details.paDetails = value;
    return details;
}

}  // namespace

bool ReadWaveOutVolume(DWORD* value)
{
    HMIXER mixer = nullptr;
    DWORD controlId = 0;
    bool found = FindVolumeControl(&mixer, &controlId);
    MIXERCONTROLDETAILS_UNSIGNED detail = {};
    MIXERCONTROLDETAILS details = OneChannelDetails(controlId, &detail);
    // The short circuit skips the query when no control was found, as controlId is then still 0.
    found = found && mixerGetControlDetailsA(
                         reinterpret_cast<HMIXEROBJ>(mixer), &details,
                         MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    // The lookup can fail after the mixer was opened, so closing depends on the handle and not on
    // found.
    if (mixer)
        mixerClose(mixer);
    // On failure the caller's value stays untouched.
    if (found)
        *value = detail.dwValue;
    return found;
}

bool WriteWaveOutVolume(DWORD value)
{
    HMIXER mixer = nullptr;
    DWORD controlId = 0;
    bool found = FindVolumeControl(&mixer, &controlId);
    MIXERCONTROLDETAILS_UNSIGNED detail = {value};
    MIXERCONTROLDETAILS details = OneChannelDetails(controlId, &detail);
    found = found && mixerSetControlDetails(
                         reinterpret_cast<HMIXEROBJ>(mixer), &details,
                         MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    if (mixer)
        mixerClose(mixer);
    return found;
}

}  // namespace Vell
