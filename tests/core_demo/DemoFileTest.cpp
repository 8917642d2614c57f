// Reading and writing demo files: the layout, the errors a damaged file
// gives, and the stream's bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "DemoFixture.h"
#include "framework/core/DemoCommand.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/user32/User32.h"

using namespace Vell;

namespace {

// Each test gets its own settings folder through mFolder, so files of one name, such as
// "test.dmo", stay apart between tests. Tests of playback build or record a stream, load it with
// Load, and then drive the app by hand with ReplayDemoEvents and RunUpdate in place of its main
// loop.
class DemoFileTest : public ::testing::Test {
protected:
    // Goes through a real file, because LoadDemoFile reads from mDemoFileName. Success comes back
    // as "ok" and failure as the loader's own error text, so a test can compare either with one
    // string. A second call in the same test overwrites test.dmo.
    std::string Load(const std::string& bytes, DemoApp& app)
    {
        WriteBytes(mFolder.Path("test.dmo"), bytes);
        app.mDemoFileName = mFolder.Path("test.dmo");
        app.mPlaying = true;
        std::string error;
        if (app.LoadDemoFile(error))
            return "ok";
        return error;
    }

    // Plays a loaded demo as the main loop would until it ends or closes,
    // with every demo-passed operation asked once per update.
    void PlayToTheEnd(DemoApp& app)
    {
        // The log dies with this function while the caller's app lives on. That works because
        // ~DemoApp mutes the logger before it detaches it.
        std::vector<std::string> log;
        app.AttachLogger(&log);
        app.mLoadingDone = true;
        // The step limit ends the loop for a damaged stream that neither closes the app nor runs
        // out.
        for (int step = 0; step < 5000 && !app.mShuttingDown; ++step) {
            app.ReplayDemoEvents();
            // These calls are made whether or not the stream has a matching event next, so a cut
            // can fall inside any of these kinds of record and still be read. Their results are
            // ignored: the test is that they return.
            Buffer data;
            app.LoadBufferFile("none", data);
            int value = 0;
            app.RegReadInt("Anything", value);
            std::string text;
            app.DemoPassString(text);
            int result = 0;
            std::string content;
            app.DemoTakeHttpResult(1, result, content);
            // RunUpdate returning false is not enough to stop, since it may also do so before the
            // first update or while events are left. All three conditions together mean that
            // playback has used up its stream.
            if (!app.RunUpdate() && app.mUpdateCount > 0 && app.mDemoBuffer->Exhausted())
                break;
        }
    }

    SettingsFolder mFolder{"vell_demo"};
};

// The error field holds the text that Load is expected to return, which is "ok" for the files that
// must load.
struct BadFile {
    const char* name;
    std::string bytes;
    const char* error;
};

// Lowest byte first, whatever the machine's own order: 0x42BEEF78 gives the bytes 78 EF BE 42, and
// (uint32_t)-8 gives F8 FF FF FF.
std::string Int32Bytes(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; i++)
        bytes[i] = (char)(value >> (8 * i));
    return bytes;
}

// Header up to and including the version text "1.0".
std::string Head(uint32_t version = 2)
{
    // The text length takes two bytes, and the explicit count of 2 keeps its zero byte, at which a
    // plain C string would end. The whole head is 4 + 4 + 4 + 2 + 3 = 17 bytes, and the cases
    // below cut it at these offsets.
    return Int32Bytes(0x42BEEF78) + Int32Bytes(version) + Int32Bytes(99) +
           std::string("\x03\x00", 2) + "1.0";
}

std::string EmptyMarkers()
{
    // The first number is the byte length of the marker block and the second the marker count. The
    // count is part of the block, so a block with no markers is 4 bytes long, not 0.
    return Int32Bytes(4) + Int32Bytes(0);
}

