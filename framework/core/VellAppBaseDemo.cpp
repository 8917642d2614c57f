// Demo recording and playback: the event stream, the demo file, and the
// operations through which outside results pass, so that a playback answers
// them from the recording in the same order.
#include "framework/core/VellAppBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/core/Buffer.h"
#include "framework/core/DemoCommand.h"
#include "framework/core/FileReplace.h"
#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/kernel32/Files.h"
#include "platform/kernel32/Kernel32.h"
#include "platform/user32/ReplayedPointer.h"
#include "platform/user32/User32.h"

namespace Vell {

namespace {

// A demo is a stream of bit-packed events, each stamped with the updates passed since the one
// before, behind a header holding the random seed, the product version and the markers. While
// recording, the Record methods append to mDemoBuffer between BeginDemoWrite and EndDemoWrite.
// While playing, ReplayDemoEvents applies input events at their update, and operations such as
// LoadBufferFile or DemoPassData take their results from the same stream. Writers and readers have
// to agree on field order and width, because one misread bit shifts everything after it.
const uint32_t kDemoMagic = 0x42BEEF78;
const uint32_t kDemoWriteVersion = 2;
const uint32_t kFirstVersionWithMarkers = 2;
const int kMaxVersionTextBytes = 255;
const int kInt32Bytes = 4;

const int kDeltaBits = 4;
// The largest value that kDeltaBits can hold; longer gaps are bridged with filler events.
const int kMaxDelta = 15;
const int kFormBits = 1;
const int kShortCommandBits = 1;
const int kLongCommandBits = 5;
const int kSmallMoveBits = 6;
// Six signed bits reach from -32 to 31. Testing the absolute value against 32 keeps moves within
// -31 to 31, which fits in both directions.
const int kSmallMoveLimit = 32;
// Read back as signed, three bits cover -4 to 3, enough for the button codes -2 to 3.
const int kButtonBits = 3;
const int kFarMoveBits = 12;
const int kFarMoveMask = 0xFFF;
const int kByteBits = 8;
// The shortest complete event (a close, or a button) takes this many bits;
// fewer left over are the zero padding of the last byte, not an event.
const int kShortestEventBits = kDeltaBits + kFormBits + kShortCommandBits + 1 + kButtonBits;
const int kWheelDelta = 120;
// How long a freeze from another thread waits for a recorder to finish.
const int kFreezeWaitMs = 500;

const char* const kNotFoundText = "Demo file not found: ";
const char* const kInvalidText = "Invalid demo file.";
const char* const kOtherVersionText = "This demo file appears to be for '";

// True on a thread while it appends to the stream, so a freeze on that same
// thread (a crash inside a recorder) does not wait for itself.
thread_local bool tInsideDemoWrite = false;

// A 12-bit field read as signed, so the player's reference position equals
// the recorder's for every position from -2048 to 2047.
int SignExtend12(int value)
{
    // For example, 2047 stays 2047, 2048 becomes -2048 and 4095 becomes -1.
    value &= kFarMoveMask;
    return value >= (1 << (kFarMoveBits - 1)) ? value - (1 << kFarMoveBits) : value;
}

// Little-endian reads over the bytes of a demo file; past the end they
// yield zeros and stop at the end.
class FileBytes {
public:
    // Keeps a reference to the vector, which has to outlive the reader and stay unchanged while a
    // pointer from Here is in use.
    explicit FileBytes(std::vector<uint8_t>& bytes) : mBytes(bytes), mPos(0) {}

