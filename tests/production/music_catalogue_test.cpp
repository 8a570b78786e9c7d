/*
 * Tests the music catalogue: reducing listed file names to plain visible mp3 names, parsing the
 * song list and the service texts, and the download thread run against a local test server. The
 * download tests point serviceHost at a TestServer, run thread_download_music, then compare the
 * targets the server saw with the files left under the fixture's program/mp3 folder and its
 * .catalogue record of written songs. Tests that change musicCatalogueLimits or
 * musicDownloadDeadlineMs restore them at the end, and the fixture restores serviceHost after
 * every test.
 */
#include "production/music_catalogue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "foundation/file_path.h"
#include "platform/command_ids.h"
#include "platform/ui_thread.h"
#include "platform/window_controls.h"
#include "production/service_texts.h"
#include "net/deadline_probe.h"
#include "net/http_test_support.h"
#include "music_fixture.h"
#include "net/test_server.h"

namespace {

// Reads the whole file as raw bytes, so downloaded songs compare byte for byte with the served
// bodies.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The UTF-8 form of one code point.
std::string utf8(char32_t c) {
    // Encodes without checking that c is a valid scalar value, so the loops below can build names
    // from any code point in the listed ranges.
    auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (c < 0x80) return {byte(c)};
    // Two-byte form: U+00AD gives 0xC0|(0xAD>>6)=0xC2 and 0x80|(0xAD&0x3F)=0xAD.
    if (c < 0x800) return {byte(0xC0 | c >> 6), byte(0x80 | (c & 0x3F))};
    if (c < 0x10000) return {byte(0xE0 | c >> 12), byte(0x80 | (c >> 6 & 0x3F)), byte(0x80 | (c & 0x3F))};
    // Four-byte form, e.g. U+E0000 gives F3 A0 80 80.
    return {byte(0xF0 | c >> 18), byte(0x80 | (c >> 12 & 0x3F)), byte(0x80 | (c >> 6 & 0x3F)), byte(0x80 | (c & 0x3F))};
}

} // namespace

// Each name either passes unchanged, is cut to its last path part after / or \, or is refused as
// an empty result; the mp3 ending matches in either case, while a leading dot, another ending,
// control characters and malformed or out-of-range UTF-8 are refused.
TEST(MusicCatalogue, FileNamesAreReducedToVisibleMp3Names) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"song.mp3", "song.mp3"},
        {"歌曲 1.MP3", "歌曲 1.MP3"},
        {"../../outside.mp3", "outside.mp3"},
        {"..\\..\\windows.mp3", "windows.mp3"},
        {"/etc/cron.d/x.mp3", "x.mp3"},
        {".hidden.mp3", ""},
        {"dir/.hidden.mp3", ""},
        {".mp3", ""},
        {"song.mp3.sh", ""},
        {"run.sh", ""},
        {"folder/", ""},
        {"", ""},
        {"tab\there.mp3", ""},
        {"line\x7f.mp3", ""},
        {"c1\u0085.mp3", ""},
        {"mark\u200f.mp3", ""},
        {"x\u202egpj.mp3", ""},
        {"\u2066isolate\u2069.mp3", ""},
        {"not utf-8 \xb8\xe8.mp3", ""},
        {"above U+10FFFF \xF4\x90\x80\x80.mp3", ""},
        {"lead F5 \xF5\x80\x80\x80.mp3", ""},
        {"lead F7 \xF7\xBF\xBF\xBF.mp3", ""},
        {"5 bytes \xF8\x88\x80\x80\x80.mp3", ""},
        {"6 bytes \xFC\x84\x80\x80\x80\x80.mp3", ""},
        {"歌曲（现场版）- 周末_01, 2024 & 更多!.mp3", "歌曲（现场版）- 周末_01, 2024 & 更多!.mp3"},
        {"\u2764\uFE0F love.mp3", "\u2764\uFE0F love.mp3"},  // a variation selector shows the emoji
        {"\u845B\U000E0100.mp3", "\u845B\U000E0100.mp3"},      // an ideographic variation
    };
    // The input is streamed into the failure message so a failing row can be told from the others.
    for (const auto& c : cases) EXPECT_EQ(safeMusicFileName(c.name), c.safe) << c.name;
}

