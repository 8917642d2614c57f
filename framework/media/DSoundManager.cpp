/*
 * Loads sounds into numbered slots of DirectSound buffers and hands out playing copies of them. A
 * load tries the cached WAV first, then a plain WAV under the same name, then the formats that
 * need decoding. A decoded sound is written back to the cache with its source's write time, and a
 * cached file whose time no longer matches is refused. NewInstance builds a copy from a slot's
 * buffer, level and pan; the manager keeps ownership and deletes discarded copies later. Without a
 * device, loads still report success and instances are silent.
 */
#include "framework/media/DSoundManager.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/core/PathUtils.h"
#include "framework/media/DSoundInstance.h"
#include "framework/media/FModInstance.h"
#include "framework/media/SoundFiles.h"
#include "platform/kernel32/Kernel32.h"
#include "framework/media/WaveOutVolume.h"

namespace Vell {

namespace {

constexpr DWORD kSoundBufferFlags = 0x80EA;
constexpr DWORD kSweepIntervalMs = 1000;
constexpr WORD kDefaultBits = 16;
constexpr WORD kDefaultChannels = 1;
constexpr DWORD kDefaultRate = 22050;
constexpr size_t kMaxDependencyName = 255;
constexpr DWORD kOutputRate = 44100;
// A Vorbis stream never decodes to more than this many times its file size;
// a larger claimed length is a corrupt or hostile file.
constexpr uint64_t kMaxOggExpansion = 1024;
constexpr DWORD kAuMagic = 0x2E736E64;  // ".snd"
constexpr DWORD kAuHeaderSize = 24;
constexpr DWORD kAuUnknownSize = 0xFFFFFFFF;
constexpr DWORD kAuMuLaw = 1;
constexpr DWORD kAuLinear8 = 2;
constexpr int kMuLawBias = 132;
constexpr int kFModMonoBit = 0x20;
constexpr int kFMod8BitsBit = 0x08;

bool ReadExact(FILE* file, void* into, size_t bytes)
{
    return fread(into, 1, bytes, file) == bytes;
}

bool ReadWord(FILE* file, WORD* value)
{
    BYTE bytes[2];
    if (!ReadExact(file, bytes, 2))
        return false;
    *value = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    return true;
}

// Reads four bytes lowest first, whatever the machine's byte order. The top byte is widened to
// DWORD before the shift, since a value of 128 or more shifted by 24 would not fit a signed int.
bool ReadDword(FILE* file, DWORD* value)
{
    BYTE bytes[4];
    if (!ReadExact(file, bytes, 4))
        return false;
    *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return true;
}

DWORD BigEndianDword(const BYTE* bytes)
{
    return (static_cast<DWORD>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

void WriteWord(FILE* file, WORD value)
{
    BYTE bytes[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
    fwrite(bytes, 1, 2, file);
}

void WriteDword(FILE* file, DWORD value)
{
    BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                     static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
    fwrite(bytes, 1, 4, file);
}

// Measures the file by seeking to its end and then puts the read position back, so it can be
// called before parsing starts or in the middle of it. Gives -1 when the seek fails.
long StreamSize(FILE* file)
{
    long here = ftell(file);
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(file);
    fseek(file, here, SEEK_SET);
    return size;
}

// Derives the last two fields from the three arguments: 2 channels of 16 bits give a block of 4
// bytes, and at 44100 Hz that makes 176400 bytes per second.
WAVEFORMATEX PcmFormat(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    // Unsigned: a hostile header can hold 65535 channels of 65535 bits.
    format.nBlockAlign = static_cast<WORD>(static_cast<DWORD>(channels) * bits / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * rate;
    return format;
}

// G.711 mu-law: codes are stored inverted; the magnitude is the mantissa
// shifted by the exponent, less the encoder's bias of 132.
int16_t DecodeMuLaw(BYTE u)
{
    // 0xFF inverts to code 0 and decodes to (132 << 0) - 132 = 0. 0x00 inverts to 0xFF, so
    // exponent 7 and mantissa 15 give ((120 + 132) << 7) - 132 = 32124, and the set top bit makes
    // it -32124.
    const int code = ~u & 0xFF;
    const int exponent = (code >> 4) & 7;
    const int mantissa = code & 15;
    const int magnitude = (((mantissa << 3) + kMuLawBias) << exponent) - kMuLawBias;
    return static_cast<int16_t>((code & 0x80) ? -magnitude : magnitude);
}

// The application loaded the library at start-up; without it there is no
// device.
FARPROC GetProcAddressOfLoaded(const char* module, const char* name)
{
    HMODULE handle = GetModuleHandleA(module);
    return handle ? GetProcAddress(handle, name) : nullptr;
}

}  // namespace

// mBaseLevels has no initialiser of its own, so the levels are set to full here. A null window
// skips the device altogether and leaves IsReady false.
DSoundManager::DSoundManager(HWND window, bool useFMod) : mUseFMod(useFMod)
{
    for (double& level : mBaseLevels)
        level = 1.0;
    if (window)
        CreateDevice(window);
}

// Looks DirectSoundCreate up in the already loaded dsound.dll. FMod is started only once the
// device exists, so mFModAcquired also tells the destructor that there is an FMod to close.
void DSoundManager::CreateDevice(HWND window)
{
    auto create = reinterpret_cast<DirectSoundCreateProc>(
        reinterpret_cast<void (*)()>(GetProcAddressOfLoaded("dsound.dll", "DirectSoundCreate")));
    if (!create || FAILED(create(nullptr, &mDevice, nullptr))) {
        mDevice = nullptr;
        return;
    }
    if (mUseFMod) {
        AcquireFModInstance();
        mFModAcquired = true;
        // FMOD takes its window and buffer size only before FSOUND_Init, so these two calls must
        // stay ahead of it.
        gFModInstance->FSOUND_SetHWND(window);
        gFModInstance->FSOUND_SetBufferSize(200);
        gFModInstance->FSOUND_Init(44100, 64, 2);
    }
    // Setting the primary buffer's format needs at least the priority level, so after falling back
    // to the normal level the primary buffer is left out. The device stays in use either way.
    if (FAILED(mDevice->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
        mDevice->SetCooperativeLevel(window, DSSCL_NORMAL);
        return;
    }
    CreatePrimaryBuffer();
}

void DSoundManager::CreatePrimaryBuffer()
{
    // DirectSound wants a primary buffer described with no size and no format, which the zeroed
    // fields provide; the format is set afterwards on the buffer itself. If creation fails, the
    // manager goes on without one.
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (FAILED(mDevice->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr))) {
        mPrimaryBuffer = nullptr;
        return;
    }
    WAVEFORMATEX format = PcmFormat(2, kOutputRate, 16);
    mPrimaryBuffer->SetFormat(&format);
}

DSoundManager::~DSoundManager()
{
    // Playing copies go first, while their source buffers and the device still exist. FMod is
    // closed before the device is released, and its instance is given up last because FSOUND_Close
    // is called through it.
    FreeAllInstances();
    FreeAllSounds();
    if (mPrimaryBuffer)
        mPrimaryBuffer->Release();
    mPrimaryBuffer = nullptr;
    if (mDevice) {
        if (mFModAcquired)
            gFModInstance->FSOUND_Close();
        mDevice->Release();
        mDevice = nullptr;
    }
    if (mFModAcquired)
        ReleaseFModInstance();
}

bool DSoundManager::IsValidId(int soundId)
{
    return soundId >= 0 && soundId < kMaxSounds;
}

bool DSoundManager::IsReady()
{
    return mDevice != nullptr;
}

// An invalid id yields a static empty string, so the returned reference stays usable after the
// call.
const std::string& DSoundManager::SoundName(int soundId) const
{
    static const std::string kNone;
    return IsValidId(soundId) ? mSoundNames[soundId] : kNone;
}

DWORD DSoundManager::SoundSize(int soundId) const
{
    return IsValidId(soundId) ? mSoundSizes[soundId] : 0;
}

// Maps the level on a logarithmic curve: 1.0 gives log10(10) - 1 = 0, full volume, and 0.5 gives
// log10(5.5) - 1, about -0.26, times 2333, so -605. Results under -2000, reached below a level of
// about 0.043, snap to DirectSound's minimum, which is silence. Levels above 1.0 are cut to
// DSBVOLUME_MAX and negative ones count as 0.
LONG DSoundManager::LevelToVolume(double level)
{
    constexpr double kScale = 2333.0;
    constexpr LONG kSilentBelow = -2000;
    double product = std::max(level, 0.0);
    LONG volume = static_cast<LONG>((std::log10(9.0 * product + 1.0) - 1.0) * kScale);
    if (volume < kSilentBelow)
        return DSBVOLUME_MIN;
    return std::min<LONG>(volume, DSBVOLUME_MAX);
}

// Names that start with a slash or backslash, or have a colon second, would not form a path under
// the cache folder and give an empty result. sounds\hit becomes cached\sounds\hit.wav.
std::string DSoundManager::CacheFileName(const std::string& name)
{
    if (name.size() <= 2 || name[0] == '\\' || name[0] == '/' || name[1] == ':')
        return "";
    return "cached\\" + name + ".wav";
}

// A name already held by a slot returns that slot's id, so the same file is not decoded twice. The
// empty-name test keeps an empty request from matching an unused slot, whose name is also empty.
// Otherwise the free slot with the highest id is taken; -1 means no free slot or a failed load.
int DSoundManager::LoadSoundFile(const std::string& fileName)
{
    for (int id = 0; id < kMaxSounds; ++id)
        if (mSoundNames[id] == fileName && !fileName.empty())
            return id;
    for (int id = kMaxSounds - 1; id >= 0; --id) {
        if (mSoundBuffers[id] == nullptr)
            return LoadSoundFile(id, fileName) ? id : -1;
    }
    return -1;
}

// Reuses the given slot, dropping the sound it held. Without a device it returns true before
// storing the name.
bool DSoundManager::LoadSoundFile(int soundId, const std::string& fileName)
{
    if (!IsValidId(soundId))
        return false;
    FreeSound(soundId);
    if (!mDevice)
        return true;
    mSoundNames[soundId] = fileName;
    std::string cacheName = CacheFileName(fileName);
    if (!cacheName.empty()) {
        if (ReadWavFile(soundId, cacheName))
            return true;
        // The cache folder is made before decoding, so that it exists by the time WriteCacheFile
        // opens its file.
        CreateFolderTree(PathFolder(cacheName, false));
    }
    return LoadFromSources(soundId, fileName, cacheName);
}

// The first source that loads wins, in the order WAV, MP3 (only with FMod), Ogg, AU. A WAV returns
// at once and is not cached, since it needs no decoding. The cache write's result is ignored: the
// sound is already in its buffer, so a failed write only costs another decode next time.
bool DSoundManager::LoadFromSources(int soundId, const std::string& name,
                                    const std::string& cacheName)
{
    if (ReadWavFile(soundId, name + ".wav"))
        return true;
    std::string source;
    if (mUseFMod && DecodeFModFile(soundId, name + ".mp3")) {
        source = name + ".mp3";
    } else if (DecodeOggFile(soundId, name + ".ogg")) {
        source = name + ".ogg";
    } else if (DecodeAuFile(soundId, name + ".au")) {
        source = name + ".au";
    } else {
        return false;
    }
    if (!cacheName.empty())
        WriteCacheFile(soundId, cacheName, source);
    return true;
}

// Empties the slot before filling it, so a decoder that runs after another one failed halfway does
// not leak the earlier buffer. On failure the slot stays null, and the size is recorded only with
// a new buffer.
bool DSoundManager::CreateSoundBuffer(int soundId, WORD channels, DWORD rate, WORD bits, DWORD size)
{
    if (mSoundBuffers[soundId]) {
        mSoundBuffers[soundId]->Release();
        mSoundBuffers[soundId] = nullptr;
    }
    WAVEFORMATEX format = PcmFormat(channels, rate, bits);
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = kSoundBufferFlags;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (FAILED(mDevice->CreateSoundBuffer(&desc, &buffer, nullptr)))
        return false;
    mSoundBuffers[soundId] = buffer;
    mSoundSizes[soundId] = size;
    return true;
}

// The RIFF size is read only to move past it; the limits come from the real file length. A false
// result also covers a cache file that is out of date, and LoadSoundFile then goes on to the
// sources.
bool DSoundManager::ReadWavFile(int soundId, const std::string& fileName)
{
    FILE* file = OpenSoundFile(fileName, "rb");
    if (!file)
        return false;
    bool loaded = false;
    char tag[4];
    DWORD riffSize;
    long fileSize = StreamSize(file);
    if (ReadExact(file, tag, 4) && memcmp(tag, "RIFF", 4) == 0 && ReadDword(file, &riffSize) &&
        ReadExact(file, tag, 4) && memcmp(tag, "WAVE", 4) == 0)
        loaded = ReadWavChunks(soundId, file, fileSize);
    fclose(file);
    return loaded;
}

// Walks the chunks until "data", which ends the walk, so "fmt " and "dep " count only when they
// come before it. With no "fmt " chunk the data is taken as 16-bit mono at 22050 Hz. A file with
// no data chunk fails.
bool DSoundManager::ReadWavChunks(int soundId, FILE* file, long fileSize)
{
    WAVEFORMATEX format = PcmFormat(kDefaultChannels, kDefaultRate, kDefaultBits);
    char id[4];
    DWORD size;
    while (ReadExact(file, id, 4)) {
        if (!ReadDword(file, &size))
            return false;
        // start is the first byte of the chunk's body. The size checks and the jump to the next
        // chunk are measured from it, however much of the body has been read by then.
        const long start = ftell(file);
        const uint64_t available = fileSize > start ? static_cast<uint64_t>(fileSize - start) : 0;
        if (memcmp(id, "data", 4) == 0) {
            if (size > available)
                return false;
            return ReadWavData(soundId, file, size, format);
        }
        if (memcmp(id, "fmt ", 4) == 0) {
            WORD tag, channels, blockAlign, bits;
            DWORD rate, bytesPerSecond;
            if (!ReadWord(file, &tag) || !ReadWord(file, &channels) || !ReadDword(file, &rate) ||
                !ReadDword(file, &bytesPerSecond) || !ReadWord(file, &blockAlign) ||
                !ReadWord(file, &bits))
                return false;
            if (tag != WAVE_FORMAT_PCM)
                return false;
            format = PcmFormat(channels, rate, bits);
        } else if (memcmp(id, "dep ", 4) == 0) {
            // This chunk names the file the cache was decoded from and holds its write time. If
            // the time now differs, the file is refused and the sound is decoded again.
            WORD nameLength;
            if (!ReadWord(file, &nameLength))
                return false;
            std::string source(std::min<size_t>(nameLength, kMaxDependencyName), '\0');
            DWORD storedLow, storedHigh;
            if (!ReadExact(file, &source[0], source.size()) || !ReadDword(file, &storedLow) ||
                !ReadDword(file, &storedHigh))
                return false;
            DWORD low = 0, high = 0;
            SoundFileWriteTime(source, &low, &high);
            if (low != storedLow || high != storedHigh)
                return false;
        }
        // Chunks are word-aligned: an odd-sized chunk is followed by a pad byte.
        if (size > available)
            return false;
        // Jumping by the stated size skips extra fields in a longer "fmt " chunk. A body of 19
        // bytes starting at 100 puts the next chunk at 100 + 19 + 1 = 120.
        if (fseek(file, start + static_cast<long>(size) + (size & 1), SEEK_SET) != 0)
            return false;
    }
    return false;
}

bool DSoundManager::ReadWavData(int soundId, FILE* file, DWORD size, const WAVEFORMATEX& format)
{
    if (!CreateSoundBuffer(soundId, format.nChannels, format.nSamplesPerSec, format.wBitsPerSample,
                           size))
        return false;
    LPDIRECTSOUNDBUFFER buffer = mSoundBuffers[soundId];
    void* data = nullptr;
    DWORD locked = 0;
    if (FAILED(buffer->Lock(0, size, &data, &locked, nullptr, nullptr, DSBLOCK_ENTIREBUFFER)))
        return false;
    // The data goes straight from the file into the locked buffer. Unlock is evaluated before
    // allRead, so the buffer is unlocked even after a short read, which then fails the load.
    const bool allRead = fread(data, 1, locked, file) == size;
    return SUCCEEDED(buffer->Unlock(data, locked, nullptr, 0)) && allRead;
}

bool DSoundManager::DecodeOggFile(int soundId, const std::string& fileName)
{
    FILE* file = OpenSoundFile(fileName, "rb");
    if (!file)
        return false;
    const long fileSize = StreamSize(file);
    OggVorbis_File vorbis;
    // Once ov_open succeeds the stream owns the file, and ov_clear closes it; only a failed open
    // leaves the fclose to this method. That is why the later exits call ov_clear alone.
    if (ov_open(file, &vorbis, nullptr, 0) != 0) {
        fclose(file);
        return false;
    }
    vorbis_info* info = ov_info(&vorbis, -1);
    const ogg_int64_t samples = ov_pcm_total(&vorbis, -1);
    if (!info || info->channels <= 0 || info->channels > 2 || samples <= 0) {
        ov_clear(&vorbis);
        return false;
    }
    // Tremor decodes to 16-bit samples, two bytes per channel. ov_pcm_total counts samples per
    // channel, so one second of stereo at 44100 Hz needs 44100 * 4 = 176400 bytes.
    const WORD blockAlign = static_cast<WORD>(info->channels * 2);
    const uint64_t bytes = static_cast<uint64_t>(samples) * blockAlign;
    // The length is held in 64 bits and checked against both limits before it is narrowed to a
    // DWORD. A file of 1000 bytes may claim at most 1024000 bytes; a file size that could not be
    // determined counts as 0 and is refused.
    if (bytes > DSBSIZE_MAX ||
        bytes > static_cast<uint64_t>(std::max(fileSize, 0L)) * kMaxOggExpansion ||
        !CreateSoundBuffer(soundId, static_cast<WORD>(info->channels),
                           static_cast<DWORD>(info->rate), 16, static_cast<DWORD>(bytes))) {
        ov_clear(&vorbis);
        return false;
    }
    LPDIRECTSOUNDBUFFER buffer = mSoundBuffers[soundId];
    void* data = nullptr;
    DWORD locked = 0;
    if (FAILED(buffer->Lock(0, 0, &data, &locked, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        ov_clear(&vorbis);
        return false;
    }
    DWORD filled = 0;
    int section = 0;
    // ov_read may return less than was asked for, so the loop goes on until the buffer is full.
    // Zero means the end of the stream and a negative value an error; both stop the loop early,
    // and the load then fails because filled falls short of locked.
    while (filled < locked) {
        const int want = static_cast<int>(std::min<DWORD>(locked - filled, 1 << 20));
        long got = ov_read(&vorbis, static_cast<char*>(data) + filled, want, &section);
        if (got <= 0)
            break;
        filled += static_cast<DWORD>(got);
    }
    buffer->Unlock(data, locked, nullptr, 0);
    ov_clear(&vorbis);
    return filled == locked;
}

bool DSoundManager::DecodeAuFile(int soundId, const std::string& fileName)
{
    FILE* file = OpenSoundFile(fileName, "rb");
    if (!file)
        return false;
    const long fileSize = StreamSize(file);
    BYTE header[kAuHeaderSize];
    if (!ReadExact(file, header, sizeof(header)) || BigEndianDword(header) != kAuMagic) {
        fclose(file);
        return false;
    }
    // The header is big-endian: after the magic come the data offset, data size, encoding, rate
    // and channel count. The data may start beyond the 24 fixed bytes, so the read position is
    // moved to offset before reading it.
    const DWORD offset = BigEndianDword(header + 4);
    DWORD dataSize = BigEndianDword(header + 8);
    const DWORD encoding = BigEndianDword(header + 12);
    const DWORD rate = BigEndianDword(header + 16);
    const DWORD channels = BigEndianDword(header + 20);
    const uint64_t available =
        static_cast<uint64_t>(fileSize) > offset ? static_cast<uint64_t>(fileSize) - offset : 0;
    // An unstated size means the data runs to the end of the file.
    if (dataSize == kAuUnknownSize)
        dataSize = static_cast<DWORD>(std::min<uint64_t>(available, DSBSIZE_MAX));
    // Mu-law's one byte per sample expands to 16 bits, so 1000 bytes of data need a 2000-byte
    // buffer; linear data stays at 8 bits and keeps its size. Other encodings and more than two
    // channels are refused.
    const WORD bits = encoding == kAuMuLaw ? 16 : 8;
    if ((encoding != kAuMuLaw && encoding != kAuLinear8) || channels == 0 || channels > 2 ||
        dataSize > available || fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
        !CreateSoundBuffer(soundId, static_cast<WORD>(channels), rate, bits,
                           dataSize * (bits / 8))) {
        fclose(file);
        return false;
    }
    LPDIRECTSOUNDBUFFER buffer = mSoundBuffers[soundId];
    void* data = nullptr;
    DWORD locked = 0;
    if (FAILED(buffer->Lock(0, 0, &data, &locked, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        fclose(file);
        return false;
    }
    // The vector starts zero-filled, so a short read still converts defined values; the load fails
    // through allRead once the buffer has been unlocked.
    std::vector<BYTE> raw(dataSize);
    const bool allRead = ReadExact(file, raw.data(), dataSize);
    fclose(file);
    if (encoding == kAuLinear8) {
        // AU linear data is signed; PCM 8-bit buffers are unsigned.
        BYTE* out = static_cast<BYTE*>(data);
        // Flipping the top bit shifts the range by 128: -128 (0x80) becomes 0, 0 becomes 128 and
        // 127 becomes 255.
        for (DWORD i = 0; i < dataSize; ++i)
            out[i] = raw[i] ^ 0x80;
    } else {
        int16_t* out = static_cast<int16_t*>(data);
        for (DWORD i = 0; i < dataSize; ++i)
            out[i] = DecodeMuLaw(raw[i]);
    }
    return SUCCEEDED(buffer->Unlock(data, locked, nullptr, 0)) && allRead;
}

// FMod decodes the file into a sample of its own, which is copied into the slot's DirectSound
// buffer and then freed, so playing the sound does not depend on FMod.
bool DSoundManager::DecodeFModFile(int soundId, const std::string& fileName)
{
    if (!gFModInstance)
        return false;
    FMOD_INSTANCE* fmod = gFModInstance;
    FSOUND_SAMPLE* sample = fmod->FSOUND_Sample_Load(-1, fileName.c_str(), 0, 0);
    if (!sample)
        return false;
    const unsigned mode = fmod->FSOUND_Sample_GetMode(sample);
    const WORD channels = (mode & kFModMonoBit) ? 1 : 2;
    const WORD bits = (mode & kFMod8BitsBit) ? 8 : 16;
    int rate = 0, volume = 0, pan = 0, priority = 0;
    fmod->FSOUND_Sample_GetDefaults(sample, &rate, &volume, &pan, &priority);
    // The length is in samples, so it is multiplied by the block size: 1000 samples of 16-bit
    // stereo take 1000 * (2 * 16 / 8) = 4000 bytes.
    const uint64_t size =
        static_cast<uint64_t>(fmod->FSOUND_Sample_GetLength(sample)) * (channels * bits / 8);
    if (size > DSBSIZE_MAX || !CreateSoundBuffer(soundId, channels, static_cast<DWORD>(rate), bits,
                                                 static_cast<DWORD>(size))) {
        fmod->FSOUND_Sample_Free(sample);
        return false;
    }
    LPDIRECTSOUNDBUFFER buffer = mSoundBuffers[soundId];
    void* data = nullptr;
    DWORD locked = 0;
    if (FAILED(buffer->Lock(0, 0, &data, &locked, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        fmod->FSOUND_Sample_Free(sample);
        return false;
    }
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstBytes = 0, secondBytes = 0;
    if (fmod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(locked), &first, &second, &firstBytes,
                                 &secondBytes)) {
        // The smaller of the two sizes keeps the copy inside both the sample's locked part and the
        // buffer.
        memcpy(data, first, std::min<size_t>(firstBytes, locked));
        fmod->FSOUND_Sample_Unlock(sample, first, second, firstBytes, secondBytes);
    }
    buffer->Unlock(data, locked, nullptr, 0);
    fmod->FSOUND_Sample_Free(sample);
    return true;
}

// Writes the slot's sound as a WAV that ReadWavChunks can read back, with "dep " placed ahead of
// "data" because the reader stops at the data. The buffer is locked before the file is opened, so
// a failed lock does not leave an empty cache file.
bool DSoundManager::WriteCacheFile(int soundId, const std::string& cacheName,
                                   const std::string& sourceName)
{
    if (cacheName.empty() || !IsValidId(soundId) || !mSoundBuffers[soundId])
        return false;
    LPDIRECTSOUNDBUFFER buffer = mSoundBuffers[soundId];
    WAVEFORMATEX format = {};
    buffer->GetFormat(&format, sizeof(format), nullptr);
    void* data = nullptr;
    DWORD size = 0;
    if (FAILED(buffer->Lock(0, 0, &data, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER)))
        return false;
    FILE* file = OpenSoundFile(cacheName, "wb");
    if (!file) {
        buffer->Unlock(data, size, nullptr, 0);
        return false;
    }
    const WORD nameLength = static_cast<WORD>(std::min<size_t>(sourceName.size(), 0xFFFF));
    DWORD low = 0, high = 0;
    SoundFileWriteTime(sourceName, &low, &high);
    const WORD blockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
    // RIFF chunks are word-aligned: an odd-sized "dep " chunk gets a pad byte.
    const DWORD pad = (nameLength + 10u) & 1;
    fwrite("RIFF", 1, 4, file);
    // 54 is the fixed part after this field: 4 for WAVE, 24 for the fmt chunk, 8 + 10 for the dep
    // chunk without its name, and 8 for the data header. A 9-letter name and 1000 data bytes need
    // a pad of 1, so the total is 1000 + 54 + 9 + 1 = 1064.
    WriteDword(file, size + 54 + nameLength + pad);
    fwrite("WAVEfmt ", 1, 8, file);
    WriteDword(file, 16);
    WriteWord(file, WAVE_FORMAT_PCM);
    WriteWord(file, format.nChannels);
    WriteDword(file, format.nSamplesPerSec);
    WriteDword(file, blockAlign * format.nSamplesPerSec);
    WriteWord(file, blockAlign);
    WriteWord(file, format.wBitsPerSample);
    fwrite("dep ", 1, 4, file);
    // The body is a 2-byte name length, the name and the two 4-byte halves of the write time,
    // hence the 10. The pad byte is not part of this size.
    WriteDword(file, nameLength + 10u);
    WriteWord(file, nameLength);
    fwrite(sourceName.data(), 1, nameLength, file);
    WriteDword(file, low);
    WriteDword(file, high);
    if (pad)
        fputc(0, file);
    fwrite("data", 1, 4, file);
    WriteDword(file, size);
    fwrite(data, 1, size, file);
    fclose(file);
    return SUCCEEDED(buffer->Unlock(data, size, nullptr, 0));
}

// Clears the name along with the buffer, so a lookup by name no longer finds the slot. The slot's
// level and pan are kept and apply to whatever is loaded into it next.
void DSoundManager::FreeSound(int soundId)
{
    if (!IsValidId(soundId) || !mSoundBuffers[soundId])
        return;
    mSoundBuffers[soundId]->Release();
    mSoundBuffers[soundId] = nullptr;
    mSoundNames[soundId].clear();
}

void DSoundManager::FreeAllSounds()
{
    for (LPDIRECTSOUNDBUFFER& buffer : mSoundBuffers) {
        if (buffer)
            buffer->Release();
        buffer = nullptr;
    }
}

void DSoundManager::SetEffectsLevel(double level)
{
    mEffectsLevel = level;
    for (DSoundInstance* instance : mInstances)
        if (instance)
            instance->ApplyVolume();
}

// The level is only stored: NewInstance reads it, so copies that already exist keep the one they
// were made with. SetSoundPan works the same way.
bool DSoundManager::SetSoundLevel(int soundId, double level)
{
    if (!IsValidId(soundId))
        return false;
    mBaseLevels[soundId] = level;
    return true;
}

bool DSoundManager::SetSoundPan(int soundId, int pan)
{
    if (!IsValidId(soundId))
        return false;
    mBasePans[soundId] = pan;
    return true;
}

// Deleting an instance ends the life of the pointer NewInstance returned, so a caller must not use
// it after discarding the instance.
void DSoundManager::SweepDiscardedInstances()
{
    for (DSoundInstance*& instance : mInstances) {
        if (instance && instance->IsDiscarded()) {
            delete instance;
            instance = nullptr;
        }
    }
    mLastSweepTime = GetTickCount();
}

int DSoundManager::FindInstanceSlot()
{
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
    // 0x00000400 it gives 0x500, or 1280 ms, and the sweep runs.
    if (GetTickCount() - mLastSweepTime > kSweepIntervalMs)
        SweepDiscardedInstances();
    for (int slot = 0; slot < kMaxInstances; ++slot)
        if (!mInstances[slot])
            return slot;
    // Reached only when all slots are filled, so no null test is needed. A copy discarded since
    // the last sweep gives up its slot at once instead of waiting for the interval.
    for (int slot = 0; slot < kMaxInstances; ++slot) {
        if (mInstances[slot]->IsDiscarded()) {
            delete mInstances[slot];
            mInstances[slot] = nullptr;
            return slot;
        }
    }
    return -1;
}

// Returns null when the id is invalid, the instance slots are all in use, or a device exists but
// the id has no buffer. The caller must not delete the result.
SoundInstance* DSoundManager::NewInstance(int soundId)
{
    if (!IsValidId(soundId))
        return nullptr;
    const int slot = FindInstanceSlot();
    if (slot < 0)
        return nullptr;
    if (mDevice && !mSoundBuffers[soundId])
        return nullptr;
    DSoundInstance* instance = new DSoundInstance(this, mDevice ? mSoundBuffers[soundId] : nullptr);
    mInstances[slot] = instance;
    instance->SetDefaultPan(mBasePans[soundId]);
    instance->SetDefaultLevel(mBaseLevels[soundId]);
    return instance;
}

void DSoundManager::FreeAllInstances()
{
    for (DSoundInstance*& instance : mInstances) {
        delete instance;
        instance = nullptr;
    }
}

void DSoundManager::StopAll()
{
    for (DSoundInstance* instance : mInstances) {
        if (!instance)
            continue;
        instance->StopKeepingAutoRelease();
    }
}

// Scales the volume so that 65535 reads as 1.0. A volume that cannot be read counts as 0.0.
double DSoundManager::MasterLevel()
{
    DWORD value = 0;
    if (!ReadWaveOutVolume(&value))
        return 0.0;
    return value / 65535.0;
}

// Expects a level from 0 to 1; the cast drops the fraction, so 0.5 becomes 32767.
void DSoundManager::SetMasterLevel(double level)
{
    WriteWaveOutVolume(static_cast<DWORD>(level * 65535.0));
}

void DSoundManager::IdleHook() {}

void DSoundManager::AttachWindow(HWND window, bool windowed)
{
    if (mDevice)
        mDevice->SetCooperativeLevel(window, DSSCL_NORMAL);
}

}  // namespace Vell
