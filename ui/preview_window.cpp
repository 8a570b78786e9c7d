/*
 * Shows the pictures and frames of a preview run, fitted inside a margin, and holds a nested event
 * loop for as long as the run lasts. Render and player threads reach the window through the
 * handler table that createPreviewWindow registers. showFrame turns the bytes into an image,
 * loadPicture scales it and stores it under previewLock, and requestRepaint has the user-interface
 * thread paint it. previewLock guards previewPicture, scaledPicture and previewIsStartPicture,
 * which both threads share. run() disables the owner and runs the loop until endRun quits it, then
 * waits for runEnded before hiding.
 */
#include "ui/preview_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <string>

#include "foundation/globals.h"
#include "platform/command_ids.h"
#include "platform/main_command.h"
#include "platform/message_box.h"
#include "platform/run_memory.h"
#include "platform/ui_thread.h"
#include "ui/kit/window_geometry.h"
#include "ui/preview_pictures.h"

namespace {

// Pixels left empty between the picture and each edge of the client area.
constexpr int kMargin = 8;
// Share of the primary screen's available width and height given to the first client size.
constexpr float kScreenShare = 0.85f;
// How often a wait on the user-interface thread looks at its condition.
constexpr int kWaitPollMs = 5;
// The status a failed picture decoding reports (E_FAIL).
constexpr long kDecodeFailure = -2147467259L;

// A QPointer turns null when the window is destroyed, so every handler function below then does
// nothing, and runWindow returns 0.
QPointer<PreviewWindow> theWindow;

int runWindow(const std::function<bool()>& runEnded) {
    return theWindow ? theWindow->run(runEnded) : 0;
}

int windowVisible() { return theWindow && theWindow->isVisible() ? 1 : 0; }

void showFrameInWindow(const unsigned char* bytes, std::size_t length, int width, int height) {
    if (PreviewWindow* window = theWindow) window->showFrame(bytes, length, width, height);
}

void showPictureInWindow(PreviewPicture picture) {
    if (PreviewWindow* window = theWindow) window->showPicture(picture);
}

// The table handed to setPreviewWindowHandler; its entries follow the member order of
// PreviewWindowHandler.
const PreviewWindowHandler handler{runWindow, windowVisible, showFrameInWindow, showPictureInWindow,
                                   waitServingQueuedCalls};

// Halves round upward: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

} // namespace

// Pictures are only ever shrunk, never enlarged, keeping their aspect ratio, and are centred. For
// example, a client of 816x616 leaves 800x600; a 1600x900 picture gets scale min(0.5, 0.667) =
// 0.5, giving 800x450 at (8, 83). A picture with a zero side is centred unscaled.
QRect previewPictureRect(QSize clientSize, QSize pictureSize) {
    const int aw = clientSize.width() - 2 * kMargin;
    const int ah = clientSize.height() - 2 * kMargin;
    int w = pictureSize.width();
    int h = pictureSize.height();
    if (w > 0 && h > 0 && (aw < w || ah < h)) {
        const float scale = std::min(static_cast<float>(aw) / static_cast<float>(w),
                                     static_cast<float>(ah) / static_cast<float>(h));
        w = roundHalfUp(scale * static_cast<float>(w));
        h = roundHalfUp(scale * static_cast<float>(h));
    }
    return QRect((aw - w) / 2 + kMargin, (ah - h) / 2 + kMargin, w, h);
}

// Widens packed 3-byte RGB to 32-bit pixels, so rgb must hold width*height*3 bytes. The block
// comes from acquireRunMemory, and QImage calls releaseRunMemory once its last copy goes. A failed
// allocation gives a null image.
QImage previewFrameImage(const unsigned char* rgb, int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto* block = static_cast<QRgb*>(acquireRunMemory(pixels * sizeof(QRgb)));
    if (!block) return QImage();
    for (std::size_t i = 0; i < pixels; ++i, rgb += 3) block[i] = qRgb(rgb[0], rgb[1], rgb[2]);
    return QImage(reinterpret_cast<uchar*>(block), width, height, width * static_cast<int>(sizeof(QRgb)),
                  QImage::Format_RGB32, releaseRunMemory, block);
}