    uint8_t Byte() { return mPos < mBytes.size() ? mBytes[mPos++] : 0; }
    uint32_t Int32()
    {
        uint32_t value = 0;
        for (int i = 0; i < kInt32Bytes; i++)
            value |= (uint32_t)Byte() << (8 * i);
        return value;
    }
    uint16_t Int16()
    {
        // The low byte is read in its own statement because C++ does not fix the order in which
        // the operands of | are evaluated; two Byte calls in one expression could swap.
        uint16_t low = Byte();
        return (uint16_t)(low | (Byte() << 8));
    }
    const uint8_t* Here() const { return mBytes.data() + mPos; }
    size_t Left() const { return mBytes.size() - mPos; }
    size_t Position() const { return mPos; }
    void Skip(size_t count) { mPos += std::min(count, Left()); }

private:
    std::vector<uint8_t>& mBytes;
    size_t mPos;
};

// An empty file succeeds with no bytes. If the file cannot be opened, the caller's vector is left
// as it was.
bool ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& bytes)
{
    FILE* file = VellFileOpen(fileName.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Demo file

bool VellAppBase::LoadDemoFile(std::string& errorText)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(mDemoFileName, bytes)) {
        errorText = kNotFoundText + mDemoFileName;
        return false;
    }
    FileBytes file(bytes);
    // A file shorter than four bytes reads as zeros in the gaps and is rejected here like one of
    // another kind.
    if (file.Int32() != kDemoMagic) {
        errorText = kInvalidText;
        return false;
    }
    uint32_t version = file.Int32();
    mSeed = file.Int32();
    // Random draws repeat the recorded ones only when they start from the recorded seed.
    SeedGlobalRandom(mSeed);

    size_t textLength = std::min<size_t>(file.Int16(), kMaxVersionTextBytes);
    // The length is limited twice, to the longest permitted text and to what the file still holds,
    // so the string below cannot read past the end.
    textLength = std::min(textLength, file.Left());
    std::string versionText((const char*)file.Here(), textLength);
    file.Skip(textLength);
    // The match has to be exact: a recording stays in step only with a program that behaves as the
    // recording one did.
    if (versionText != mProductVersion) {
        errorText = kOtherVersionText + versionText + "'";
        return false;
    }

    // Every length is checked against what is left of the file, signed, so a
    // damaged one can neither pass as negative nor ask for a huge block.
    int64_t remaining = (int64_t)file.Left();
    // Version 1 files have no marker block and continue directly with the update total.
    if (version >= kFirstVersionWithMarkers) {
        int32_t markerBytes = (int32_t)file.Int32();
        remaining -= kInt32Bytes;
        // Equality is refused too, because the update total and the stream have to follow the
        // block.
        if (markerBytes < 0 || markerBytes >= remaining) {
            errorText = kInvalidText;
            return false;
        }
        Buffer markerBlock;
        markerBlock.AssignBytes(file.Here(), markerBytes);
        file.Skip((size_t)markerBytes);
        int32_t count = markerBlock.GetInt32();
        int32_t read = 0;
        // Stops at whichever comes first, the count or the end of the block, so an inflated count
        // cannot keep the loop running. A negative count skips the loop and then differs from
        // read, which makes the file invalid.
        while (read < count && !markerBlock.Exhausted()) {
            DemoMarker marker;
            marker.mName = markerBlock.GetString();
            marker.mUpdate = markerBlock.GetInt32();
            mDemoMarkers.push_back(marker);
            read++;
        }
        if (read != count) {
            errorText = kInvalidText;
            return false;
        }
        remaining -= markerBytes;
    }
    mDemoTotalUpdates = (int32_t)file.Int32();
    remaining -= kInt32Bytes;
    // At least one byte of stream is required. If the file ended before the total, remaining is
    // negative here, which a signed type shows and an unsigned one would hide.
    if (remaining <= 0) {
        errorText = kInvalidText;
        return false;
    }
    mDemoBuffer->Reset();
    mDemoBuffer->AssignBytes(file.Here(), (int)file.Left());
    mDemoBuffer->RewindRead();
    // Playback starts with no header parsed and the event clock at 0, the state
    // ReadDemoCommandHeader expects before the first event.
    mDemoHeaderPending = true;
    mLastEventUpdate = 0;
    return true;
}

void VellAppBase::SaveDemoFile()
{
    if (!mRecording || mDemoBuffer == nullptr)
        return;
    WriteDemoFile(mUpdateCount);
}

void VellAppBase::WriteDemoFile(int totalUpdates)
{
    // Built in a buffer of its own because the block's byte count precedes it in the file. That
    // count includes the four bytes of the marker count.
    Buffer markers;
    markers.PutInt32((uint32_t)mDemoMarkers.size());
    for (const DemoMarker& marker : mDemoMarkers) {
        markers.PutString(marker.mName);
        markers.PutInt32((uint32_t)marker.mUpdate);
    }
    std::string versionText = mProductVersion.substr(0, Buffer::kMaxStringBytes);

    Buffer file;
    file.PutInt32(kDemoMagic);
    file.PutInt32(kDemoWriteVersion);
    file.PutInt32(mSeed);
    file.PutString(versionText);
    file.PutInt32((uint32_t)markers.ByteCount());
    file.PutBytes(markers.Bytes(), markers.ByteCount());
    // Stands directly before the stream, where LoadDemoFile reads it into mDemoTotalUpdates.
    file.PutInt32((uint32_t)totalUpdates);
    file.PutBytes(mDemoBuffer->Bytes(), mDemoBuffer->ByteCount());
    if (!ReplaceFileWith(mDemoFileName, file.Bytes(), (size_t)file.ByteCount()))
        ReportWriteFailure("The demo could not be saved to " + mDemoFileName + ".");
}

// ---------------------------------------------------------------------------
// Writing the stream

bool VellAppBase::BeginDemoWrite()
{
    if (!mRecording || mDemoBuffer == nullptr)
        return false;
    // The writer registers before it looks at the frozen flag, while FreezeAndSaveDemo sets the
    // flag before it looks at the writers. In either interleaving one of them notices the other;
    // testing the flag first would leave a gap. When this returns false the registration is
    // already undone, so the caller must not call EndDemoWrite.
    mDemoWritersActive++;
    tInsideDemoWrite = true;
    if (mDemoFrozen) {
        EndDemoWrite();
        return false;
    }
    return true;
}

void VellAppBase::EndDemoWrite()
{
    tInsideDemoWrite = false;
    mDemoWritersActive--;
}

void VellAppBase::WriteDemoTimeDelta()
{
    WriteDemoTimeDeltaAt(mUpdateCount);
}

void VellAppBase::WriteDemoTimeDeltaAt(int update)
{
    int delta = update - mLastEventUpdate;
    // The field has no sign, so an update earlier than the last event is written as a distance of
    // 0.
    if (delta < 0)
        delta = 0;
    // With the last event at update 10 and now at 45, the distance is 35: two fillers carry 15
    // each and bring mLastEventUpdate to 40, then the remaining 5 opens the real event. The caller
    // has to write the form bit and command right after this.
    while (delta > kMaxDelta) {
        mDemoBuffer->PutBits(kMaxDelta, kDeltaBits);
        mDemoBuffer->PutBits(0, kFormBits);
        mDemoBuffer->PutBits(DEMO_FILLER, kLongCommandBits);
        mLastEventUpdate += kMaxDelta;
        delta -= kMaxDelta;
    }
    mDemoBuffer->PutBits((uint32_t)delta, kDeltaBits);
    mLastEventUpdate = update;
}

// A short header takes 4 + 1 + 1 = 6 bits and a long one 4 + 1 + 5 = 10. The form bit comes before
// the command because it tells the reader how wide the command is.
void VellAppBase::WriteDemoHeader(bool shortForm, int command)
{
    WriteDemoTimeDelta();
    mDemoBuffer->PutBits(shortForm ? 1 : 0, kFormBits);
    mDemoBuffer->PutBits((uint32_t)command, shortForm ? kShortCommandBits : kLongCommandBits);
}

void VellAppBase::RecordDemoBit(int command, bool bit)
{
    if (!BeginDemoWrite())
        return;
    WriteDemoHeader(false, command);
    mDemoBuffer->PutBits(bit ? 1 : 0, 1);
    EndDemoWrite();
}

bool VellAppBase::FreezeAndSaveDemo()
{
    if (!mRecording || mDemoBuffer == nullptr)
        return false;
    // The exchange lets just one caller through, even if two threads arrive together.
    if (mDemoFrozen.exchange(true))
        return false;
    if (!tInsideDemoWrite) {
        // The wait is bounded, so a recorder that never finishes delays the save but does not
        // prevent it.
        for (int waited = 0; mDemoWritersActive > 0 && waited < kFreezeWaitMs; waited++)
            Sleep(1);
    }
    // The main thread may still be counting updates: the end event and the
    // total take the same one.
    int crashUpdate = mUpdateCount;
    // Writes directly, since BeginDemoWrite refuses once the frozen flag is set. The closing
    // filler has no effect of its own but carries the clock to the last update.
    WriteDemoTimeDeltaAt(crashUpdate);
    mDemoBuffer->PutBits(0, kFormBits);
    mDemoBuffer->PutBits(DEMO_FILLER, kLongCommandBits);
    WriteDemoFile(crashUpdate);
    return true;
}

void VellAppBase::RecordQueuedMessage(const QueuedMessage& msg)
{
    if (!BeginDemoWrite())
        return;
    Buffer& stream = *mDemoBuffer;
    switch (msg.message) {
    case WM_MOUSEWHEEL:
        WriteDemoHeader(false, DEMO_MOUSE_WHEEL);
        // The high word is signed and holds 120 per notch: 240 is stored as 2, and -120 as -1 in
        // eight-bit two's complement, which the player reads back as signed. Parts of a notch are
        // dropped.
        stream.PutBits((uint32_t)((SHORT)HIWORD(msg.wParam) / kWheelDelta), kByteBits);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        WriteDemoHeader(false, DEMO_KEY_DOWN);
        stream.PutBits((uint32_t)msg.wParam, kByteBits);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WriteDemoHeader(false, DEMO_KEY_UP);
        stream.PutBits((uint32_t)msg.wParam, kByteBits);
        break;
    case WM_CHAR:
        WriteDemoHeader(false, DEMO_CHARACTER);
        stream.PutBits((uint32_t)msg.wParam, kByteBits);
        break;
    case WM_ACTIVATEAPP:
        // Activation of another window is left out, since the player would apply it to the
        // application as a whole.
        if (msg.hwnd == mHWnd) {
            WriteDemoHeader(false, DEMO_ACTIVATION);
            stream.PutBits(msg.wParam != 0 ? 1 : 0, 1);
        }
        break;
    case WM_SIZE:
        WriteDemoHeader(false, DEMO_MINIMIZED);
        stream.PutBool(msg.wParam == SIZE_MINIMIZED);
        break;
    case WM_CLOSE:
        if (msg.hwnd == mHWnd || msg.hwnd == mInvisHWnd)
            WriteDemoHeader(false, DEMO_CLOSE);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        int x = GET_X_LPARAM(msg.lParam);
        int y = GET_Y_LPARAM(msg.lParam);
        // Distances are measured from the position the player will have reached, not from the last
        // real one, so errors cannot add up.
        int dx = x - mReplayMouseX;
        int dy = y - mReplayMouseY;
        if (std::abs(dx) < kSmallMoveLimit && std::abs(dy) < kSmallMoveLimit) {
            // A button message at an unchanged position writes no move. A move from (100,100) to
            // (110,95) stores 10 and -5 in 18 bits, where the far form takes 34.
            if (dx != 0 || dy != 0) {
                WriteDemoHeader(true, DEMO_MOUSE_SMALL_MOVE);
                stream.PutBits((uint32_t)dx, kSmallMoveBits);
                stream.PutBits((uint32_t)dy, kSmallMoveBits);
            }
            mReplayMouseX = x;
            mReplayMouseY = y;
        } else {
            WriteDemoHeader(false, DEMO_MOUSE_FAR_MOVE);
            stream.PutBits((uint32_t)x & kFarMoveMask, kFarMoveBits);
            stream.PutBits((uint32_t)y & kFarMoveMask, kFarMoveBits);
            // The reference is what the player will make of the 12 bits.
            mReplayMouseX = SignExtend12(x);
            mReplayMouseY = SignExtend12(y);
        }
        // The sign tells left from right and the size tells a single from a double click: 1 and 2
        // are left, -1 and -2 right, 3 is the middle button. A plain move keeps 0 and writes no
        // button event.
        int button = 0;
        bool down = true;
        switch (msg.message) {
        case WM_LBUTTONDOWN:
            button = 1;
            break;
        case WM_LBUTTONUP:
            button = 1;
            down = false;
            break;
        case WM_LBUTTONDBLCLK:
            button = 2;
            break;
        case WM_RBUTTONDOWN:
            button = -1;
            break;
        case WM_RBUTTONUP:
            button = -1;
            down = false;
            break;
        case WM_RBUTTONDBLCLK:
            button = -2;
            break;
        case WM_MBUTTONDOWN:
            button = 3;
            break;
        case WM_MBUTTONUP:
            button = 3;
            down = false;
            break;
        default:
            break;
        }
        // Comes after the move, because the button event carries no position and the player uses
        // the one it has.
        if (button != 0) {
            WriteDemoHeader(true, DEMO_MOUSE_BUTTON);
            stream.PutBits(down ? 1 : 0, 1);
            stream.PutBits((uint32_t)button, kButtonBits);
        }
        break;
    }
    default:
        break;
    }
    EndDemoWrite();
}

