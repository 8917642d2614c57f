// The Windows mixer API, as far as the wave-out volume is used. Our mixer 0
// has one destination (the speakers) with one source line, the wave-out
// line, whose volume control is a process-wide gain on the whole mix; it
// never changes the system's own volume.
#pragma once

#include "platform/win32/WinTypes.h"

#ifndef MMSYSERR_NOERROR
// The guard covers this typedef too, so a header that defines MMSYSERR_NOERROR first must also
// supply MMRESULT. Time.h repeats the typedef with the same type, which C++ allows.
typedef UINT MMRESULT;
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#endif

#define MIXERR_INVALLINE 1024
#define MIXERR_INVALCONTROL 1025

// Distinct from HMIXER, so a caller passing an open handle casts it and adds MIXER_OBJECTF_HMIXER;
// without that flag the value is taken as a mixer number.
VELL_DECLARE_HANDLE(HMIXEROBJ);
VELL_DECLARE_HANDLE(HMIXER);
typedef HMIXER* LPHMIXER;

#define MIXER_SHORT_NAME_CHARS 16
#define MIXER_LONG_NAME_CHARS 64
#define MAXPNAMELEN 32

#define MIXER_OBJECTF_MIXER 0x00000000L
#define MIXER_OBJECTF_HMIXER 0x80000000L

// The query kinds are numbers in the low four bits, not independent bits: 3 means COMPONENTTYPE,
// not SOURCE together with LINEID.
#define MIXER_GETLINEINFOF_DESTINATION 0x00000000L
#define MIXER_GETLINEINFOF_SOURCE 0x00000001L
#define MIXER_GETLINEINFOF_LINEID 0x00000002L
#define MIXER_GETLINEINFOF_COMPONENTTYPE 0x00000003L

#define MIXER_GETLINECONTROLSF_ALL 0x00000000L
#define MIXER_GETLINECONTROLSF_ONEBYID 0x00000001L
#define MIXER_GETLINECONTROLSF_ONEBYTYPE 0x00000002L

#define MIXER_GETCONTROLDETAILSF_VALUE 0x00000000L
#define MIXER_SETCONTROLDETAILSF_VALUE 0x00000000L

#define MIXERLINE_COMPONENTTYPE_DST_SPEAKERS 0x00000004
#define MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT 0x00001008
#define MIXERCONTROL_CONTROLTYPE_VOLUME 0x50030001

typedef UINT MMVERSION;

struct MIXERLINEA {
    // Set by the caller; mixerGetLineInfoA refuses a size below this structure's. dwUser is
    // pointer-sized, so the size depends on the host.
    DWORD cbStruct;
    DWORD dwDestination;
    DWORD dwSource;
    DWORD dwLineID;
    DWORD fdwLine;
    DWORD_PTR dwUser;
    DWORD dwComponentType;
    DWORD cChannels;
    DWORD cConnections;
    DWORD cControls;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    struct {
        DWORD dwType;
        DWORD dwDeviceID;
        WORD wMid;
        WORD wPid;
        MMVERSION vDriverVersion;
        CHAR szPname[MAXPNAMELEN];
    } Target;
};
typedef MIXERLINEA* LPMIXERLINEA;

struct MIXERCONTROLA {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD dwControlType;
    DWORD fdwControl;
    DWORD cMultipleItems;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    union {
        struct {
            LONG lMinimum;
            LONG lMaximum;
        } s1;
        struct {
            // The pair that mixerGetLineControlsA fills, since the volume is unsigned: 0 to 65535.
            DWORD dwMinimum;
            DWORD dwMaximum;
        } s2;
        DWORD dwReserved[6];
    } Bounds;
    union {
        DWORD cSteps;
        DWORD cbCustomData;
        DWORD dwReserved[6];
    } Metrics;
};
typedef MIXERCONTROLA* LPMIXERCONTROLA;

struct MIXERLINECONTROLSA {
    DWORD cbStruct;
    DWORD dwLineID;
    // Both names share one storage. The query kind in the flags decides whether it is read as an
    // ID or as a type.
    union {
        DWORD dwControlID;
        DWORD dwControlType;
    };
    // Entries that pamxctrl has room for; 0 is refused.
    DWORD cControls;
    // The size of one entry, not of the whole array.
    DWORD cbmxctrl;
    LPMIXERCONTROLA pamxctrl;
};
typedef MIXERLINECONTROLSA* LPMIXERLINECONTROLSA;

struct MIXERCONTROLDETAILS {
    DWORD cbStruct;
    DWORD dwControlID;
    // The number of values at paDetails. A read fills this many; a write takes only the first.
    DWORD cChannels;
    union {
        HWND hwndOwner;
        DWORD cMultipleItems;
    };
    DWORD cbDetails;
    LPVOID paDetails;
};
typedef MIXERCONTROLDETAILS* LPMIXERCONTROLDETAILS;

struct MIXERCONTROLDETAILS_UNSIGNED {
    DWORD dwValue;
};

MMRESULT mixerOpen(LPHMIXER mixer, UINT mixerId, DWORD_PTR callback, DWORD_PTR instance,
                   DWORD flags);
MMRESULT mixerClose(HMIXER mixer);
MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags);
MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags);
MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);
