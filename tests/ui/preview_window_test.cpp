// The preview window: where pictures are drawn, the frame around them, the
// built-in pictures, closing and Escape, the replaying click, and whole
// previews over an owner that stays disabled until the threads have ended.
#include "ui/preview_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foundation/globals.h"
#include "foundation/linked_list.h"
#include "platform/command_ids.h"
#include "platform/main_command.h"
#include "platform/message_box.h"
#include "platform/ui_thread.h"
#include "platform/window_controls.h"
#include "production/preview_player.h"
#include "production/preview_queue.h"
#include "production/preview_run.h"
#include "render/picture_record.h"
#include "ui/ui_thread_runner.h"

namespace {

using std::chrono::milliseconds;

// A picture is scaled down to fit the client area less an 8-pixel margin on each side, keeping its
// shape, is never enlarged, and is centred. For a 516 x 416 client and a 1000 x 333 picture, the
// 500 x 400 space gives a half scale, so 500 x 166.5 rounds to 167 and the top is 8 + (400 - 167)
// / 2 = 124.
TEST(PreviewPictureRect, ScalesDownOnlyAndCentres) {
    struct Case {
        QSize client, picture;
        QRect expected;
    };
    const Case cases[] = {
        {{816, 616}, {1600, 1200}, {8, 8, 800, 600}},
        {{1016, 616}, {1600, 1200}, {108, 8, 800, 600}},
        {{816, 616}, {100, 50}, {358, 283, 100, 50}},   // never enlarged
        {{516, 416}, {1000, 333}, {8, 124, 500, 167}},  // 166.5 rounds up
        {{116, 66}, {100, 50}, {8, 8, 100, 50}},        // exactly fits
    };
    // The expected x is streamed so that a failure names its case.
    for (const Case& c : cases) EXPECT_EQ(previewPictureRect(c.client, c.picture), c.expected) << c.expected.x();
}

// Records the main window's commands.
std::vector<int> commandsSent;
// Records each command id sent to the main window; the second argument is ignored.
void recordCommand(int id, int) { commandsSent.push_back(id); }

class PreviewWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The UI-thread runner is installed before the window is created; TearDown removes it
        // again.
        installUiThreadRunner();
        commandsSent.clear();
        setMainCommandHandler(recordCommand);
        window = createPreviewWindow(&owner);
        // previewRunState is 0 when idle, 1 while a preview runs and 2 once it has played to the
        // end, as in the cases below.
        previewRunState = 0;
    }
    void TearDown() override {
        previewRunState = 0;
        if (window->isVisible()) window->close();
        setMainCommandHandler(nullptr);
        setUiThreadRunner(nullptr);
    }

    // A width x height frame, top half red and bottom half blue.
    static std::vector<unsigned char> redOverBlue(int width, int height) {
        // Three bytes per pixel, row by row; green is never set and stays 0 from the zeroed
        // vector, and for an odd height the middle row is blue.
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                p[0] = y < height / 2 ? 255 : 0;
                p[2] = y < height / 2 ? 0 : 255;
            }
        return rgb;
    }

    QImage shown() {
        // Pending paint events are run first so the grab shows the latest frame.
        QCoreApplication::processEvents();
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget owner;
    PreviewWindow* window = nullptr;
};

TEST_F(PreviewWindowTest, DrawsRawFramesWithAFrameExceptAtTheEndOrOnTheStartPicture) {
    struct Case {
        const char* name;
        int state;
        bool startPicture;
        bool framed;
    };
    const Case cases[] = {{"idle", 0, false, true},
                          {"running", 1, false, true},
                          {"played to the end", 2, false, false},
                          {"start picture", 1, true, false}};
    // A 100 x 50 frame in a 216 x 116 window is centred at (216 - 100) / 2 = 58 and (116 - 50) / 2
    // = 33.
    window->resize(216, 116);
    window->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        previewRunState = c.state;
        std::vector<unsigned char> rgb = redOverBlue(100, 50);
        window->showFrame(rgb.data(), rgb.size(), 100, 50);
        // The start picture replaces the frame just shown, so its rectangle is taken from the
        // window's current picture.
        if (c.startPicture) window->showPicture(PreviewPicture::Start);
        QImage image = shown();
        const QRect place = previewPictureRect(window->size(), window->picture().size());
        // The pixel just outside the picture is black when a frame is drawn and white otherwise;
        // the pixel two away is always white, so the frame is one pixel wide.
        const QRgb outside = image.pixel(place.left() - 1, place.top() - 1);
        EXPECT_EQ(outside, c.framed ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(place.right() + 1, place.bottom() + 1), outside);
        EXPECT_EQ(image.pixel(place.left() - 2, place.top() - 2), qRgb(255, 255, 255));
        if (!c.startPicture) {
            EXPECT_EQ(place, QRect(58, 33, 100, 50));
            EXPECT_EQ(image.pixel(place.left(), place.top()), qRgb(255, 0, 0));
            EXPECT_EQ(image.pixel(place.right(), place.bottom()), qRgb(0, 0, 255));
        }
    }
}