// Both range ends are inclusive; the code point just below and just above each range must leave
// the name unchanged, which pins each boundary exactly.
TEST(MusicCatalogue, NamesWithInvisibleOrReorderingCharactersAreRefused) {
    // Each range is refused throughout; the characters either side of it pass.
    const struct {
        char32_t first, last;
    } hidden[] = {
        {0x01, 0x1F},       {0x7F, 0x9F},       {0xAD, 0xAD},     {0x34F, 0x34F},   {0x61C, 0x61C},
        {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180E, 0x180E}, {0x200B, 0x200F}, {0x2028, 0x202E},
        {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB},
        {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE00FF}, {0xE01F0, 0xE0FFF},
    };
    for (const auto& range : hidden) {
        for (char32_t c = range.first; c <= range.last; ++c) {
            const std::string name = "歌" + utf8(c) + "曲.mp3";
            EXPECT_EQ(safeMusicFileName(name), "") << std::hex << "U+" << static_cast<unsigned>(c);
        }
        // For the 0x200B..0x200F range, for instance, 0x200A and 0x2010 are checked to pass.
        for (char32_t c : {range.first - 1, range.last + 1}) {
            // The range starting at 0x01 has 0 as its lower neighbour, which is never put into a
            // name.
            if (c == 0) continue;
            const std::string name = "歌" + utf8(c) + "曲.mp3";
            EXPECT_EQ(safeMusicFileName(name), name) << std::hex << "U+" << static_cast<unsigned>(c);
        }
    }
}

// Of the lines below only a, b and fits survive: a missing name, a size that is not a positive
// number that fits, an empty URL, a hidden name or a 260-byte URL drops the line, while spaces
// around the size, extra fields and a missing final newline do not.
TEST(MusicCatalogue, OnlyCompleteLinesAreKept) {
    const std::string longUrl = "http://h/" + std::string(251, 'a');  // 260 bytes
    const std::string text = "http://h/a|100|a.mp3\r\n"
                             "http://h/b|  200 |b.mp3|extra|fields\n"
                             "http://h/c|300\n"
                             "\n"
                             "http://h/d|12a|d.mp3\n"
                             "http://h/e|-5|e.mp3\n"
                             "http://h/f|0|f.mp3\n"
                             "http://h/g||g.mp3\n"
                             "|10|h.mp3\n"
                             "http://h/i|10|.i.mp3\n"
                             "http://h/j|99999999999999999999|j.mp3\n" +
                             longUrl + "|10|long.mp3\n" + longUrl.substr(1) + "|10|fits.mp3";
    std::vector<MusicCatalogueEntry> entries = parseMusicCatalogue(text, musicCatalogueLimits);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].url, "http://h/a");
    EXPECT_EQ(entries[0].size, 100);
    EXPECT_EQ(entries[0].fileName, "a.mp3");
    EXPECT_EQ(entries[1].size, 200);
    EXPECT_EQ(entries[1].fileName, "b.mp3");
    EXPECT_EQ(entries[2].fileName, "fits.mp3");

    // Parsing stops at the songs taken, however long the list.
    std::string longList;
    // 100000 identical lines yield exactly 100 entries: repeats are not merged, and the parse
    // stops at the song limit instead of reading the whole text.
    for (int i = 0; i < 100000; ++i) longList += "u|1|a.mp3\n";
    EXPECT_EQ(parseMusicCatalogue(longList, musicCatalogueLimits).size(), 100u);
}

