/*
 * Tests that http_download_file streams a reply body into a file that did not exist before, and
 * leaves no file behind when it fails. A local TestServer, configured per test, serves scripted
 * replies, and the files are created inside a TempFolder owned by the fixture. The same time limit
 * is checked for both plain requests and downloads. Each result is held in a ResultPtr, so it is
 * freed when it is replaced or goes out of scope.
 */
#include "net/http_download.h"

#include "deadline_probe.h"
#include "http_test_support.h"
#include "test_server.h"

#include "foundation/temp_folder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

struct DownloadFixture : HttpFixture {
    // Holds the per-test folder, so every target path is fresh and the emptiness checks only see
    // what the downloads created.
    TempFolder folder;
};

struct ResultFree {
    // Lets unique_ptr free a download result with http_download_result_free instead of delete.
    void operator()(HttpDownloadResult* r) const { http_download_result_free(r); }
};
using ResultPtr = std::unique_ptr<HttpDownloadResult, ResultFree>;

// Passes null for the two middle strings and the flags 1 and 0. The result is owned by the
// returned pointer.
ResultPtr download(const std::string& url, const std::filesystem::path& file) {
    return ResultPtr(http_download_file(url.c_str(), nullptr, nullptr, 1, 0, file.c_str()));
}

// Reads the whole file in binary mode, so the 0xFF bytes and exact lengths are compared unchanged.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(DownloadFixture, BodyGoesIntoANewFile) {
    std::string picture(70000, '\xFF');
    TestServer server([&](ServerExchange& x) {
        const std::string& path = x.request.target;
        // The 70000-byte body goes out through sendSplit, so the download has to join several
        // reads before it matches.
        if (path == "/pic.jpg") x.sendSplit(reply("200 OK", picture), 10000, 1);
        // One 3-byte chunk and then the terminating zero chunk. The file must hold only "abc",
        // with the chunk framing removed.
        if (path == "/chunked.jpg") x.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
        if (path == "/moved") x.send(reply("302 Found", "", "Location: /pic.jpg_.webp\r\n"));
        // This path serves "webp". A file containing it would show that the "_.webp" address
        // itself was fetched.
        if (path == "/pic.jpg_.webp") x.send(reply("200 OK", "webp"));
    });
    auto r = download(server.url("/pic.jpg"), folder / "a.jpg");
    ASSERT_EQ(r->ok, 1) << r->errorMessage;
    // The reported size is the byte count written, 70000 here.
    EXPECT_EQ(r->size, picture.size());
    EXPECT_EQ(contents(folder / "a.jpg"), picture);

    r = download(server.url("/chunked.jpg"), folder / "b.jpg");
    ASSERT_EQ(r->ok, 1) << r->errorMessage;
    EXPECT_EQ(contents(folder / "b.jpg"), "abc");

    // A redirect to a "_.webp" address fetches the address without it.
    r = download(server.url("/moved"), folder / "c.jpg");
    ASSERT_EQ(r->ok, 1) << r->errorMessage;
    EXPECT_EQ(contents(folder / "c.jpg"), picture);
}

// The path already holds the user's content. The download must fail before writing anything.
TEST_F(DownloadFixture, ExistingFilesAreNeverOverwrittenOrRemoved) {
    TestServer server([](ServerExchange& x) { x.send(reply("200 OK", "new")); });
    std::ofstream(folder / "mine.jpg") << "precious";
    auto r = download(server.url("/x"), folder / "mine.jpg");
    EXPECT_EQ(r->ok, 0);
    EXPECT_EQ(r->errorKind, 3);
    // The message carries the "File exists" text. The contents check below shows the old bytes
    // were not truncated.
    EXPECT_STREQ(r->errorMessage, "fopen() failed: File exists");
    EXPECT_EQ(contents(folder / "mine.jpg"), "precious");
}

TEST_F(DownloadFixture, FailedDownloadLeavesNoFile) {
    TestServer server([](ServerExchange& x) {
        // Declares 10 bytes but sends 3 and then closes, so the body is incomplete and the
        // download fails with errorKind 2.
        if (x.request.target == "/cut") x.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
        // One byte over the 10485760 limit named in the message. Only the head is sent.
        if (x.request.target == "/huge") x.send("HTTP/1.1 200 OK\r\nContent-Length: 10485761\r\n\r\n");
        if (x.request.target == "/missing") x.send(reply("404 Not Found", ""));
        x.close();
    });
    auto r = download(server.url("/cut"), folder / "cut.jpg");
    EXPECT_EQ(r->ok, 0);
    EXPECT_EQ(r->errorKind, 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "cut.jpg"));

    r = download(server.url("/huge"), folder / "huge.jpg");
    EXPECT_STREQ(r->errorMessage, "header.contentLength: 10485761, >允许的最大值: 10485760");
    r = download(server.url("/missing"), folder / "missing.jpg");
    EXPECT_STREQ(r->errorMessage, "404 Not Found - 文件不存在");
    // None of the three failures, including the partial one, left a file in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Service calls, reports and downloads on a thread without a watch of its
// own end 30 seconds into the whole request, and are not repeated.
TEST_F(DownloadFixture, ARequestOrDownloadWithoutAWatchOfItsOwnEndsThirtySecondsIn) {
    // Runs the same scenario once through get and once through the download, because both must
    // stop at the same deadline.
    for (bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "download" : "request");
        std::atomic<bool> asked{false};
        // A byte now and then: no single read waits long, the whole never ends.
        TestServer server([&asked](ServerExchange& x) {
            asked = true;
            x.trickle(reply("200 OK", std::string(100000, 'x')), 20);
        });
        // The probe gets the 30-second span and the flag the server sets once it sees the request.
        DeadlineProbe probe(std::chrono::seconds(30), asked);
        std::string message;
        if (toFile) {
            ResultPtr r = download(server.url("/slow"), folder / "slow.jpg");
            // errorMessage may be null, so it is copied only when present.
            message = r->errorMessage ? r->errorMessage : "";
        } else {
            message = errorOf(get(server.url("/slow")));
        }
        EXPECT_TRUE(probe.verdict());
        EXPECT_EQ(message, "下载时间超过了 30 秒");
        // A timed-out request counts once. It is not followed by the repeat that other failed
        // requests get.
        EXPECT_EQ(server.requests(), 1);
    }
    // The timed-out download did not leave slow.jpg behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}