TEST_F(DemoFileTest, DamagedFilesGiveTheirErrorText)
{
    // Head().substr(4) drops the magic number, and Head().substr(0, 12) keeps the three leading
    // numbers so that another version text can follow. Version 1 files have no marker block, so
    // their total updates come straight after the head. The pairs that differ only in a final
    // "\x01" show that at least one stream byte must follow the total updates.
    const BadFile cases[] = {
        {"bad magic",
         Int32Bytes(0x12345678) + Head().substr(4) + EmptyMarkers() + Int32Bytes(5) + "x",
         "Invalid demo file."},
        {"empty file", "", "Invalid demo file."},
        {"other program version",
         Head().substr(0, 12) + std::string("\x05\x00", 2) + "2.5.1" + EmptyMarkers() +
             Int32Bytes(1) + "x",
         "This demo file appears to be for '2.5.1'"},
        {"negative marker length",
         Head() + Int32Bytes((uint32_t)-8) + Int32Bytes(0) + Int32Bytes(1) + "xxxx",
         "Invalid demo file."},
        {"marker length past the end", Head() + Int32Bytes(0x7FFFFFF0) + Int32Bytes(0) + "xxxx",
         "Invalid demo file."},
        {"more markers counted than stored",
         Head() + Int32Bytes(4) + Int32Bytes(3) + Int32Bytes(1) + "xx", "Invalid demo file."},
        {"a huge marker count",
         Head() + Int32Bytes(4) + Int32Bytes(0x7FFFFFFF) + Int32Bytes(1) + "xx",
         "Invalid demo file."},
        {"a negative marker count",
         Head() + Int32Bytes(4) + Int32Bytes((uint32_t)-1) + Int32Bytes(1) + "xx",
         "Invalid demo file."},
        {"ends right after the total updates", Head() + EmptyMarkers() + Int32Bytes(10),
         "Invalid demo file."},
        {"version 1 ends after the total updates", Head(1) + Int32Bytes(10), "Invalid demo file."},
        {"a valid version 1 file", Head(1) + Int32Bytes(10) + "\x01", "ok"},
        {"a valid version 2 file", Head() + EmptyMarkers() + Int32Bytes(10) + "\x01", "ok"},
        {"an unknown later version", Head(7) + EmptyMarkers() + Int32Bytes(10) + "\x01", "ok"},
    };
    for (const BadFile& c : cases) {
        // A new app for each case, so nothing that a refused file left behind can affect the next
        // one.
        DemoApp app;
        EXPECT_EQ(c.error, Load(c.bytes, app)) << c.name;
    }
}

TEST_F(DemoFileTest, AMissingFileIsNamedInTheError)
{
    DemoApp app;
    // Load would create the file before reading it, so this test calls LoadDemoFile itself.
    app.mDemoFileName = mFolder.Path("absent.dmo");
    std::string error;
    EXPECT_FALSE(app.LoadDemoFile(error));
    EXPECT_EQ("Demo file not found: " + mFolder.Path("absent.dmo"), error);
}

TEST_F(DemoFileTest, MarkersSeedAndTotalsComeBackFromASavedRecording)
{
    {
        DemoApp app;
        app.mRecording = true;
        app.mSeed = 0xCAFEF00D;
        app.mDemoFileName = mFolder.Path("saved.dmo");
        app.mDemoMarkers.push_back({"boss", 40});
        app.mDemoMarkers.push_back({"end", 75});
        app.mUpdateCount = 80;
        // Puts an event in the stream before saving, since a file with nothing after its total
        // updates is refused on loading.
        app.HandleWindowMessage(nullptr, WM_KEYDOWN, 'K', 0);
        app.DispatchQueuedMessages(false);
        app.SaveDemoFile();
    }
    DemoApp app;
    app.mDemoFileName = mFolder.Path("saved.dmo");
    std::string error;
    ASSERT_TRUE(app.LoadDemoFile(error)) << error;
    EXPECT_EQ(0xCAFEF00Du, app.mSeed);
    // The total is the update count at the time of the save, not the update of the last marker.
    EXPECT_EQ(80, app.mDemoTotalUpdates);
    ASSERT_EQ(2u, app.mDemoMarkers.size());
    EXPECT_EQ("boss", app.mDemoMarkers[0].mName);
    EXPECT_EQ(40, app.mDemoMarkers[0].mUpdate);
    EXPECT_EQ(75, app.mDemoMarkers[1].mUpdate);
}