// The first line is split on commas with empty items dropped; each later line n fills texts[n-2],
// so "second" lands in texts[1] and "7", the eighth line, in texts[6], while the empty second line
// leaves texts[0] as it was.
TEST(MusicCatalogue, ServiceTextsKeepTheirLines) {
    ServiceTexts texts;
    texts.texts[0] = "kept";
    parseServiceTexts("a,,b,\r\n\nsecond\r\nthird\n4\n5\n6\n7\neighth", texts);
    EXPECT_EQ(texts.items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(texts.texts[0], "kept") << "an empty second line keeps the text";
    EXPECT_EQ(texts.texts[1], "second");
    EXPECT_EQ(texts.texts[2], "third");
    EXPECT_EQ(texts.texts[6], "7");
}

// Saving serviceHost in SetUp and restoring it in TearDown keeps the server address one test sets
// from reaching the next.
class MusicCatalogueTest : public MusicTest {
protected:
    static void SetUpTestSuite() { HttpFixture::SetUpTestSuite(); }
    void SetUp() override {
        MusicTest::SetUp();
        savedHost = serviceHost;
    }
    void TearDown() override {
        serviceHost = savedHost;
        MusicTest::TearDown();
    }
    std::string savedHost;
};

// Of the eight listed songs, keep matches its size and stale belongs to the user, so neither is
// asked for; hidden and script are refused by name and never requested; short arrives one byte
// short and is discarded; gone answers 404.
TEST_F(MusicCatalogueTest, DownloadsWhatIsMissingOrOfTheWrongSize) {
    const std::string kept = musicFile("keep.mp3", std::string(100, 'k'));
    const std::string stale = musicFile("stale.mp3", "old");
    buildMusicList();
    // Captured by reference and filled once the server listens, before any request reaches the
    // handler.
    std::string base;  // the server's own address, known once it listens
    std::atomic<int> newSize{300};
    TestServer server([&base, &newSize](ServerExchange& x) {
        const std::string& t = x.request.target;
        if (t == "/mp3/list.asp?v=10.5") {
            std::string list;
            for (std::string line : {"/keep|100|keep.mp3", "/stale|200|stale.mp3", "/new|300|新歌.mp3",
                                     "/short|400|short.mp3", "/evil|50|../../evil.mp3", "/hidden|50|.hidden.mp3",
                                     "/script|50|run.sh", "/gone|50|gone.mp3"}) {
                // The new song's listed size follows newSize, so the second run can list it at 301
                // bytes.
                if (line.rfind("/new|", 0) == 0) line = "/new|" + std::to_string(newSize) + "|新歌.mp3";
                list += base + line + "\n";
            }
            // The trailing "too|few" line has too few fields and is dropped by the parse.
            x.send(reply("200 OK", list + "too|few\n"));
        } else if (t == "/stale") {
            x.send(reply("200 OK", std::string(200, 's')));
        } else if (t == "/new") {
            x.send(reply("200 OK", std::string(newSize, 'n')));
        } else if (t == "/short") {
            x.send(reply("200 OK", std::string(399, 'x')));
        } else if (t == "/evil") {
            x.send(reply("200 OK", std::string(50, 'e')));
        } else {
            x.send(reply("404 Not Found", ""));
        }
    });
    base = server.url("");
    serviceHost = base;
    // Each downloaded song reaches the music list through the user-interface thread.
    static int uiCalls;
    uiCalls = 0;
    UiThreadRunner previousRunner = setUiThreadRunner([](const std::function<void()>& call) {
        ++uiCalls;
        call();
    });
    EXPECT_EQ(thread_download_music(), 0);
    // The previous runner is put back so later tests see the usual behaviour.
    setUiThreadRunner(previousRunner);
    EXPECT_EQ(uiCalls, 2) << "new and evil were downloaded";

    // How often each address was asked for (a refused request may be repeated once).
    auto fetched = [&server] {
        std::map<std::string, int> counts;
        for (const ServerRequest& request : server.seen()) ++counts[request.target];
        // A 404 may be asked for once or twice, so gone is counted as 1 either way.
        counts["/gone"] = counts["/gone"] > 0;
        return counts;
    };
    EXPECT_EQ(fetched(), (std::map<std::string, int>{
                             {"/mp3/list.asp?v=10.5", 1}, {"/new", 1}, {"/short", 1}, {"/evil", 1}, {"/gone", 1}}));

    const std::string mp3 = folder / "program/mp3";
    EXPECT_EQ(contentOf(kept), std::string(100, 'k'));
    EXPECT_EQ(contentOf(stale), "old") << "a file the user put there is never replaced";
    EXPECT_EQ(contentOf(mp3 + "/新歌.mp3"), std::string(300, 'n'));
    EXPECT_EQ(contentOf(mp3 + "/evil.mp3"), std::string(50, 'e'));
    EXPECT_FALSE(fileExists((folder / "evil.mp3").c_str()));
    EXPECT_FALSE(fileExists((mp3 + "/short.mp3").c_str())) << "a download of the wrong size is not kept";
    EXPECT_FALSE(fileExists((mp3 + "/gone.mp3").c_str()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mp3)) names.push_back(entry.path().filename());
    // Five entries: keep, stale, the new song, evil and the .catalogue record, with no temporary
    // files.
    EXPECT_EQ(names.size(), 5u) << "no partial downloads are left behind, only the record of what was written";

    std::vector<std::string> items;
    for (int i = 0; i < comboGetCount(IDC_MUSIC); ++i) items.push_back(comboGetItemText(IDC_MUSIC, i));
    // The list opens with an empty item, then the files already present, then the downloads in
    // list order, and ends with kLocalMusicItem.
    EXPECT_EQ(items, (std::vector<std::string>{"", "keep.mp3", "stale.mp3", "新歌.mp3", "evil.mp3", kLocalMusicItem}));
    EXPECT_EQ(musicPathAt(3), mp3 + "/新歌.mp3");

    // The second time only what is still missing is fetched, and a song the
    // catalogue wrote itself is replaced when its size changed.
    newSize = 301;
    EXPECT_EQ(thread_download_music(), 0);
    EXPECT_EQ(fetched(), (std::map<std::string, int>{
                             {"/mp3/list.asp?v=10.5", 2}, {"/new", 2}, {"/short", 2}, {"/evil", 1}, {"/gone", 1}}));
    EXPECT_EQ(contentOf(mp3 + "/新歌.mp3"), std::string(301, 'n'));
    EXPECT_EQ(contentOf(stale), "old");
    // Six items again: songs already listed are not added twice.
    EXPECT_EQ(comboGetCount(IDC_MUSIC), 6);
}

// Each case gives the long song a body that does not stop at its listed 4096 bytes: an inflated
// Content-Length, a body ended only by the close, or endless chunks.
TEST_F(MusicCatalogueTest, ASongEndsOnceItPassesItsListedSize) {
    constexpr int kListed = 4096;
    const struct {
        const char* name;
        const char* fields;
        bool chunked;
    } cases[] = {
        {"a stated length beyond it", "Content-Length: 10000000\r\n", false},
        {"a body that lasts until the close", "", false},
        {"chunks", "Transfer-Encoding: chunked\r\n", true},
    };
    const int savedDeadline = musicDownloadDeadlineMs;
    // At 1 KB every 5 ms, reading to a 5 s deadline would take about 1000 pieces, near 1 MB, well
    // above the 256 KB bound checked below.
    musicDownloadDeadlineMs = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty song folder and a fresh list.
        std::filesystem::remove_all(folder / "program/mp3");
        buildMusicList();
        std::string base;
        std::atomic<bool> finished{false};
        std::atomic<long long> sent{0}, sentBeforeNextSong{-1};
        // The long song sends 1 KB every 5 ms, without end; the next song is
        // listed at exactly its size.
        TestServer server([&](ServerExchange& x) {
            const std::string& t = x.request.target;
            if (t == "/long") {
                x.send(std::string("HTTP/1.1 200 OK\r\n") + c.fields + "\r\n");
                const std::string piece(1024, 'x');
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!finished && std::chrono::steady_clock::now() < end) {
                    // The chunk size is hexadecimal: 400 is 1024 bytes, the size of each piece.
                    x.send(c.chunked ? "400\r\n" + piece + "\r\n" : piece);
                    sent += 1024;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                x.close();
            } else if (t == "/exact") {
                // Records how much of the long song was sent when the client moved on to the next
                // song.
                sentBeforeNextSong = sent.load();
                x.send(reply("200 OK", std::string(kListed, 'e')));
            } else {
                const std::string size = "|" + std::to_string(kListed) + "|";
                x.send(reply("200 OK", base + "/long" + size + "long.mp3\n" + base + "/exact" + size + "exact.mp3\n"));
            }
        });
        base = server.url("");
        serviceHost = base;
        EXPECT_EQ(thread_download_music(), 0);
        finished = true;
        // The client must have read past the listed size before giving up on the long song.
        EXPECT_GE(sentBeforeNextSong, kListed);
        EXPECT_LT(sentBeforeNextSong, 256 * 1024) << "the long song was not read to its deadline";
        int longRequests = 0;
        for (const ServerRequest& request : server.seen()) longRequests += request.target == "/long";
        EXPECT_EQ(longRequests, 1) << "a reply too long is not asked for again";
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "program/mp3"))
            names.insert(entry.path().filename());
        // Only the record and the song that arrived at its exact size remain.
        EXPECT_EQ(names, (std::set<std::string>{".catalogue", "exact.mp3"})) << "no partial file stays";
    }
    musicDownloadDeadlineMs = savedDeadline;
}