void VellAppBase::RecordMouseInside(bool inside)
{
    RecordDemoEvent(inside ? DEMO_MOUSE_ENTER : DEMO_MOUSE_LEAVE);
}

// A long-form event without payload.
void VellAppBase::RecordDemoEvent(int command)
{
    if (!BeginDemoWrite())
        return;
    WriteDemoHeader(false, command);
    EndDemoWrite();
}

void VellAppBase::RecordDemoScreenMode()
{
    if (!BeginDemoWrite())
        return;
    WriteDemoHeader(false, DEMO_SCREEN_MODE);
    mDemoBuffer->PutBool(mWindowed);
    mDemoBuffer->PutByte((uint8_t)mRefreshRate);
    EndDemoWrite();
}

void VellAppBase::RecordDemoLoadingComplete()
{
    RecordDemoEvent(DEMO_LOADING_COMPLETE);
}

void VellAppBase::RecordDemoRegistryRead(bool found, DWORD type, const BYTE* data, DWORD size)
{
    if (!BeginDemoWrite())
        return;
    WriteDemoHeader(false, DEMO_REGISTRY_READ);
    mDemoBuffer->PutBits(found ? 1 : 0, 1);
    if (found) {
        mDemoBuffer->PutInt32(type);
        mDemoBuffer->PutInt32(size);
        mDemoBuffer->PutBytes(data, data != nullptr ? (int)size : 0);
        // The size is already in the stream, so as many bytes have to follow. Without data, zeros
        // fill the space and the reader stays aligned.
        for (DWORD i = data != nullptr ? size : 0; i < size; i++)
            mDemoBuffer->PutByte(0);
    }
    EndDemoWrite();
}

