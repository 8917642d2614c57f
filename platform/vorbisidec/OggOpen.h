// Opening Ogg Vorbis files with the integer decoder. The decoder's open of a
// chained file (links one after another, each with serial numbers of its
// own) loses what it had read when a later link turns out to be broken, so a
// chained file is examined first and, when the decoder would fail on it,
// refused before the decoder tries.
#pragma once

#include <tremor/ivorbisfile.h>

#include <cstdio>

// ov_open(file, vorbis, nullptr, 0) from the start of the file, except that a
// chained file whose links the decoder could not all find and open gives
// OV_EBADLINK without the decoder's open. As with ov_open, the file belongs
// to vorbis on success (ov_clear closes it) and stays the caller's on failure.
int VellOggOpen(FILE* file, OggVorbis_File* vorbis);
