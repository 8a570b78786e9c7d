/*
 * Sets up the gtest fixture for the picture import tests. Message boxes, the status bar, the wait
 * cursor, load-item commands and the load-item dialog are routed to recorders that store what they
 * saw in function-local statics, and the tests read those through the fixture's accessors. SetUp
 * clears the records and the picture list, points the work folder at the fixture's folder and caps
 * the list at 60 pictures. TearDown unhooks every handler, restores the loader and the work
 * folder, then runs the base teardown. A global environment starts ImageMagick and builds the
 * effect name map once for the whole run.
 */
#include "import_test_support.h"

#include "foundation/globals.h"
#include "production/download_folder.h"
#include "net/import/item_picture_loaders.h"
#include "platform/info_window.h"
#include "platform/load_item_commands.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "production/picture_list.h"
#include "platform/picture_list_view.h"
#include "platform/status_bar.h"
#include "platform/window_controls.h"
#include "production/selection_state.h"
#include "render/magick_test_pictures.h"
#include "render/picture_renderer.h"

#include <wand/MagickWand.h>

#include <filesystem>
#include <fstream>

namespace {

int recordBox(void*, const std::string& text, const std::string& caption, unsigned type) {
    ImportFixture::boxes().push_back({text, caption, type});
    return IDOK;
}

// Only part 1 of the status bar is logged and other parts are dropped, so statusLog holds the
// progress texts alone.
void recordStatus(int part, const std::string& text) {
    if (part == 1) ImportFixture::statusLog().push_back(text);
}

// Keeps only the latest state, so a final value of 0 shows the cursor was restored.
void recordCursor(int waiting) {
    ImportFixture::waitCursor() = waiting;
}

void countLink() {
    ++ImportFixture::linkShown();
}

void answerDialog(void*, LoadItemRequest* result) {
    ++ImportFixture::dialogRuns();
    *result = ImportFixture::dialogAnswer();
}

// Only the middle slot is set, so linkShown counts how often the loaders offer the link.
const LoadItemCommandsHandler linkRecorder = {nullptr, countLink, nullptr};

// ImageMagick and the effect names, which adding a picture needs.
class ImportEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        MagickWandGenesis();
        buildEffectNameMap();
    }
    void TearDown() override { MagickWandTerminus(); }
};

// Registering during static initialisation makes gtest call SetUp before the first test and
// TearDown after the last.
[[maybe_unused]] const auto* registeredEnvironment = ::testing::AddGlobalTestEnvironment(new ImportEnvironment);

} // namespace

// sizeof gives the byte count of the kTestJpeg array, so the whole picture is copied, embedded
// zero bytes included.
std::string jpegBytes() {
    return std::string(reinterpret_cast<const char*>(kTestJpeg), sizeof kTestJpeg);
}

// The work folder is saved before it is replaced, and the picture list is freed before it is set
// up again, so nothing from an earlier test is counted.
void ImportFixture::SetUp() {
    socketIoTimeoutMs = 5000;
    savedWorkFolder = workFolder;
    workFolder = folder.path();
    boxes().clear();
    linkShown() = 0;
    dialogAnswer() = {};
    dialogRuns() = 0;
    clearInfoLog();
    resetWindowControls();
    resetMemoryListView();
    freePictureList();
    initPictureList();
    resetPictureCounter();
    // The tests' counts and messages assume this cap, for example the 60-picture box and the
    // 240-address bound, which is four times 60.
    maxPictures = 60;
    waitCursor() = 0;
    statusLog().clear();
    setStatusBarHandler(recordStatus);
    setMessageBoxHandler(recordBox);
    setWaitCursorHandler(recordCursor);
    setLoadItemCommandsHandler(&linkRecorder);
    setLoadItemDialogHandler(answerDialog);
}

void ImportFixture::TearDown() {
    setMessageBoxHandler(nullptr);
    setWaitCursorHandler(nullptr);
    setStatusBarHandler(nullptr);
    setLoadItemCommandsHandler(nullptr);
    setLoadItemDialogHandler(nullptr);
    setSelectionStateHandler(nullptr);
    freePictureList();
    removeDownloadFolder();
    // Undoes any switch chooseItemPictureLoader made during the test.
    itemPictureLoader = loadItemPictures;
    workFolder = savedWorkFolder;
    ServiceGlobalsFixture::TearDown();
}

// Function-local statics let the free recorder functions, which get no fixture pointer, reach the
// same storage as the tests.
std::vector<ShownBox>& ImportFixture::boxes() {
    static std::vector<ShownBox> shown;
    return shown;
}

std::vector<std::string>& ImportFixture::statusLog() {
    static std::vector<std::string> texts;
    return texts;
}

int& ImportFixture::waitCursor() {
    static int state = 0;
    return state;
}

int& ImportFixture::linkShown() {
    static int count = 0;
    return count;
}

LoadItemRequest& ImportFixture::dialogAnswer() {
    static LoadItemRequest answer{};
    return answer;
}

int& ImportFixture::dialogRuns() {
    static int count = 0;
    return count;
}

LoadItemRequest ImportFixture::request(const std::string& address, int type) {
    LoadItemRequest r{};
    r.ok = 1;
    r.type = type;
    // The copy stops one byte short of the buffer and r{} zeroed the rest, so the address is
    // always terminated and a longer one is cut.
    address.copy(r.address, sizeof r.address - 1);
    return r;
}

std::vector<std::string> ImportFixture::boxTexts() {
    std::vector<std::string> texts;
    for (const ShownBox& box : boxes()) texts.push_back(box.text);
    return texts;
}

int ImportFixture::pictureCount() {
    return pictureListSize();
}

std::vector<std::string> ImportFixture::downloadedFiles() {
    std::vector<std::string> files;
    std::string downloads = ensureDownloadFolder();
    for (const auto& entry : std::filesystem::directory_iterator(downloads)) files.push_back(entry.path().string());
    return files;
}

// One file is written once and added count times; for example, 57 leaves room for exactly 3 more
// under the 60 cap.
void ImportFixture::fillPictureList(int count) {
    std::string path = folder.write("filler.jpg", jpegBytes());
    for (int i = 0; i < count; ++i) addPicture(path.c_str());
}