void VellAppBase::DemoRecordHttpResult(int transferId, int result, const std::string& content)
{
    const int kResultWithoutContent = 2;
    if (!BeginDemoWrite())
        return;
    WriteDemoHeader(false, DEMO_HTTP_RESULT);
    // The identifier comes first, so that DemoTakeHttpResult can tell whose result this is before
    // it takes the rest.
    mDemoBuffer->PutInt32((uint32_t)transferId);
    mDemoBuffer->PutByte((uint8_t)result);
    mDemoBuffer->PutString(result == kResultWithoutContent ? std::string() : content);
    EndDemoWrite();
}

// ---------------------------------------------------------------------------
// Reading the stream

bool VellAppBase::DemoStreamEnded() const
{
    // Padding to a whole byte is at most 7 bits, while the shortest event needs 10, so the two
    // cannot be confused.
    return mDemoBuffer->DataBits() - mDemoBuffer->ReadBit() < kShortestEventBits;
}

// Parses each header once, however often it is called: mDemoHeaderPending stays false until
// someone takes the payload. The result says whether the current event belongs to this update. At
// the end of the stream nothing is read and the previous event's update is compared.
bool VellAppBase::ReadDemoCommandHeader()
{
    if (mDemoHeaderPending && !DemoStreamEnded()) {
        Buffer& stream = *mDemoBuffer;
        mLastEventUpdate += stream.GetBits(kDeltaBits, false);
        mDemoShortForm = stream.GetBits(kFormBits, false) != 0;
        mDemoCommand = stream.GetBits(mDemoShortForm ? kShortCommandBits : kLongCommandBits, false);
        mDemoHeaderPending = false;
    }
    return mLastEventUpdate == mUpdateCount;
}