// Processes the events itself rather than running an event loop: once the
// program is quitting, a new event loop returns at once and serves nothing.
void waitServingQueuedCalls(const std::function<bool()>& done) {
    QTimer wake;  // looks at done() again at least this often
    wake.start(kWaitPollMs);
    // WaitForMoreEvents sleeps until an event arrives, and the timer supplies one every
    // kWaitPollMs so done() is checked again. User input is left queued while waiting. done() must
    // become true, or this never returns.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

// WA_OpaquePaintEvent suits paintEvent, which fills the whole rect. The client gets 85% of the
// screen, for example 1632x884 on a 1920x1040 screen; 1024x768 is assumed when there is no primary
// screen.
PreviewWindow::PreviewWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8("预览 - 提示：预览窗口显示的效果与最终生成的视频可能会有些差异"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    ::setWindowIcon(this);
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                    : QRect(0, 0, 1024, 768);
    setClientSize(this, static_cast<int>(kScreenShare * static_cast<float>(screen.width())),
                  static_cast<int>(kScreenShare * static_cast<float>(screen.height())), nullptr);
    centerWindow(this);
}

QImage PreviewWindow::picture() const {
    std::lock_guard<std::mutex> hold(previewLock);
    return previewPicture;
}

bool PreviewWindow::isStartPicture() const {
    std::lock_guard<std::mutex> hold(previewLock);
    return previewIsStartPicture;
}

// The picture is scaled here, on the caller's thread, for the client size
// as it stands, so the user-interface thread only copies it when painting.
void PreviewWindow::loadPicture(QImage image, bool isStart) {
    // Uses clientWidth and clientHeight, recorded by resizeEvent, because this runs off the
    // user-interface thread. scaled stays null when the sizes already match, the image is null or
    // the place is empty.
    const QRect place = previewPictureRect(QSize(clientWidth, clientHeight), image.size());
    QImage scaled;
    if (!image.isNull() && place.size() != image.size() && !place.isEmpty())
        scaled = image.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The lock covers only the swap, so scaling never holds up paintEvent.
    std::lock_guard<std::mutex> hold(previewLock);
    previewPicture = std::move(image);
    scaledPicture = std::move(scaled);
    previewIsStartPicture = isStart;
}

void PreviewWindow::dropPicture() {
    std::lock_guard<std::mutex> hold(previewLock);
    previewPicture = QImage();
    scaledPicture = QImage();
    previewIsStartPicture = false;
}

// The queued call may run after the window is gone, which the QPointer checks.
void PreviewWindow::requestRepaint() {
    QPointer<PreviewWindow> window(this);
    runOnUiThread([window] {
        if (window) window->update();
    });
}

// Negative sizes count as 0, so showPicture's 0x0 always takes the decoding path. A raw 4x2 frame
// must be exactly 24 bytes.
void PreviewWindow::showFrame(const unsigned char* bytes, std::size_t length, int width, int height) {
    const std::size_t rawLength = static_cast<std::size_t>(width > 0 ? width : 0) *
                                  static_cast<std::size_t>(height > 0 ? height : 0) * 3;
    QImage image;
    if (rawLength > 0 && length == rawLength) {
        image = previewFrameImage(bytes, width, height);
    } else if (!image.loadFromData(bytes, static_cast<int>(length))) {
        dropPicture();
        messageBox(static_cast<QWidget*>(this), "Call OleLoadPicture() Fail - status:" + std::to_string(kDecodeFailure) + "\n",
                   "Error", MB_ICONERROR);
        QPointer<PreviewWindow> window(this);
        runOnUiThread([window] {
            if (window) window->close();
        });
        return;
    }
    // Only the Start picture's own buffer, compared by address, marks a start picture.
    loadPicture(std::move(image), bytes == previewStartGif);
    requestRepaint();
}

void PreviewWindow::showPicture(PreviewPicture picture) {
    switch (picture) {
    case PreviewPicture::Start: showFrame(previewStartGif, sizeof previewStartGif, 0, 0); break;
    case PreviewPicture::End: showFrame(previewEndGif, sizeof previewEndGif, 0, 0); break;
    case PreviewPicture::Blank: showFrame(previewBlankGif, sizeof previewBlankGif, 0, 0); break;
    }
}

// The lock is held through drawing, so loadPicture cannot swap images mid-paint.
void PreviewWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    std::lock_guard<std::mutex> hold(previewLock);
    if (previewPicture.isNull()) return;
    const QRect place = previewPictureRect(size(), previewPicture.size());
    // A thin frame just around the picture is drawn, except in run state 2 or for the start
    // picture.
    if (previewRunState != 2 && !previewIsStartPicture) {
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(place.adjusted(-1, -1, 0, 0));
    }
    // After a resize, scaledPicture no longer matches the place, so the original is scaled while
    // painting until the next load.
    if (scaledPicture.size() == place.size()) {
        painter.drawImage(place.topLeft(), scaledPicture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, previewPicture);
    }
}