// Every cut of a real recording either loads or gives an error text, and
// whatever loads plays to its end without reading out of bounds.
TEST_F(DemoFileTest, ARecordingTruncatedAnywhereLoadsOrFailsCleanly)
{
    std::string full;
    {
        DemoApp app;
        app.mRecording = true;
        app.mDemoFileName = mFolder.Path("full.dmo");
        app.mDemoMarkers.push_back({"middle", 20});
        // The 'r' key makes the logging widget read this file, so its contents become part of the
        // recording.
        LoggingWidget::sDataFile = mFolder.Path("data.bin");
        WriteBytes(LoggingWidget::sDataFile, "file bytes");
        app.LoadSettings();
        std::vector<std::string> log;
        app.AttachLogger(&log);
        app.mLoadingDone = true;
        // Mixes events of different sizes, so that the cuts fall inside many kinds of record. The
        // mouse moves 37 pixels a pass and wraps at 500 (pass 14 gives 518 % 500 = 18). A file
        // read is added on passes 0, 7, 14 and so on, and a clipboard read on passes 0, 11, 22 and
        // 33.
        for (int update = 0; update < 40; ++update) {
            app.HandleWindowMessage(nullptr, WM_MOUSEMOVE, 0, (LPARAM)((update * 37) % 500));
            if (update % 7 == 0)
                app.HandleWindowMessage(nullptr, WM_CHAR, 'r', 0);
            if (update % 11 == 0)
                app.HandleWindowMessage(nullptr, WM_CHAR, 'c', 0);
            app.DispatchQueuedMessages(false);
            app.RunUpdate();
        }
        app.SaveDemoFile();
        full = ReadBytes(mFolder.Path("full.dmo"));
    }
    // In the layout that DemoFileBytes writes, the parts before the stream take 17 bytes of head,
    // 20 of markers for the one named "middle" and 4 of total updates, 41 in all. A size above 60
    // therefore means that the stream itself holds a fair number of events to cut.
    ASSERT_GT(full.size(), 60u);
    int loaded = 0;
    // Runs from the empty file up to and including the whole recording.
    for (size_t length = 0; length <= full.size(); ++length) {
        DemoApp app;
        std::string result = Load(full.substr(0, length), app);
        if (result == "ok") {
            ++loaded;
            PlayToTheEnd(app);
        } else {
            // A cut inside the version text can leave a shorter version, so the error about
            // another version is accepted too. Searching backwards from position 0 can match only
            // at the start, which makes rfind a prefix test.
            EXPECT_TRUE(result == "Invalid demo file." ||
                        result.rfind("This demo file appears to be for '", 0) == 0)
                << length << ": " << result;
        }
    }
    // Without this the test would also pass if every length, even the full one, were refused.
    EXPECT_GT(loaded, 0);
}

TEST_F(DemoFileTest, OversizedRecordedLengthsAreBoundedByTheStream)
{
    DemoBits bits;
    bits.Header(0, false, DEMO_FILE_READ);
    bits.stream.PutBits(1, 1);
    // Claims about two gigabytes where three bytes follow. The reader has to limit the length by
    // what the stream still holds before it sizes a buffer or copies.
    bits.stream.PutInt32(0x7FFFFFFF);
    bits.stream.PutBytes("abc", 3);
    DemoApp app;
    ASSERT_EQ("ok", Load(DemoFileBytes("1.0", bits.stream), app));
    Buffer data;
    EXPECT_TRUE(app.LoadBufferFile("whatever", data));
    EXPECT_LE(data.ByteCount(), 3);
    Buffer block;
    app.DemoPassData(block);  // past the end: nothing left to take
    EXPECT_EQ(0, block.ByteCount());
}

