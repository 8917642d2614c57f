/* Writes a one-note tracker module (XM) around a mono sound for the music
   tests and the fuzz corpus:
     make_test_module FILE.xm SOUND
   SOUND is a 16-bit mono WAV, stored as the module's PCM sample, or a mono
   Ogg Vorbis file, stored as it is in place of the sample data ("OXM": the
   sample's decoded size in bytes, then the Ogg stream). The module plays the
   sample once at C-4 on the first row of a 16-row pattern. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
    kPatternRows = 16,
    kChannels = 2,
    kNoteC4 = 49,
    kFullVolume = 64,
    kCentrePan = 128,
    kSixteenBitSample = 0x10,
    kOggGranuleAt = 6,
    kOggPageHeaderBytes = 27,
    kOggSegmentCountAt = 26,
    kVorbisChannelsAt = 11,
    kWavHeaderBytes = 12,
    kWavChunkHeaderBytes = 8,
};

typedef struct {
    uint8_t* bytes;
    size_t size;
} Buffer;

static void Put(Buffer* out, const void* bytes, size_t size)
{
    out->bytes = realloc(out->bytes, out->size + size);
    if (!out->bytes)
        exit(1);
    memcpy(out->bytes + out->size, bytes, size);
    out->size += size;
}

static void PutLe(Buffer* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        const uint8_t byte = (uint8_t)(value >> (8 * i));
        Put(out, &byte, 1);
    }
}

static void PutZeros(Buffer* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        PutLe(out, 0, 1);
}

static void PutText(Buffer* out, const char* text, size_t width)
{
    const size_t length = strlen(text) < width ? strlen(text) : width;
    Put(out, text, length);
    PutZeros(out, width - length);
}

static uint32_t GetLe(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

static Buffer ReadWhole(const char* path)
{
    Buffer file = {NULL, 0};
    FILE* in = fopen(path, "rb");
    if (!in)
        return file;
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), in)) > 0)
        Put(&file, chunk, got);
    fclose(in);
    return file;
}

static void PutHeader(Buffer* out)
{
    Put(out, "Extended Module: ", 17);
    PutText(out, "test tone", 20);
    PutLe(out, 0x1A, 1);
    PutText(out, "make_test_module", 20);
    PutLe(out, 0x0104, 2); /* format version */
    PutLe(out, 276, 4);    /* header size from here: the fields and the order table */
    PutLe(out, 1, 2);      /* song length in orders */
    PutLe(out, 0, 2);      /* restart order */
    PutLe(out, kChannels, 2);
    PutLe(out, 1, 2); /* patterns */
    PutLe(out, 1, 2); /* instruments */
    PutLe(out, 1, 2); /* linear frequency table */
    PutLe(out, 6, 2); /* ticks per row */
    PutLe(out, 125, 2);
    PutZeros(out, 256); /* order table: pattern 0 */
}

static void PutPattern(Buffer* out)
{
    Buffer rows = {NULL, 0};
    const uint8_t firstRow[] = {0x80 | 0x03, kNoteC4, 1}; /* packed: note and instrument */
    Put(&rows, firstRow, sizeof(firstRow));
    /* Every other cell packed empty. */
    for (int cell = 1; cell < kPatternRows * kChannels; ++cell)
        PutLe(&rows, 0x80, 1);
    PutLe(out, 9, 4); /* pattern header size */
    PutLe(out, 0, 1); /* packing type */
    PutLe(out, kPatternRows, 2);
    PutLe(out, (uint32_t)rows.size, 2);
    Put(out, rows.bytes, rows.size);
    free(rows.bytes);
}