void PreviewWindow::resizeEvent(QResizeEvent*) {
    clientWidth = width();
    clientHeight = height();
    update();
}

// Only state 1 becomes 0, and other states are kept. Clearing loopFlag_ keeps run() from entering
// exec if the run ends first.
void PreviewWindow::endRun() {
    // Tells the render and player threads to stop.
    int wasRunning = 1;
    previewRunState.compare_exchange_strong(wasRunning, 0);
    dropPicture();
    loopFlag_ = false;
    if (loop_) loop_->quit();
}

// Does nothing outside run(); otherwise it returns only once runEnded_ reports the run over.
void PreviewWindow::stop() {
    if (!looping_) return;
    endRun();
    waitServingQueuedCalls(runEnded_);
}

// Accepting hides the window, and endRun quits the loop that run() is waiting in.
void PreviewWindow::closeEvent(QCloseEvent* event) {
    endRun();
    event->accept();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isVisible()) close();
    else QWidget::keyPressEvent(event);
}

// A left click acts only in run state 2.
void PreviewWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && previewRunState == 2)
        sendMainCommand(IDM_PREVIEW_VIDEO, BN_CLICKED);
}

// Returns 1 whether it starts the loop or reuses a running one.
int PreviewWindow::run(const std::function<bool()>& runEnded) {
    if (!isVisible()) showMaximized();
    showPicture(PreviewPicture::Start);
    update();
    activateWindow();
    setFocus();
    // A preview started again from inside the window uses the running loop.
    if (looping_) return 1;

    looping_ = true;
    loopFlag_ = true;
    runEnded_ = runEnded;
    QWidget* owner = parentWidget();
    show();
    raise();
    if (owner) owner->setEnabled(false);
    setEnabled(true);  // a window keeps working over its disabled owner

    QEventLoop loop;
    loop_ = &loop;
    // exec is skipped when the run already ended or the window did not become visible.
    if (loopFlag_ && isVisible()) loop.exec();
    loop_ = nullptr;
    // Ended otherwise than by closing (the program quits, or the window
    // was hidden with its owner): the run stops all the same.
    endRun();
    // The list must not change under a render that is still ending.
    waitServingQueuedCalls(runEnded);
    // A frame the player was showing as the window closed may have come
    // in since: the hidden window keeps no picture of the run.
    dropPicture();
    looping_ = false;

    if (owner) {
        owner->setEnabled(true);
        owner->raise();
        owner->activateWindow();
    }
    // The owner is enabled again before the hide, so focus has somewhere to go.
    hide();
    return 1;
}

// Creates the window once; later calls ignore owner and return the same window, registering the
// handler again.
PreviewWindow* createPreviewWindow(QWidget* owner) {
    if (!theWindow) theWindow = new PreviewWindow(owner);
    setPreviewWindowHandler(&handler);
    return theWindow;
}

// Null before createPreviewWindow or after the window is destroyed.
PreviewWindow* previewWindow() { return theWindow; }