// Takes the next event for a synchronisation operation; false once the
// window has been closed, when the operation answers without the stream.
bool VellAppBase::TakeDemoSyncEvent()
{
    if (mWindowClosed)
        return false;
    // The outcome is ignored: the operation takes the next event whatever its update or command.
    // This relies on the replayed program asking for results in the order in which they were
    // recorded. The caller then has to read the whole payload, since the next header is expected
    // right behind it.
    ReadDemoCommandHeader();
    mDemoHeaderPending = true;
    return true;
}

// A damaged length is cut to the whole bytes left: 1000 with 80 bits remaining gives 10, and a
// negative one gives 0.
int VellAppBase::BoundDemoLength(int length) const
{
    int left = (mDemoBuffer->DataBits() - mDemoBuffer->ReadBit()) / kByteBits;
    return std::max(0, std::min(length, left));
}

bool VellAppBase::DemoTakeHttpResult(int transferId, int& result, std::string& content)
{
    if (!mPlaying || mWindowClosed || mDemoBuffer == nullptr)
        return false;
    // The test applies only between events. Once a header has been parsed, its payload may be
    // shorter than a complete event.
    if (mDemoHeaderPending && DemoStreamEnded())
        return false;
    if (!ReadDemoCommandHeader())
        return false;
    if (mDemoShortForm || mDemoCommand != DEMO_HTTP_RESULT)
        return false;
    int start = mDemoBuffer->ReadBit();
    // If the result belongs to another transfer, the read position returns to the identifier while
    // the header stays parsed, so the right transfer can still claim the event.
    if (mDemoBuffer->GetInt32() != transferId) {
        mDemoBuffer->SetReadBit(start);
        return false;
    }
    result = mDemoBuffer->GetByte();
    content = mDemoBuffer->GetString();
    mDemoHeaderPending = true;
    return true;
}