TEST_F(DemoFileTest, ANegativeRecordedLengthGivesAnEmptyBlock)
{
    DemoBits bits;
    bits.Header(0, false, DEMO_DATA_BLOCK);
    bits.stream.PutInt32((uint32_t)-5);
    // A second event behind the bad block shows where the reader stopped: its 1 bit is read as
    // "present" only if the negative length moved the stream neither back nor too far ahead.
    bits.Header(0, false, DEMO_FILE_PRESENT);
    bits.stream.PutBits(1, 1);
    DemoApp app;
    ASSERT_EQ("ok", Load(DemoFileBytes("1.0", bits.stream), app));
    Buffer block;
    // Filled beforehand, so a count of 0 proves that the old contents were replaced and not merely
    // left alone.
    block.PutString("kept?");
    app.DemoPassData(block);
    EXPECT_EQ(0, block.ByteCount());
    EXPECT_TRUE(app.FileIsPresent("anything"));
}

// A recorded registry value longer than the caller's buffer fills only the
// buffer, reports its size, and leaves the stream on the next event.
TEST_F(DemoFileTest, ARecordedRegistryValueNeverOverrunsTheCallersBuffer)
{
    DemoBits bits;
    bits.Header(0, false, DEMO_REGISTRY_READ);
    bits.stream.PutBits(1, 1);
    bits.stream.PutInt32(4);  // REG_DWORD
    bits.stream.PutInt32(100);
    // The bytes count up from 1, so the first four that reach the caller must be 1, 2, 3 and 4.
    for (int i = 0; i < 100; i++)
        bits.stream.PutByte((uint8_t)(i + 1));
    bits.Header(0, false, DEMO_FILE_PRESENT);
    bits.stream.PutBits(0, 1);
    DemoApp app;
    ASSERT_EQ("ok", Load(DemoFileBytes("1.0", bits.stream), app));
    // Only the first four bytes are offered to the call, through size. The 0xEE bytes behind them
    // show any write past that limit.
    BYTE data[8] = {0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    DWORD type = 0;
    DWORD size = 4;
    EXPECT_TRUE(app.RegReadValue("Value", &type, data, &size));
    // The size reported is what was stored in the buffer, not the 100 bytes that were recorded.
    EXPECT_EQ(4u, size);
    EXPECT_EQ(1, data[0]);
    EXPECT_EQ(4, data[3]);
    EXPECT_EQ(0xEE, data[4]);
    // The recorded answer is 0. It is found only if all 100 value bytes were consumed, including
    // the 96 that did not fit.
    EXPECT_FALSE(app.FileIsPresent("anything"));
}

// The bits above the last event of the final byte are padding: a playback
// ends there instead of replaying them as a move to (0, 0).
TEST_F(DemoFileTest, ThePaddingOfTheLastByteIsNotAnEvent)
{
    DemoBits bits;
    // A short header is 4 bits of delta, 1 of form and 1 of command. With two 6-bit coordinates
    // that makes 18 bits, stored in 3 bytes.
    bits.Header(1, true, DEMO_MOUSE_SMALL_MOVE);
    bits.stream.PutBits(5, 6);
    bits.stream.PutBits(7, 6);  // 18 bits: 6 bits of padding follow
    DemoApp app;
    ASSERT_EQ("ok", Load(DemoFileBytes("1.0", bits.stream), app));
    std::vector<std::string> log;
    app.AttachLogger(&log);
    app.mLoadingSeen = true;
    app.mLoadingCompleteHandled = true;
    for (int step = 0; step < 10; ++step) {
        app.ReplayDemoEvents();
        app.RunUpdate();
    }
    // The focus line comes from AttachLogger, before any update has run. The move has a delta of
    // 1, so it and the enter it causes are logged at update 1.
    std::vector<std::string> expected = {"0 got-focus", "1 enter", "1 move 5,7"};
    EXPECT_EQ(expected, log);
    EXPECT_EQ(1, app.mUpdateCount);  // nothing more runs once the stream has ended
}

// A stream that ends inside a screen-mode event reads the missing refresh
// rate as 0, which no display has; the loop's update length is divided by
// the rate, so the display's own rate stays.
TEST_F(DemoFileTest, AScreenModeEventCutBeforeItsRefreshRateKeepsTheDisplaysRate)
{
    const int kDisplayRate = 60;
    const int kRecordedRate = 75;
    struct Case {
        const char* name;
        bool withRate;
        int expectedRate;
    };
    const Case cases[] = {{"whole", true, kRecordedRate},
                          {"cut before its refresh rate", false, kDisplayRate}};
    for (const Case& c : cases) {
        DemoBits bits;
        bits.Header(0, false, DEMO_SCREEN_MODE);
        bits.stream.PutBool(true);
        if (c.withRate)
            bits.stream.PutByte(kRecordedRate);
        DemoApp app;
        ASSERT_EQ("ok", Load(DemoFileBytes("1.0", bits.stream), app));
        // Starts as the opposite of the recorded value, so the check below shows that the event
        // was applied even when its rate is missing.
        app.mWindowed = false;
        app.mRefreshRate = kDisplayRate;
        app.ReplayDemoEvents();
        EXPECT_TRUE(app.mWindowed) << c.name;
        EXPECT_EQ(c.expectedRate, app.mRefreshRate) << c.name;
    }
}

// x and y are the positions put into the stream, replayedX and replayedY what the player must make
// of them.
struct MouseCase {
    int x, y;
    int replayedX, replayedY;
};

// Far moves carry 12 bits; read as signed, positions from -2048 to 2047
// replay as they were, and the recorder's reference matches the player's.
TEST_F(DemoFileTest, FarMovesReplaySignedTwelveBitPositions)
{
    // Twelve bits hold 0 to 0xFFF, and 0x800 and up read as negative: -2048 is stored as 0x800 and
    // comes back unchanged, while 4095 is stored as 0xFFF, the same bits as -1, and so comes back
    // as -1.
    const MouseCase cases[] = {
        {-1, -1, -1, -1}, {2047, 0, 2047, 0}, {-2048, 5, -2048, 5}, {4095, 4095, -1, -1}};
    for (const MouseCase& c : cases) {
        DemoBits bits;
        bits.Header(0, false, DEMO_MOUSE_FAR_MOVE);
        bits.stream.PutBits((uint32_t)c.x & 0xFFF, 12);
        bits.stream.PutBits((uint32_t)c.y & 0xFFF, 12);
        // Also has delta 0, so the single replay call below reaches it. The app shuts down only if
        // the move before it took exactly its 24 bits.
        bits.Header(0, false, DEMO_CLOSE);
        DemoApp app;
        ASSERT_EQ("ok", Load(DemoFileBytes("1.0", bits.stream), app));
        app.ReplayDemoEvents();
        EXPECT_EQ(c.replayedX, app.mWidgetManager->mLastMouseX) << c.x;
        EXPECT_EQ(c.replayedY, app.mWidgetManager->mLastMouseY) << c.y;
        EXPECT_TRUE(app.mShuttingDown);
    }
}

// A delta has 4 bits, so one header can bridge at most 15 updates. The gap of 40 is written as 15
// + 15 + 10: two complete filler events, then the delta of the event about to be recorded.
TEST_F(DemoFileTest, GapsAreBridgedByFillerEvents)
{
    DemoApp app;
    app.mRecording = true;
    app.mUpdateCount = 40;
    app.WriteDemoTimeDelta();
    Buffer& stream = *app.mDemoBuffer;
    stream.RewindRead();
    for (int filler = 0; filler < 2; ++filler) {
        EXPECT_EQ(15, stream.GetBits(4, false));
        EXPECT_EQ(0, stream.GetBits(1, false));
        EXPECT_EQ(DEMO_FILLER, stream.GetBits(5, false));
    }
    // Only the delta is there to read: WriteDemoTimeDelta leaves the form bit and the command to
    // its caller.
    EXPECT_EQ(10, stream.GetBits(4, false));
    EXPECT_EQ(40, app.mLastEventUpdate);
}

TEST_F(DemoFileTest, AFreezeStopsRecordersAndSavesTheRecordingWithItsEndEvent)
{
    DemoApp app;
    app.mRecording = true;
    app.mDemoFileName = mFolder.Path("frozen.dmo");
    app.mUpdateCount = 3;
    EXPECT_TRUE(app.FreezeAndSaveDemo());
    EXPECT_TRUE(app.DemoFrozen());
    // Taken after the freeze, so it already counts the end event. Input and a transfer result that
    // come later must leave it unchanged.
    int bitsAtFreeze = app.mDemoBuffer->DataBits();
    app.HandleWindowMessage(nullptr, WM_KEYDOWN, 'K', 0);
    app.DispatchQueuedMessages(false);
    app.DemoRecordHttpResult(1, 3, "late");
    EXPECT_EQ(bitsAtFreeze, app.mDemoBuffer->DataBits());
    // A recording is frozen and saved once; a second request reports false.
    EXPECT_FALSE(app.FreezeAndSaveDemo());

    DemoApp player;
    ASSERT_EQ("ok", Load(ReadBytes(mFolder.Path("frozen.dmo")), player));
    EXPECT_EQ(3, player.mDemoTotalUpdates);
    // The end event was recorded at update 3, so its header is due only when the player has
    // reached that update.
    player.mUpdateCount = 3;
    EXPECT_TRUE(player.ReadDemoCommandHeader());
    EXPECT_FALSE(player.mDemoShortForm);
    EXPECT_EQ(DEMO_FILLER, player.mDemoCommand);
}

// A crash on another thread freezes the recording while the main thread
// keeps feeding input: what is saved is exactly what was recorded, ending
// with the end event, and nothing is appended afterwards.
TEST_F(DemoFileTest, AFreezeFromAnotherThreadSavesAConsistentRecording)
{
    DemoApp app;
    app.mRecording = true;
    app.mDemoFileName = mFolder.Path("crashed.dmo");
    // Written by the crash thread and read by the main thread, which looks at it only after the
    // join.
    std::atomic<bool> saved{false};
    std::thread crash([&]() {
        // Gives the main thread time to record some input, so the freeze lands in the middle of
        // its work.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        saved = app.FreezeAndSaveDemo();
    });
    // The limit ends the loop if the freeze never comes. RunUpdate is not called here, so the loop
    // advances mUpdateCount itself to spread the events over time.
    for (int update = 0; !app.DemoFrozen() && update < 200000; ++update) {
        app.HandleWindowMessage(nullptr, WM_KEYDOWN, 'A' + update % 26, 0);
        app.HandleWindowMessage(nullptr, WM_MOUSEMOVE, 0, (LPARAM)(update % 700));
        app.DispatchQueuedMessages(false);
        app.mUpdateCount++;
    }
    // DemoFrozen can turn true before the file is complete, so the test waits for the thread
    // before it reads the result or the file.
    crash.join();
    ASSERT_TRUE(saved);
    for (int more = 0; more < 10; ++more) {
        app.HandleWindowMessage(nullptr, WM_KEYDOWN, 'Z', 0);
        app.DispatchQueuedMessages(false);
    }
    std::string file = ReadBytes(mFolder.Path("crashed.dmo"));
    std::string stream((const char*)app.mDemoBuffer->Bytes(), (size_t)app.mDemoBuffer->ByteCount());
    // The stream is the last part of the file, so it is compared with the file's tail. The size
    // check comes first because the subtraction is unsigned and would wrap for a shorter file.
    ASSERT_GE(file.size(), stream.size());
    EXPECT_EQ(stream, file.substr(file.size() - stream.size()));

    DemoApp player;
    ASSERT_EQ("ok", Load(file, player));
    std::vector<std::string> log;
    player.AttachLogger(&log);
    player.mLoadingSeen = true;
    player.mLoadingCompleteHandled = true;
    // Twice the recorder's limit of updates, so a correct playback ends by itself well before the
    // loop does.
    for (int step = 0; step < 400000 && !player.mShuttingDown; ++step) {
        player.ReplayDemoEvents();
        if (!player.RunUpdate())
            break;
    }
    // Playback stops on the very update at which the recording was frozen, and the last command it
    // read is the end event.
    EXPECT_EQ(player.mDemoTotalUpdates, player.mUpdateCount);
    EXPECT_EQ(DEMO_FILLER, player.mDemoCommand);
}

// A write that fails part way reports failure and leaves the old file.
TEST_F(DemoFileTest, AFailedFileWriteKeepsTheOldFileAndSaysSo)
{
    std::string path = mFolder.Path("player.dat");
    WriteBytes(path, "old contents");
    DemoApp app;
    std::string big(100000, 'x');
    struct rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    struct rlimit small = previous;
    // Lowers only the soft limit, which the process may raise again afterwards. The 100000 bytes
    // then fail after the first 1000.
    small.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = app.SaveBytesFile(path, big.data(), (int)big.size());
    // The limit holds for the whole process, so it is lifted before the checks and the later
    // writes.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ("old contents", ReadBytes(path));
    EXPECT_TRUE(app.SaveBytesFile(path, "new", 3));
    EXPECT_EQ("new", ReadBytes(path));
    // Neither folder exists yet: saving creates the missing ones on the way.
    EXPECT_TRUE(app.SaveBytesFile(mFolder.Path("deeper/folders/file.dat"), "x", 1));
    EXPECT_EQ("x", ReadBytes(mFolder.Path("deeper/folders/file.dat")));
}

TEST_F(DemoFileTest, AfterTheWindowClosedPlaybackAnswersWithoutTheStream)
{
    DemoBits bits;
    bits.Header(0, false, DEMO_FILE_PRESENT);
    // Records "not present", the opposite of the answer expected below, so a true result cannot
    // have come from the stream.
    bits.stream.PutBits(0, 1);
    DemoApp app;
    ASSERT_EQ("ok", Load(DemoFileBytes("1.0", bits.stream), app));
    app.mWindowClosed = true;
    int readBit = app.mDemoBuffer->ReadBit();
    int value = 0;
    Buffer data;
    EXPECT_FALSE(app.RegReadInt("MusicVolume", value));
    // Once the window has closed, writes report success without writing, reads report failure, and
    // text passed through is left as it was. The unmoved read position and the absent never.dat
    // confirm it.
    EXPECT_TRUE(app.RegWriteInt("MusicVolume", 3));
    EXPECT_FALSE(app.LoadBufferFile("file", data));
    EXPECT_TRUE(app.SaveBytesFile(mFolder.Path("never.dat"), "x", 1));
    EXPECT_TRUE(app.FileIsPresent("file"));
    std::string text = "unchanged";
    app.DemoPassString(text);
    EXPECT_EQ("unchanged", text);
    EXPECT_EQ(readBit, app.mDemoBuffer->ReadBit());
    EXPECT_EQ("", ReadBytes(mFolder.Path("never.dat")));
}

TEST_F(DemoFileTest, HttpResultsAreTakenOnlyByTheirTransferWhenDue)
{
    DemoApp recorder;
    recorder.mRecording = true;
    recorder.mUpdateCount = 2;
    // Both results are recorded at update 2, with transfer 7 first in the stream.
    recorder.DemoRecordHttpResult(7, 3, "body text");
    recorder.DemoRecordHttpResult(8, 2, "dropped while pending");
    Buffer stream;
    stream.PutBytes(recorder.mDemoBuffer->Bytes(), recorder.mDemoBuffer->ByteCount());

    DemoApp app;
    ASSERT_EQ("ok", Load(DemoFileBytes("1.0", stream), app));
    int result = 0;
    std::string content;
    EXPECT_FALSE(app.DemoTakeHttpResult(7, result, content));  // not due at update 0
    app.mUpdateCount = 2;
    // The next result belongs to transfer 7. Asking for 8 must neither take it nor skip it, as the
    // following call shows.
    EXPECT_FALSE(app.DemoTakeHttpResult(8, result, content));  // another transfer's
    EXPECT_TRUE(app.DemoTakeHttpResult(7, result, content));
    EXPECT_EQ(3, result);
    EXPECT_EQ("body text", content);
    EXPECT_TRUE(app.DemoTakeHttpResult(8, result, content));
    EXPECT_EQ(2, result);
    // A result of 2 is recorded without its text, and taking it also clears the "body text" left
    // from the call before.
    EXPECT_EQ("", content);
}

}  // namespace