TEST_F(PreviewWindowTest, LargeFramesAreScaledToTheWindow) {
    // The 400 x 200 space inside the margins halves an 800 x 400 frame, placing it at the 8-pixel
    // margin.
    window->resize(416, 216);
    window->show();
    QCoreApplication::processEvents();
    std::vector<unsigned char> rgb = redOverBlue(800, 400);
    window->showFrame(rgb.data(), rgb.size(), 800, 400);
    QImage image = shown();
    EXPECT_EQ(previewPictureRect(window->size(), window->picture().size()), QRect(8, 8, 400, 200));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(390, 200), qRgb(0, 0, 255));
}

TEST_F(PreviewWindowTest, BuiltInPicturesDecode) {
    struct Case {
        PreviewPicture picture;
        QSize size;
        bool start;
    };
    // Only the start picture counts as the start picture; the blank picture is a single white
    // pixel, checked after the loop.
    const Case cases[] = {{PreviewPicture::Start, {150, 48}, true},
                          {PreviewPicture::End, {264, 118}, false},
                          {PreviewPicture::Blank, {1, 1}, false}};
    for (const Case& c : cases) {
        window->showPicture(c.picture);
        EXPECT_EQ(window->picture().size(), c.size);
        EXPECT_EQ(window->isStartPicture(), c.start);
    }
    EXPECT_EQ(window->picture().pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(PreviewWindowTest, ClosingStopsARunningPreviewAndDropsThePicture) {
    struct Case {
        int state, after;
    };
    // Escape closes the window and drops its picture; a running preview (1) goes back to 0, while
    // a finished one (2) stays 2.
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{0, 0}}) {
        window->show();
        window->showPicture(PreviewPicture::End);
        previewRunState = c.state;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &escape);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(previewRunState, c.after);
        EXPECT_TRUE(window->picture().isNull());
    }
    // Escape while hidden does nothing.
    previewRunState = 1;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    EXPECT_EQ(previewRunState, 1);
}

TEST_F(PreviewWindowTest, AFrameShownWhileTheRunEndsIsNotKept) {
    previewRunState = 1;
    // The close is queued so it happens inside run's event loop, while the step below is still
    // being called.
    QTimer::singleShot(0, [&] { window->close(); });
    // The player shows the frame it was on while the run's threads end.
    const std::vector<unsigned char> rgb = redOverBlue(100, 50);
    bool shownLate = false;
    // The step shows frames until one is held, then returns true; by the time run returns the
    // closed window has dropped that late frame.
    window->run([&] {
        if (shownLate) return true;
        window->showFrame(rgb.data(), rgb.size(), 100, 50);
        shownLate = !window->picture().isNull();
        return false;
    });
    EXPECT_TRUE(shownLate);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->picture().isNull());
}

std::vector<std::string> boxesShown;
// Stands in for the message box: records caption and text together and answers OK.
int recordBox(void*, const std::string& text, const std::string& caption, unsigned) {
    boxesShown.push_back(caption + ": " + text);
    return IDOK;
}

TEST_F(PreviewWindowTest, AnUndecodablePictureIsSaidAndClosesTheWindow) {
    boxesShown.clear();
    // The normal handler is put back right after the frame, so only this frame's box is recorded.
    MessageBoxHandler saved = setMessageBoxHandler(recordBox);
    window->show();
    previewRunState = 1;
    const unsigned char garbage[] = {1, 2, 3, 4, 5, 6, 7};
    // Seven bytes are neither a raw 100 x 50 RGB frame nor a decodable picture, so the error box
    // is shown, the window closes and the run state returns to 0.
    window->showFrame(garbage, sizeof garbage, 100, 50);  // neither raw 100 x 50 nor a picture
    setMessageBoxHandler(saved);
    EXPECT_EQ(boxesShown, std::vector<std::string>{"Error: Call OleLoadPicture() Fail - status:-2147467259\n"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(previewRunState, 0);
    EXPECT_TRUE(window->picture().isNull());
}

TEST_F(PreviewWindowTest, OnlyAClickAfterTheEndReplays) {
    window->show();
    // Clicks in each state; only the click in state 2, played to the end, sends the preview
    // command.
    for (int state : {0, 1, 2}) {
        previewRunState = state;
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &click);
    }
    EXPECT_EQ(commandsSent, std::vector<int>{IDM_PREVIEW_VIDEO});
}

// Whole previews, with a scripted source standing in for the renderer.
std::atomic<int> sourcesRunning{0};
// sourceRuns counts render starts; mostSourcesRunning keeps the highest number of sources running
// at once.
std::atomic<int> sourceRuns{0};
std::atomic<int> mostSourcesRunning{0};
// When set, the source writes frames until it is abandoned instead of stopping after eight.
std::atomic<bool> untilAbandoned{false};

// Writes frames of the requested size with every byte 200. Once abandoned it sleeps 300 ms before
// leaving, so a stop takes that long to end, and it reports completion either way.
RenderOutcome slowStoppingSource(const RenderSettings& settings, const FrameDestination& destination,
                                 const RenderRunHooks& hooks, int) {
    const int running = ++sourcesRunning;
    if (running > mostSourcesRunning) mostSourcesRunning = running;
    ++sourceRuns;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(settings.width) * settings.height * 3, 200);
    for (int i = 0; untilAbandoned || i < 8; ++i) {
        if (hooks.abandon()) {
            std::this_thread::sleep_for(milliseconds(300));  // a picture still being drawn
            break;
        }
        std::uint32_t written = 0;
        destination.write(destination.handle, rgb.data(), static_cast<std::uint32_t>(rgb.size()), &written,
                          nullptr);
        if (untilAbandoned) std::this_thread::sleep_for(milliseconds(2));
    }
    --sourcesRunning;
    return RenderOutcome::Completed;
}