void VellAppBase::ReadDemoStartScreenMode()
{
    if (!mPlaying || mDemoBuffer == nullptr)
        return;
    // Takes the next event to be a screen mode without checking, so this has to run when that
    // event is next in the stream.
    ReadDemoCommandHeader();
    mDemoHeaderPending = true;
    TakeDemoScreenMode();
}

// A refresh rate of 0, which no display has, is what a stream that ended
// early reads as; the pacing divides by the rate, so the display's stays.
void VellAppBase::TakeDemoScreenMode()
{
    mWindowed = mDemoBuffer->GetBool();
    const int refreshRate = mDemoBuffer->GetByte();
    if (refreshRate > 0)
        mRefreshRate = refreshRate;
}

void VellAppBase::ReplayDemoEvents()
{
    if (!mPlaying || mShuttingDown || mDemoBuffer == nullptr)
        return;
    // Reading a header moves mLastEventUpdate to that event's update. After an event at update 100
    // with the next one 5 later, it becomes 105, the loop ends, and updates 101 to 104 pass
    // without events until the parsed header is due.
    while (!mShuttingDown && mUpdateCount == mLastEventUpdate &&
           (!mDemoHeaderPending || !DemoStreamEnded())) {
        if (!ReadDemoCommandHeader())
            break;
        // A result that an operation of the program takes itself stays for
        // that operation, which runs at this same update.
        if (!mDemoShortForm && mDemoCommand >= DEMO_REGISTRY_READ &&
            mDemoCommand <= DEMO_DATA_BLOCK)
            break;
        // Set before the event is applied, because a handler may itself load a file or take a
        // value from the stream and has to find the next header there. For the same reason
        // ApplyDemoEvent reads an event's payload completely before it calls a handler.
        mDemoHeaderPending = true;
        ApplyDemoEvent();
    }
}

// Code that asks the platform where the pointer is must see the replayed
// position, not wherever the real pointer happens to be; the desktop's
// pointer itself belongs to the person watching.
void VellAppBase::FollowReplayedPointer()
{
    VellSetReplayedPointer(mHWnd, mReplayMouseX, mReplayMouseY);
}