namespace {

// Songs the catalogue lists, each served with its size in bytes.
struct ServedSong {
    std::string name;
    int size;
};

// A server whose catalogue lists songs, each answered with size bytes.
std::unique_ptr<TestServer> serveSongs(const std::vector<ServedSong>& songs) {
    // Shared so the handler, copied into the server before the address is known, still sees the
    // address set after construction.
    auto base = std::make_shared<std::string>();
    auto server = std::make_unique<TestServer>([base, songs](ServerExchange& x) {
        std::string list;
        for (const ServedSong& song : songs) {
            // A matching target returns at once, leaving the partly built list unused.
            if (x.request.target == "/" + song.name) {
                x.send(reply("200 OK", std::string(song.size, 'n')));
                return;
            }
            list += *base + "/" + song.name + "|" + std::to_string(song.size) + "|" + song.name + "\n";
        }
        x.send(reply("200 OK", list));
    });
    *base = server->url("");
    return server;
}

// The list request is left out and the leading "/" dropped, leaving the bare song names that were
// fetched.
std::set<std::string> songsAskedFor(const TestServer& server) {
    std::set<std::string> asked;
    for (const ServerRequest& request : server.seen())
        if (request.target != "/mp3/list.asp?v=10.5") asked.insert(request.target.substr(1));
    return asked;
}

} // namespace