// The toolbar's preview command, as the main window routes it.
void routePreviewCommand(int id, int) {
    // Records the command and toggles the preview for the preview-video command, as the main
    // window would.
    commandsSent.push_back(id);
    if (id == IDM_PREVIEW_VIDEO) togglePreview();
}

class PreviewRunTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        setMainCommandHandler(routePreviewCommand);
        // The controls start empty, then the video size combo gets a blank item and a 160 x 120
        // item, which is selected.
        resetWindowControls();
        comboAddString(IDC_VIDEO_SIZE, "");
        comboAddString(IDC_VIDEO_SIZE, "160 x 120");
        comboSetCurSel(IDC_VIDEO_SIZE, 1);
        // The global picture list is swapped for a list holding one picture with effect 99;
        // TearDown frees that list and restores the saved one.
        savedList = pictureList;
        pictureList = linkedlist_new();
        picture.effectIndex = 99;
        linkedlist_add(pictureList, &picture);
        videoWidth = 160;
        videoHeight = 120;
        processorCount = 4;
        sourcesRunning = sourceRuns = mostSourcesRunning = 0;
        untilAbandoned = false;
        // Both preview periods are cut to 5 ms for the test and set back to 0 in TearDown.
        setPreviewPeriods(milliseconds(5), milliseconds(5));
        setPreviewFrameSource(slowStoppingSource);
    }
    void TearDown() override {
        setPreviewFrameSource(nullptr);
        setPreviewPeriods(milliseconds(0), milliseconds(0));
        linkedlist_free(pictureList, 0);
        pictureList = savedList;
        resetWindowControls();
        PreviewWindowTest::TearDown();
    }

    // Runs act on the user-interface thread once ready() holds.
    void when(std::function<bool()> ready, std::function<void()> act) {
        // The poll timer belongs to the window and fires every 2 ms; once ready holds it is
        // stopped and deleted before act runs, so act may start another when.
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, [poll, ready, act] {
            if (!ready()) return;
            poll->deleteLater();
            poll->stop();
            act();
        });
        poll->start(2);
    }

    PictureRecord picture;
    LinkedList* savedList = nullptr;
};

TEST_F(PreviewRunTest, OwnerStaysDisabledUntilBothThreadsHaveEnded) {
    untilAbandoned = true;
    bool ownerEnabledWhileStopping = true;
    int sourcesWhileStopping = 0;
    // Once the source has run and frames are queued, the window is closed; 100 ms later, still
    // inside the source's 300 ms stop, the owner and the source count are sampled.
    when([] { return sourceRuns == 1 && previewQueueEntries() > 0; }, [&] {
        window->close();
        QTimer::singleShot(100, [&] {
            ownerEnabledWhileStopping = owner.isEnabled();
            sourcesWhileStopping = sourcesRunning;
        });
    });
    // startPreview returns only after the run has ended, so everything checked below is the state
    // after both threads have stopped.
    startPreview();
    EXPECT_EQ(sourcesWhileStopping, 1);  // the render was still ending...
    EXPECT_FALSE(ownerEnabledWhileStopping);  // ...behind a disabled owner
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_TRUE(previewThreadsEnded());
    EXPECT_EQ(previewRunState, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(previewQueueEntries(), 0u);
}

TEST_F(PreviewRunTest, PlaysToTheEndPictureAndAClickReplaysInTheSameWindow) {
    bool ownerEnabledWhilePlaying = true;
    // After the first run ends on the end picture, a click starts a second run in the same window,
    // which is closed once it reaches state 2 as well.
    when([] { return previewRunState == 2 && previewThreadsEnded(); }, [&] {
        EXPECT_EQ(window->picture().size(), QSize(264, 118));  // the end picture
        ownerEnabledWhilePlaying = owner.isEnabled();
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &click);
        EXPECT_EQ(previewRunState, 1);  // started again inside the running window
        when([] { return previewRunState == 2; }, [&] { window->close(); });
    });
    startPreview();
    EXPECT_FALSE(ownerEnabledWhilePlaying);
    // Two renders ran, never both at once; the click replayed without sending the preview command
    // again, and music play was sent once per run.
    EXPECT_EQ(sourceRuns, 2);
    EXPECT_EQ(mostSourcesRunning, 1);
    EXPECT_EQ(previewRunState, 2);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(std::count(commandsSent.begin(), commandsSent.end(), IDM_PREVIEW_VIDEO), 1);
    EXPECT_EQ(std::count(commandsSent.begin(), commandsSent.end(), IDM_PREVIEW_MUSIC_PLAY), 2);
}

}  // namespace