/* One instrument with one sample of `storedBytes` bytes in the file. */
static void PutInstrument(Buffer* out, uint32_t storedBytes)
{
    PutLe(out, 263, 4); /* instrument header size */
    PutText(out, "tone", 22);
    PutLe(out, 0, 1);                       /* type */
    PutLe(out, 1, 2);                       /* samples */
    PutLe(out, 40, 4);                      /* sample header size */
    PutZeros(out, 96);                      /* every note plays sample 0 */
    PutZeros(out, 48 + 48 + 2 + 6 + 2 + 4); /* envelopes off, no vibrato */
    PutLe(out, 0, 2);                       /* fadeout */
    PutZeros(out, 22);
    PutLe(out, storedBytes, 4);
    PutLe(out, 0, 4); /* loop start */
    PutLe(out, 0, 4); /* loop length: no loop */
    PutLe(out, kFullVolume, 1);
    PutLe(out, 0, 1); /* finetune */
    PutLe(out, kSixteenBitSample, 1);
    PutLe(out, kCentrePan, 1);
    PutLe(out, 0, 1); /* relative note */
    PutLe(out, 0, 1);
    PutText(out, "tone", 22);
}

/* 16-bit XM samples are stored as differences from the sample before. */
static int PcmSample(const Buffer* wav, Buffer* sample)
{
    if (wav->size < kWavHeaderBytes || memcmp(wav->bytes, "RIFF", 4) != 0)
        return 0;
    int mono16 = 0;
    for (size_t at = kWavHeaderBytes; at + kWavChunkHeaderBytes <= wav->size;) {
        const uint8_t* chunk = wav->bytes + at + kWavChunkHeaderBytes;
        const size_t size = GetLe(wav->bytes + at + 4, 4);
        if (size > wav->size - at - kWavChunkHeaderBytes)
            return 0;
        if (memcmp(wav->bytes + at, "fmt ", 4) == 0 && size >= 16)
            mono16 = GetLe(chunk, 2) == 1 && GetLe(chunk + 2, 2) == 1 && GetLe(chunk + 14, 2) == 16;
        if (memcmp(wav->bytes + at, "data", 4) == 0 && mono16) {
            uint16_t previous = 0;
            for (size_t i = 0; i + 1 < size; i += 2) {
                const uint16_t value = (uint16_t)GetLe(chunk + i, 2);
                PutLe(sample, (uint16_t)(value - previous), 2);
                previous = value;
            }
            return 1;
        }
        at += kWavChunkHeaderBytes + size + (size & 1);
    }
    return 0;
}

/* The frames a Vorbis stream holds: the granule position of its last page. */
static uint32_t OggFrames(const Buffer* ogg)
{
    uint32_t frames = 0;
    for (size_t at = 0; at + kOggPageHeaderBytes <= ogg->size;) {
        const uint8_t* page = ogg->bytes + at;
        const size_t segments = page[kOggSegmentCountAt];
        if (at + kOggPageHeaderBytes + segments > ogg->size)
            break;
        size_t size = kOggPageHeaderBytes + segments;
        for (size_t i = 0; i < segments; ++i)
            size += page[kOggPageHeaderBytes + i];
        frames = GetLe(page + kOggGranuleAt, 4);
        at += size;
    }
    return frames;
}

static int VorbisSample(const Buffer* ogg, Buffer* sample)
{
    const size_t channelsAt = kOggPageHeaderBytes + 1 + kVorbisChannelsAt;
    if (ogg->size <= channelsAt || memcmp(ogg->bytes, "OggS", 4) != 0)
        return 0;
    /* The identification packet is alone on the first page, one segment. */
    if (ogg->bytes[channelsAt] != 1)
        return 0;
    PutLe(sample, OggFrames(ogg) * 2, 4);
    Put(sample, ogg->bytes, ogg->size);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    Buffer sound = ReadWhole(argv[2]);
    Buffer sample = {NULL, 0};
    if (!PcmSample(&sound, &sample) && !VorbisSample(&sound, &sample)) {
        fprintf(stderr, "make_test_module: %s is neither a 16-bit mono WAV nor a mono Ogg\n",
                argv[2]);
        return 1;
    }
    Buffer module = {NULL, 0};
    PutHeader(&module);
    PutPattern(&module);
    PutInstrument(&module, (uint32_t)sample.size);
    Put(&module, sample.bytes, sample.size);
    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(module.bytes, 1, module.size, out) != module.size || fclose(out) != 0)
        return 1;
    free(module.bytes);
    free(sample.bytes);
    free(sound.bytes);
    return 0;
}
