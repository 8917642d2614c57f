// HTTP results recorded into a demo file replay identically, without the
// network.
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/TestFolder.h"
#include "support/TestServer.h"
#include "framework/core/HTTPTransfer.h"
#include "framework/core/VellAppBase.h"

using Vell::HTTPTransfer;
using Vell::VellAppBase;

namespace {

const char kRequest[] = "GET /report HTTP/1.0\r\n\r\n";
const int kFirstId = 5000;
// With 2 ms between updates: 20 s for a lookup or connect on a loaded machine.
const int kMostUpdates = 10000;

class DemoApp : public VellAppBase {
public:
    void ShowFatalPopup(const std::string& text) override
    {
        std::fprintf(stderr, "FATAL POPUP: %s\n", text.c_str());
    }
    void RecordInto(const std::string& demoFile)
    {
        mRecording = true;
        mDemoFileName = demoFile;
    }
    bool PlayBack(const std::string& demoFile, std::string& error)
    {
        mPlaying = true;
        mDemoFileName = demoFile;
        return LoadDemoFile(error);
    }
};

struct TransferRun {
    std::vector<int> results;  // one per update
    std::string content;
};

// One transfer polled once per update, as the main loop runs an update: the
// events due are replayed first (the fillers that bridge long gaps among
// them), then the update count advances and the program asks for the result;
// until the transfer ends or the update limit.
TransferRun RunTransfer(VellAppBase& app, const std::string& address, bool sleepBetween)
{
    TransferRun run;
    HTTPTransfer transfer;
    transfer.StartRequest(address, kRequest);
    for (int updates = 0; updates < kMostUpdates; ++updates) {
        app.ReplayDemoEvents();
        app.mUpdateCount++;
        int result = transfer.ResultCode();
        run.results.push_back(result);
        if (result != HTTPTransfer::RESULT_BUSY)
            break;
        if (sleepBetween)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.content = transfer.Content();
    return run;
}

TEST(HTTPTransferDemoTest, RecordedResultsReplayIdenticallyWithoutTheNetwork)
{
    TestServer::Script script;
    // The body comes well after the head, so the recording spans more
    // updates than one event's time step and the playback must cross fillers.
    script.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n", "recorded body"};
    script.pauseMs = 100;
    TestServer server(script);
    const std::string good = "http://127.0.0.1:" + std::to_string(server.Port()) + "/report";
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(TestServer::UnusedPort()) + "/report";
    TestFolder folder("vell_http_demo");
    ASSERT_TRUE(folder.Made());
    const std::string demoFile = folder.Path("http.dmo");

    std::vector<TransferRun> recorded;
    {
        DemoApp recorder;
        recorder.RecordInto(demoFile);
        HTTPTransfer::SetNextTransferId(kFirstId);
        recorded.push_back(RunTransfer(recorder, good, true));
        recorded.push_back(RunTransfer(recorder, refused, true));
    }
    ASSERT_EQ(recorded[0].results.back(), HTTPTransfer::RESULT_DONE);
    EXPECT_EQ(recorded[0].content, "recorded body");
    ASSERT_EQ(recorded[1].results.back(), HTTPTransfer::RESULT_CONNECT_FAILED);
    int connections = server.Connections();

    std::vector<TransferRun> replayed;
    {
        DemoApp player;
        std::string error;
        ASSERT_TRUE(player.PlayBack(demoFile, error)) << error;
        HTTPTransfer::SetNextTransferId(kFirstId);
        replayed.push_back(RunTransfer(player, good, false));
        replayed.push_back(RunTransfer(player, refused, false));
    }
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replayed[i].results, recorded[i].results);
        EXPECT_EQ(replayed[i].content, recorded[i].content);
    }
    EXPECT_EQ(server.Connections(), connections);
}

TEST(HTTPTransferDemoTest, PlaybackWaitsForTheEventOfItsOwnTransfer)
{
    TestFolder folder("vell_http_demo");
    ASSERT_TRUE(folder.Made());
    const std::string demoFile = folder.Path("http.dmo");
    {
        DemoApp recorder;
        recorder.RecordInto(demoFile);
        HTTPTransfer::SetNextTransferId(kFirstId);
        recorder.mUpdateCount = 3;
        RunTransfer(recorder, "http://no-such-host.invalid/", true);
    }
    DemoApp player;
    std::string error;
    ASSERT_TRUE(player.PlayBack(demoFile, error)) << error;
    // Another transfer's id: the event stays where it is.
    HTTPTransfer::SetNextTransferId(kFirstId + 100);
    {
        HTTPTransfer other;
        other.StartRequest("http://no-such-host.invalid/", kRequest);
        player.mUpdateCount = 3;
        EXPECT_EQ(other.ResultCode(), HTTPTransfer::RESULT_BUSY);
        EXPECT_FALSE(other.IsRunning());
    }
    HTTPTransfer::SetNextTransferId(kFirstId);
    HTTPTransfer transfer;
    transfer.StartRequest("http://no-such-host.invalid/", kRequest);
    // Before the recorded update nothing is due.
    player.mUpdateCount = 2;
    EXPECT_EQ(transfer.ResultCode(), HTTPTransfer::RESULT_BUSY);
    int result = HTTPTransfer::RESULT_BUSY;
    for (int update = 3; update < kMostUpdates && result == HTTPTransfer::RESULT_BUSY; ++update) {
        player.ReplayDemoEvents();
        player.mUpdateCount = update;
        result = transfer.ResultCode();
    }
    EXPECT_EQ(result, HTTPTransfer::RESULT_HOST_NOT_FOUND);
}

// The worker writes the result while the main thread polls it, and may do
// so between the poll and the read; here it does so at every update.
TEST(HTTPTransferDemoTest, TheCallerActsOnTheResultTheRecordingHolds)
{
    const int kUpdates = 20;
    TestFolder folder("vell_http_demo");
    ASSERT_TRUE(folder.Made());
    const std::string demoFile = folder.Path("http.dmo");
    std::vector<int> recorded;
    {
        DemoApp recorder;
        recorder.RecordInto(demoFile);
        HTTPTransfer::SetNextTransferId(kFirstId);
        HTTPTransfer transfer;
        int changes = 0;
        HTTPTransfer::SetBetweenPollAndRead([&changes](HTTPTransfer& changed) {
            changed.SetResult(++changes % 2 ? HTTPTransfer::RESULT_HOST_NOT_FOUND
                                            : HTTPTransfer::RESULT_BUSY);
        });
        for (int update = 0; update < kUpdates; ++update) {
            recorder.mUpdateCount++;
            recorded.push_back(transfer.ResultCode());
        }
        HTTPTransfer::SetBetweenPollAndRead(nullptr);
    }
    DemoApp player;
    std::string error;
    ASSERT_TRUE(player.PlayBack(demoFile, error)) << error;
    HTTPTransfer::SetNextTransferId(kFirstId);
    HTTPTransfer transfer;
    std::vector<int> replayed;
    for (int update = 0; update < kUpdates; ++update) {
        player.ReplayDemoEvents();
        player.mUpdateCount++;
        replayed.push_back(transfer.ResultCode());
    }
    EXPECT_EQ(replayed, recorded);
}

}  // namespace