void VellAppBase::ApplyDemoEvent()
{
    Buffer& stream = *mDemoBuffer;
    if (mDemoShortForm) {
        if (mDemoCommand == DEMO_MOUSE_SMALL_MOVE) {
            mReplayMouseX += stream.GetBits(kSmallMoveBits, true);
            mReplayMouseY += stream.GetBits(kSmallMoveBits, true);
            FollowReplayedPointer();
            mWidgetManager->RouteMouseMove(mReplayMouseX, mReplayMouseY);
        } else {
            bool down = stream.GetBits(1, false) != 0;
            // Read as signed, so that the right button returns as -1 or -2.
            int button = stream.GetBits(kButtonBits, true);
            if (down)
                mWidgetManager->RouteMouseDown(mReplayMouseX, mReplayMouseY, button);
            else
                mWidgetManager->RouteMouseUp(mReplayMouseX, mReplayMouseY, button);
        }
        return;
    }
    switch (mDemoCommand) {
    case DEMO_MOUSE_FAR_MOVE:
        mReplayMouseX = stream.GetBits(kFarMoveBits, true);
        mReplayMouseY = stream.GetBits(kFarMoveBits, true);
        FollowReplayedPointer();
        mWidgetManager->RouteMouseMove(mReplayMouseX, mReplayMouseY);
        break;
    case DEMO_ACTIVATION:
        mActive = stream.GetBits(1, false) != 0;
        UpdateFocusState();
        if (mActive && !mDisplayWindowed)
            mWidgetManager->DirtyWholeTree();
        if (!mActive && mBrowsePending)
            OnBrowseDone(mPendingWebAddress);
        break;
    case DEMO_MINIMIZED: {
        bool minimized = stream.GetBool();
        // Sound and repainting react only to a change, so a repeated size event does not silence
        // twice. The focus state is updated either way.
        if (minimized != mMinimized && !mShuttingDown) {
            mMinimized = minimized;
            if (minimized) {
                Silence(true);
            } else {
                Unsilence(true);
                mWidgetManager->DirtyWholeTree();
            }
        }
        UpdateFocusState();
        break;
    }
    case DEMO_KEY_DOWN:
        mWidgetManager->RouteKeyDown(stream.GetBits(kByteBits, false));
        break;
    case DEMO_KEY_UP:
        mWidgetManager->RouteKeyUp(stream.GetBits(kByteBits, false));
        break;
    case DEMO_CHARACTER:
        mWidgetManager->RouteKeyChar((char)stream.GetBits(kByteBits, false));
        break;
    case DEMO_CLOSE:
        BeginShutdown();
        break;
    case DEMO_MOUSE_ENTER:
        mMouseInside = true;
        ApplyCursor();
        break;
    case DEMO_MOUSE_LEAVE:
        mWidgetManager->RouteMouseExit();
        mMouseInside = false;
        ApplyCursor();
        break;
    case DEMO_LOADING_COMPLETE:
        mLoadingSeen = true;
        break;
    case DEMO_BROWSE_REFUSED:
        TakeLateBrowseRefusal();
        break;
    case DEMO_MOUSE_WHEEL:
        mWidgetManager->RouteMouseWheel(stream.GetBits(kByteBits, true));
        break;
    case DEMO_SCREEN_MODE:
        TakeDemoScreenMode();
        break;
    // Fillers arrive here. Their work was done when the header was read and the event clock moved
    // on.
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Values passed through the demo

void VellAppBase::DemoPassData(Buffer& buffer)
{
    // Recording stores the buffer and leaves it as it is, playing replaces its content with the
    // recorded bytes, and otherwise it passes through untouched. It is also untouched when the
    // stream is frozen or the window has been closed.
    if (mRecording) {
        if (!BeginDemoWrite())
            return;
        WriteDemoHeader(false, DEMO_DATA_BLOCK);
        mDemoBuffer->PutInt32((uint32_t)buffer.ByteCount());
        mDemoBuffer->PutBytes(buffer.Bytes(), buffer.Bytes() != nullptr ? buffer.ByteCount() : 0);
        EndDemoWrite();
        return;
    }
    if (!mPlaying || !TakeDemoSyncEvent())
        return;
    int length = BoundDemoLength(mDemoBuffer->GetInt32());
    buffer.Reset();
    for (int i = 0; i < length; i++)
        buffer.PutByte(mDemoBuffer->GetByte());
}

// Passes the text through a buffer, so one event format serves strings, flags and raw data. When
// nothing is replayed, the caller gets back what it put in.
void VellAppBase::DemoPassString(std::string& text)
{
    Buffer buffer;
    buffer.PutString(text);
    DemoPassData(buffer);
    buffer.RewindRead();
    text = buffer.GetString();
}

void VellAppBase::DemoPassBool(bool& value)
{
    Buffer buffer;
    buffer.PutBool(value);
    DemoPassData(buffer);
    buffer.RewindRead();
    value = buffer.GetBool();
}

bool VellAppBase::ReadDemoRegistryValue(DWORD* type, BYTE* data, DWORD* size)
{
    if (!TakeDemoSyncEvent())
        return false;
    if (mDemoBuffer->GetBits(1, false) == 0)
        return false;
    DWORD recordedType = (DWORD)mDemoBuffer->GetInt32();
    int length = BoundDemoLength(mDemoBuffer->GetInt32());
    // Never more than the caller's buffer holds; the rest is skipped so the
    // stream stays aligned.
    DWORD capacity = (size != nullptr && data != nullptr) ? *size : 0;
    // With 20 recorded bytes and room for 8, the loop reads all 20 but stores 8, and the size
    // returned is 8.
    DWORD copied = std::min<DWORD>((DWORD)length, capacity);
    for (int i = 0; i < length; i++) {
        uint8_t byte = mDemoBuffer->GetByte();
        if ((DWORD)i < copied)
            data[i] = byte;
    }
    if (type != nullptr)
        *type = recordedType;
    if (size != nullptr)
        *size = copied;
    return true;
}

bool VellAppBase::SaveBytesFile(const std::string& fileName, const void* bytes, int count)
{
    // Playback does not touch the disk: the answer is the recorded outcome, or success once the
    // window has been closed.
    if (mPlaying) {
        if (!TakeDemoSyncEvent())
            return true;
        return mDemoBuffer->GetBits(1, false) != 0;
    }
    // A negative count fails without a write, but the failure is still recorded, so that playback
    // finds an event for this call too.
    bool written = count >= 0 && ReplaceFileWith(fileName, bytes, (size_t)count);
    RecordDemoBit(DEMO_FILE_WRITE, written);
    return written;
}

bool VellAppBase::SaveBufferFile(const std::string& fileName, const Buffer& buffer)
{
    return SaveBytesFile(fileName, buffer.Bytes(), buffer.ByteCount());
}

bool VellAppBase::LoadBufferFile(const std::string& fileName, Buffer& buffer, bool bypassDemo)
{
    // With bypassDemo the disk is read even during playback, and no event is written while
    // recording. A caller therefore has to pass the same value in both runs.
    if (mPlaying && !bypassDemo) {
        if (!TakeDemoSyncEvent())
            return false;
        if (mDemoBuffer->GetBits(1, false) == 0)
            return false;
        int length = BoundDemoLength(mDemoBuffer->GetInt32());
        buffer.Reset();
        for (int i = 0; i < length; i++)
            buffer.PutByte(mDemoBuffer->GetByte());
        return true;
    }
    std::vector<uint8_t> bytes;
    bool record = mRecording && !bypassDemo;
    if (!ReadWholeFile(fileName, bytes)) {
        // A failed read is an event as well; without it the playback would take the next
        // operation's event for this one.
        if (record)
            RecordDemoBit(DEMO_FILE_READ, false);
        return false;
    }
    buffer.Reset();
    buffer.AssignBytes(bytes.data(), (int)bytes.size());
    // BeginDemoWrite can still refuse after a freeze. The caller then gets the file's content all
    // the same.
    if (record && BeginDemoWrite()) {
        WriteDemoHeader(false, DEMO_FILE_READ);
        mDemoBuffer->PutBits(1, 1);
        mDemoBuffer->PutInt32((uint32_t)buffer.ByteCount());
        mDemoBuffer->PutBytes(buffer.Bytes(), buffer.Bytes() != nullptr ? buffer.ByteCount() : 0);
        EndDemoWrite();
    }
    return true;
}

bool VellAppBase::FileIsPresent(const std::string& fileName)
{
    if (mPlaying) {
        if (!TakeDemoSyncEvent())
            return true;
        return mDemoBuffer->GetBits(1, false) != 0;
    }
    // Present means that the file can be opened for reading, so one that exists but refuses access
    // counts as absent.
    FILE* file = VellFileOpen(fileName.c_str(), "rb");
    bool present = file != nullptr;
    if (file != nullptr)
        std::fclose(file);
    RecordDemoBit(DEMO_FILE_PRESENT, present);
    return present;
}

int VellAppBase::DemoRemainingMs() const
{
    // Multiplied in 64 bits and narrowed at the end: 6000 updates in total, 1000 done and a period
    // of 10 leave 50000.
    return (int)(((int64_t)mDemoTotalUpdates - mUpdateCount) * mUpdatePeriod);
}

}  // namespace Vell