// The catalogue replaces only regular files it recorded as its own, with
// the size recorded: a name held by anything else (a file it cannot read, a
// link, a folder) is left as it is and its song not fetched.
TEST_F(MusicCatalogueTest, ANameTheCatalogueDidNotWriteIsLeftAloneWhateverItIs) {
    const std::string mp3 = folder / "program/mp3";
    const std::string locked = musicFile("locked.mp3", "mine");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // A link to a missing file, and below a link to a real file outside the folder, each hold a
    // song's name.
    ASSERT_EQ(symlink("gone", (mp3 + "/dangling.mp3").c_str()), 0);
    const std::string outside = folder.write("outside", std::string(10, 'o'));
    ASSERT_EQ(symlink(outside.c_str(), (mp3 + "/linked.mp3").c_str()), 0);
    // Records linked.mp3 at 10 bytes and recorded.mp3 at 4 bytes; recorded.mp3 is then written
    // with exactly 4 bytes, so only it counts as the catalogue's own.
    folder.write("program/mp3/.catalogue", "10|linked.mp3\n4|recorded.mp3\n");  // the song once written there
    folder.folder("program/mp3/folder.mp3");
    musicFile("recorded.mp3", "four");
    buildMusicList();
    auto server = serveSongs({{"locked.mp3", 20}, {"dangling.mp3", 20}, {"linked.mp3", 20}, {"folder.mp3", 20},
                              {"recorded.mp3", 20}, {"new.mp3", 20}});
    serviceHost = server->url("");
    EXPECT_EQ(thread_download_music(), 0);

    // Of the six listed, only the recorded regular file (listed now at 20) and the new song are
    // fetched.
    EXPECT_EQ(songsAskedFor(*server), (std::set<std::string>{"recorded.mp3", "new.mp3"}));
    auto kindOf = [&mp3](const char* name) {
        struct stat info {};
        // lstat looks at the name itself, so a link is reported as a link instead of as what it
        // points to; a missing name gives 0.
        return lstat((mp3 + "/" + name).c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
    };
    EXPECT_EQ(kindOf("locked.mp3"), unsigned(S_IFREG));
    EXPECT_EQ(contentOf(locked), "mine");
    EXPECT_EQ(kindOf("dangling.mp3"), unsigned(S_IFLNK));
    EXPECT_EQ(kindOf("linked.mp3"), unsigned(S_IFLNK));
    EXPECT_EQ(contentOf(outside), std::string(10, 'o'));
    EXPECT_EQ(kindOf("folder.mp3"), unsigned(S_IFDIR));
    EXPECT_EQ(contentOf(mp3 + "/recorded.mp3"), std::string(20, 'n'));
    EXPECT_EQ(contentOf(mp3 + "/new.mp3"), std::string(20, 'n'));
}

// The record beside the songs is read only as a regular file: a FIFO or a
// link to a device in its place neither holds the thread up nor is read
// without end; the songs are then all the user's, and new ones still come.
TEST_F(MusicCatalogueTest, ARecordThatIsNoFileIsReadAsEmpty) {
    const struct {
        const char* name;
        void (*plant)(const std::string& record);
    } cases[] = {
        {"a FIFO", [](const std::string& record) { ASSERT_EQ(mkfifo(record.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::string& record) { ASSERT_EQ(symlink("/dev/zero", record.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a user's song and a planted record that is not a regular file.
        std::filesystem::remove_all(folder / "program/mp3");
        const std::string mine = musicFile("mine.mp3", "four");
        c.plant(folder / "program/mp3/.catalogue");
        buildMusicList();
        auto server = serveSongs({{"mine.mp3", 20}, {"new.mp3", 20}});
        serviceHost = server->url("");
        EXPECT_TRUE(endsInTime(folder, [] { thread_download_music(); }));
        // An unreadable record gives no claim on mine.mp3, so only the new song is fetched and
        // mine keeps its four bytes.
        EXPECT_EQ(songsAskedFor(*server), (std::set<std::string>{"new.mp3"}));
        EXPECT_EQ(contentOf(mine), "four");
    }
}

TEST_F(MusicCatalogueTest, NoServiceHostNoRequest) {
    buildMusicList();
    TestServer server([](ServerExchange& x) { x.send(reply("200 OK", "")); });
    // With no host, both the download and the service texts return 0 without contacting the
    // server.
    serviceHost.clear();
    EXPECT_EQ(thread_download_music(), 0);
    EXPECT_EQ(server.requests(), 0);
    ServiceTexts texts;
    EXPECT_EQ(fetchServiceTexts(texts), 0);
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(MusicCatalogueTest, OnlyTheCataloguesFirstSongsAreFetchedWhileTheDiskKeepsRoom) {
    constexpr long long kTenMegabytes = 10485760;
    const struct {
        const char* name;
        int listed;
        long long size;
        long long freeBytesKept;
        std::size_t fetched;
    } cases[] = {
        {"100 songs at most", 150, 10, 0, 100},
        {"500 MB at most", 60, kTenMegabytes, 0, 50},
        {"never below the free space kept", 3, 10, LLONG_MAX / 2, 0},
    };
    const MusicCatalogueLimits saved = musicCatalogueLimits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        buildMusicList();
        // Only the free space kept changes per case; the other limits stay at their values.
        musicCatalogueLimits.freeBytesKept = c.freeBytesKept;
        std::string base;
        TestServer server([&base, &c](ServerExchange& x) {
            if (x.request.target == "/mp3/list.asp?v=10.5") {
                std::string list;
                for (int i = 0; i < c.listed; ++i)
                    list += base + "/s" + std::to_string(i) + "|" + std::to_string(c.size) + "|s" + std::to_string(i) + ".mp3\n";
                x.send(reply("200 OK", list));
            } else {
                // Every song fails, so the cut-offs seen here follow the listed sizes of the songs
                // taken, not bytes written.
                x.send(reply("404 Not Found", ""));  // what was asked for is what counts
            }
        });
        base = server.url("");
        serviceHost = base;
        EXPECT_EQ(thread_download_music(), 0);
        std::set<std::string> songs;
        for (const ServerRequest& request : server.seen())
            if (request.target != "/mp3/list.asp?v=10.5") songs.insert(request.target);
        EXPECT_EQ(songs.size(), c.fetched);
        if (c.fetched > 0) {
            // The last song taken is s99 or s49, so the earliest songs in list order are the ones
            // fetched.
            EXPECT_EQ(songs.count("/s" + std::to_string(c.fetched - 1)), 1u);
        }
    }
    musicCatalogueLimits = saved;
}

TEST_F(MusicCatalogueTest, WhatTheCatalogueKeepsStaysWithinItsBoundsOverItsRuns) {
    struct Song {
        std::string name;
        int size;
    };
    const struct {
        const char* name;
        std::vector<Song> first, second;
        const char* removed;  // by the user between the runs
        std::set<std::string> kept;
    } cases[] = {
        {"3 songs", {{"a", 10}, {"b", 10}}, {{"c", 10}, {"d", 10}}, nullptr, {"a", "b", "c"}},
        {"100 bytes", {{"a", 60}}, {{"b", 50}, {"c", 30}}, nullptr, {"a", "c"}},
        {"a removed song frees its place", {{"a", 10}, {"b", 10}, {"c", 10}}, {{"d", 10}, {"e", 10}}, "a",
         {"b", "c", "d"}},
    };
    const MusicCatalogueLimits saved = musicCatalogueLimits;
    // At most 3 songs and 100 bytes, with no free space kept.
    musicCatalogueLimits = {3, 100, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "program/mp3");
        // The user's 90-byte song is not counted: with it, the 60-byte song of the second case
        // would already pass 100 bytes.
        musicFile("mine.mp3", std::string(90, 'm'));  // the user's own songs do not count
        buildMusicList();
        std::string base;
        // The server reads the list through this pointer, which is switched to the second list
        // between the runs.
        std::atomic<const std::vector<Song>*> listed{&c.first};
        TestServer server([&base, &listed](ServerExchange& x) {
            std::string list;
            for (const Song& song : *listed.load()) {
                if (x.request.target == "/" + song.name) {
                    x.send(reply("200 OK", std::string(song.size, 's')));
                    return;
                }
                list += base + "/" + song.name + "|" + std::to_string(song.size) + "|" + song.name + ".mp3\n";
            }
            x.send(reply("200 OK", list));
        });
        base = server.url("");
        serviceHost = base;
        EXPECT_EQ(thread_download_music(), 0);
        // Removing a song between runs frees its place, so d is taken while e would make four.
        if (c.removed) std::filesystem::remove(folder / "program/mp3/" + c.removed + ".mp3");
        listed = &c.second;
        EXPECT_EQ(thread_download_music(), 0);
        std::set<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "program/mp3"))
            if (entry.path().filename() != "mine.mp3" && entry.path().filename() != ".catalogue")
                kept.insert(entry.path().stem());
        // Songs from the first run stay though no longer listed; in the byte case b (60+50 > 100)
        // is skipped yet c (60+30 = 90) still fits.
        EXPECT_EQ(kept, c.kept);
    }
    musicCatalogueLimits = saved;
}

TEST_F(MusicCatalogueTest, ASlowSongEndsByItsDeadlineOrWhenTheProgramEnds) {
    const struct {
        const char* name;
        bool programEnds;
    } cases[] = {
        {"the time runs out", false},
        {"the program ends", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "program/mp3");
        buildMusicList();
        std::string base;
        std::atomic<bool> slowBegun{false}, finished{false}, slowRanOut{false};
        // A byte now and then: no single read waits long, the whole never ends.
        TestServer server([&](ServerExchange& x) {
            if (x.request.target == "/slow") {
                // The stated 100000 bytes at one byte per 20 ms would take over half an hour to
                // arrive.
                x.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
                slowBegun = true;
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!finished && std::chrono::steady_clock::now() < end) {
                    x.send("x");
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                // True only when the 60 s cap, not the test, ended the loop, meaning the client
                // never gave up on the read.
                slowRanOut = !finished;
                x.close();
            } else if (x.request.target == "/fast") {
                x.send(reply("200 OK", "0123456789"));
            } else {
                x.send(reply("200 OK", base + "/slow|100000|slow.mp3\n" + base + "/fast|10|fast.mp3\n"));
            }
        });
        base = server.url("");
        serviceHost = base;
        if (c.programEnds) {
            startMusicDownload();
            // Waits up to 6000 × 10 ms for the slow song to begin before ending the download.
            for (int i = 0; i < 6000 && !slowBegun; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            endMusicDownload();
        } else {
            // A song has two minutes, found on a clock moved on instead of waited for.
            DeadlineProbe probe(std::chrono::minutes(2), slowBegun);
            EXPECT_EQ(thread_download_music(), 0);
            EXPECT_TRUE(probe.verdict());
        }
        EXPECT_FALSE(slowRanOut) << "the download was cut short";
        finished = true;
        std::set<std::string> names;
        std::error_code missing;
        // The error code lets a folder that was never made give an empty listing instead of
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder / "program/mp3", missing))
            names.insert(entry.path().filename());
        const std::set<std::string> fetched{".catalogue", "fast.mp3"};
        // Ending the program leaves no files at all; running out of time leaves only the record
        // and the fast song fetched after it.
        EXPECT_EQ(names, c.programEnds ? std::set<std::string>{} : fetched) << "the slow song leaves no partial file";
    }
}
