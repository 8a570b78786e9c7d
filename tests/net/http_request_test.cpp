/*
 * Drives http_request, mostly through the fixture's get helper, against a local TestServer that
 * plays scripted replies and records what it saw: each request with its method, version, fields,
 * body and index on its connection, plus counts of requests and connections. The tests cover the
 * three ways a body ends (length, chunks, close), the pooled keep-alive connection and the single
 * repeat without keep-alive that a failed GET gets, the 10485760-byte limit, malformed replies,
 * refused statuses, redirects, request validation before connecting, and TLS chosen by the scheme.
 * Some tests shorten socketIoTimeoutMs so that stalled reads end quickly.
 */
#include "http_test_support.h"
#include "test_server.h"

#include <atomic>
#include <chrono>

namespace {

// Builds a chunked reply head; the caller supplies the raw chunk stream, including any faults.
std::string chunked(const std::string& chunks) {
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
}

} // namespace

TEST_F(HttpFixture, BodiesByLengthChunksAndCloseArriveWhole) {
    std::string big(100000, 'x');
    // Every seventh byte differs, so pieces joined in the wrong order or dropped would change the
    // body.
    for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
    TestServer server([&](ServerExchange& x) {
        const std::string& path = x.request.target;
        if (path == "/length") x.sendSplit(reply("200 OK", big), 3000, 1);
        if (path == "/empty") x.send(reply("200 OK", ""));
        if (path == "/chunked") {
            // Split inside size lines, data and the final CRLFs, with an extension.
            x.sendSplit(chunked("5;name=v\r\nhello\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n"), 4, 1);
        }
        if (path == "/close") {
            x.sendSplit("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nuntil the end", 5, 1);
            x.close();
        }
    });

    auto r = get(server.url("/length"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), big);
    // The body is followed by a NUL that is not counted in bodyLength.
    EXPECT_EQ(r->body[r->bodyLength], '\0');
    // The raw head text is kept with the response.
    EXPECT_NE(std::string(r->header).find("Content-Length: 100000"), std::string::npos);

    r = get(server.url("/empty"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(r->bodyLength, 0);

    r = get(server.url("/chunked"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), "helloabcdefghijklmnopqrstuvwxyz");

    // The three keep-alive exchanges above shared one connection.
    EXPECT_EQ(server.connections(), 1);

    // Read to the close: under keep-alive the length is unknown, so the
    // request is repeated once without keep-alive, where it succeeds.
    r = get(server.url("/close"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), "until the end");
    // Requests 0 to 2 are the three above. Request 3 is /close under keep-alive, and request 4 is
    // its repeat as HTTP/1.0 with Connection: close.
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[3].version, "HTTP/1.1");
    EXPECT_EQ(seen[4].version, "HTTP/1.0");
    EXPECT_EQ(seen[4].fields["connection"], "close");
}

TEST_F(HttpFixture, RequestHeadCarriesMethodHostAgentAndCookie) {
    TestServer server([](ServerExchange& x) { x.send(reply("200 OK", "ok")); });
    // A non-null last argument makes this a POST with a form content type. The second and third
    // arguments become the Cookie and Referer fields.
    auto r = HttpResponsePtr(http_request(server.url("/p?q=1").c_str(), "a=1; b=2", "http://ref.example/", 1, 0,
                                          "name=%E5%90%8D&x=1"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    ServerRequest seen = server.seen().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/p?q=1");
    // The Host field carries the port as well as the address.
    EXPECT_EQ(seen.fields["host"], "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(seen.fields["accept"], "*/*");
    EXPECT_EQ(seen.fields["accept-language"], "zh-cn");
    EXPECT_EQ(seen.fields["referer"], "http://ref.example/");
    EXPECT_EQ(seen.fields["cookie"], "a=1; b=2");
    EXPECT_EQ(seen.fields["connection"], "keep-alive");
    EXPECT_EQ(seen.fields["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.body, "name=%E5%90%8D&x=1");
    EXPECT_EQ(seen.fields["user-agent"].rfind("Mozilla/5.0 (Windows NT 6.1)", 0), 0u);
}

TEST_F(HttpFixture, ContinueHeadIsSkippedWithoutLosingTheReply) {
    TestServer server([](ServerExchange& x) {
        // The interim 100 head and the real reply arrive together. The response must keep only the
        // second head and its body.
        x.send("HTTP/1.1 100 Continue\r\n\r\n" + reply("200 OK", "after continue"));
    });
    auto r = get(server.url("/"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), "after continue");
    EXPECT_EQ(std::string(r->header).rfind("HTTP/1.1 200 OK", 0), 0u);
}

TEST_F(HttpFixture, TenMegabyteLimitHoldsInEveryBodyMode) {
    // Exactly the limit. One byte more is rejected in every mode below.
    const std::string limit(10485760, 'z');
    TestServer server([&](ServerExchange& x) {
        const std::string& path = x.request.target;
        if (path == "/declared") x.send("HTTP/1.1 200 OK\r\nContent-Length: 10485761\r\n\r\n");
        // 0xA00001 is 10485761: a single declared chunk one byte over the limit is refused before
        // its data arrives.
        if (path == "/chunk") x.send(chunked("A00001\r\n"));
        // 0xA00000 is exactly 10485760. The further 1-byte chunk makes 10485761, so the total
        // across chunks is what counts.
        if (path == "/chunks") x.send(chunked("A00000\r\n" + limit + "\r\n1\r\nz\r\n0\r\n\r\n"));
        // A chunk size too large for any integer is refused with the same message.
        if (path == "/overflow") x.send(chunked("FFFFFFFFFFFFFFFFFFFF\r\n"));
        if (path == "/exact" || path == "/over") {
            x.send("HTTP/1.0 200 OK\r\n\r\n" + limit + (path == "/over" ? "!" : ""));
            x.close();
        }
    });
    // With 0 for keep-alive there is no repeat. The failure keeps its head and has errorKind 2.
    auto r = get(server.url("/declared"), 0);
    EXPECT_EQ(errorOf(r), "header.contentLength: 10485761, 大于10M");
    EXPECT_EQ(r->errorKind, 2);
    EXPECT_NE(r->header, nullptr);

    r = get(server.url("/chunk"), 0);
    EXPECT_EQ(errorOf(r), "chunk 数据总大小:10485761, 大于10M");
    r = get(server.url("/chunks"), 0);
    EXPECT_EQ(errorOf(r), "chunk 数据总大小:10485761, 大于10M");
    r = get(server.url("/overflow"), 0);
    EXPECT_EQ(errorOf(r), "chunk 数据总大小:10485761, 大于10M");

    r = get(server.url("/exact"), 0);
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(r->bodyLength, 10485760);
    r = get(server.url("/over"), 0);
    EXPECT_EQ(r->ok, 0);
    // Without a declared length the body read to the close is limited too, and the message reports
    // a length of -1.
    EXPECT_EQ(errorOf(r).rfind("header.contentLength: -1, readTotal:", 0), 0u) << errorOf(r);
}

TEST_F(HttpFixture, TruncatedAndMalformedBodiesFail) {
    TestServer server([](ServerExchange& x) {
        const std::string& path = x.request.target;
        if (path == "/short") x.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(50, 's'));
        if (path == "/cut-chunk") x.send(chunked("10\r\nonly-part"));
        if (path == "/between-chunks") x.send(chunked("3\r\nabc\r\n"));
        if (path == "/not-hex") x.send(chunked("zz\r\nabc\r\n0\r\n\r\n"));
        if (path == "/no-crlf") x.send(chunked("3\r\nabcX\r\n0\r\n\r\n"));
        if (path == "/no-head") x.send("HTTP/1.1 200 OK\r\nContent-Len");
        if (path == "/long-head") x.send("HTTP/1.1 200 OK\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n");
        x.close();
    });

    // Keep-alive first, then the one repeat without it; the caller sees the second.
    auto r = get(server.url("/short"));
    // Declares 100 but only 50 bytes arrive. The message comes from the repeat, and the server saw
    // both requests.
    EXPECT_EQ(errorOf(r).rfind("文件大小:100, 实际接收到的文件大小:50, ret:0,", 0), 0u) << errorOf(r);
    EXPECT_EQ(r->errorKind, 2);
    EXPECT_EQ(server.requests(), 2);

    struct Case {
        const char* path;
        const char* messageStart;
    } cases[] = {
        {"/cut-chunk", "文件大小:-1, 实际接收到的文件大小:9, ret:0,"},
        {"/between-chunks", "读取失败3: body大小:4294967295, 实际接收到的body大小:0, ret:0,"},
        {"/not-hex", "chunk 大小行不正确: zz"},
        {"/no-crlf", "chunk 数据后缺少换行符"},
        {"/no-head", "文件大小:-1, 实际接收到的文件大小:0, ret:0,"},
        {"/long-head", "读取 HTTP_BUFFER_SIZE 字节, 还没有读取完整个 HTTP Head."},
    };
    for (const Case& c : cases) {
        r = get(server.url(c.path), 0);
        EXPECT_EQ(r->ok, 0) << c.path;
        // A failed response carries no body, even when part of one arrived.
        EXPECT_EQ(r->body, nullptr) << c.path;
        EXPECT_EQ(errorOf(r).rfind(c.messageStart, 0), 0u) << c.path << ": " << errorOf(r);
    }
}

TEST_F(HttpFixture, RefusedStatusesAndEncodings) {
    TestServer server([](ServerExchange& x) {
        const std::string& path = x.request.target;
        if (path == "/missing") x.send(reply("404 Not Found", "nope"));
        if (path == "/broken") x.send(reply("500 Internal Server Error", "oops"));
        if (path == "/moved-nowhere") x.send(reply("302 Found", ""));
        if (path == "/gzip") x.send(reply("200 OK", "\x1f\x8b", "Content-Encoding: gzip\r\n"));
    });
    auto r = get(server.url("/missing"));
    EXPECT_EQ(errorOf(r), "404 Not Found - 文件不存在");
    // The stored head ends before the blank line, so the body "nope" is not part of it.
    EXPECT_EQ(std::string(r->header), "HTTP/1.1 404 Not Found\r\nContent-Length: 4");
    EXPECT_EQ(server.requests(), 2);  // repeated once without keep-alive

    r = get(server.url("/broken"), 0);
    // For other error statuses the message includes the whole raw reply, head and body.
    EXPECT_EQ(errorOf(r), "返回错误的http状态码:\nHTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops");
    r = get(server.url("/moved-nowhere"), 0);
    // A redirect status without Location is treated as an error status.
    EXPECT_EQ(errorOf(r).rfind("返回错误的http状态码:\nHTTP/1.1 302 Found", 0), 0u);
    r = get(server.url("/gzip"), 0);
    // A compressed body is refused rather than returned as raw bytes.
    EXPECT_EQ(errorOf(r), "暂不支持处理 header.contentEncoding:gzip");
}

TEST_F(HttpFixture, PooledConnectionIsReusedAndAStaleOneRecovered) {
    // indexOnConnection counts from 1, so the body shows which exchange on its connection served
    // the request.
    TestServer server([](ServerExchange& x) { x.send(reply("200 OK", "n" + std::to_string(x.request.indexOnConnection))); });
    EXPECT_EQ(bodyOf(get(server.url("/a"))), "n1");
    EXPECT_EQ(bodyOf(get(server.url("/b"))), "n2");
    EXPECT_EQ(server.connections(), 1);

    // The server closes the idle pooled connection: the next request fails
    // on it and is repeated once on a fresh connection.
    server.dropConnections();
    // Gives the server's close time to take effect before the pooled connection is used again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto r = get(server.url("/c"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), "n1");
    EXPECT_EQ(server.connections(), 2);
    // "n1" on a second connection, sent as HTTP/1.0, shows the request was the repeat on a fresh
    // connection.
    EXPECT_EQ(server.seen().back().version, "HTTP/1.0");
}

// A connection the server says it closes is not kept, whichever way the
// reply spells it, after a whole body or a redirect; the next request opens
// a fresh one instead of failing on it and being repeated.
TEST_F(HttpFixture, AConnectionTheReplySaysItClosesIsNotKept) {
    const struct {
        const char* fields;
        bool closes;
    } cases[] = {
        {"Connection: close\r\n", true},
        {"Connection:close\r\n", true},
        {"Connection: close \r\n", true},
        {"connection:\tCLOSE\r\n", true},
        {"Connection: keep-alive, close\r\n", true},
        {"Connection: Upgrade ,close,TE\r\n", true},
        {"Connection: close\r\nConnection: keep-alive\r\n", true},
        {"Connection: keep-alive\r\nConnection: close\r\n", true},
        {"", false},
        {"Connection: keep-alive\r\n", false},
        {"Connection: closed\r\n", false},
        {"Connection: x-close\r\n", false},
        {"X-Connection: close\r\n", false},
    };
    // The close token is found in a comma-separated list, in any case, with or without blanks, and
    // in any repeat of the field. "closed", "x-close" and "X-Connection" do not count.
    for (const auto& c : cases) {
        for (bool redirect : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.fields << (redirect ? " redirect" : " 200"));
            TestServer server([&c](ServerExchange& x) {
                if (x.request.target == "/r") {
                    x.send(reply("302 Found", "", std::string("Location: /a\r\n") + c.fields));
                } else {
                    x.send(reply("200 OK", "n", c.fields));
                }
                // The server closes for real only when the reply says it will.
                if (c.closes) x.close();
            });
            // For a redirect, the followed /a is the second request. Otherwise /b follows /a
            // directly.
            auto r = get(server.url(redirect ? "/r" : "/a"));
            if (!redirect) r = get(server.url("/b"));
            ASSERT_EQ(r->ok, 1) << errorOf(r);
            const std::vector<ServerRequest> seen = server.seen();
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[1].version, "HTTP/1.1") << "the request failed once and was repeated";
            // Index 1 means the second request opened a fresh connection, and index 2 means the
            // kept one was reused.
            EXPECT_EQ(seen[1].indexOnConnection, c.closes ? 1 : 2);
        }
    }
}

TEST_F(HttpFixture, RedirectsAreFollowedEightTimesNotNine) {
    TestServer server([](ServerExchange& x) {
        // /r/N redirects N more times, alternating absolute and relative forms.
        const std::string& path = x.request.target;
        if (path.rfind("/r/", 0) == 0) {
            int left = std::stoi(path.substr(3));
            if (left == 0) return x.send(reply("200 OK", "arrived"));
            // Odd counts give an absolute path, even counts a bare name resolved against "/r/".
            // For example, /r/8 leads to "7", which becomes /r/7, which leads to "/r/6".
            std::string next = left % 2 ? "/r/" + std::to_string(left - 1) : std::to_string(left - 1);
            x.send(reply("302 Found", "", "Location: " + next + "\r\n"));
        }
    });
    // Eight redirects plus the final reply make nine requests.
    auto r = get(server.url("/r/8"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), "arrived");
    EXPECT_EQ(server.requests(), 9);
    // The redirects' connection went back to the pool each time.
    EXPECT_EQ(server.connections(), 1);

    // /r/9 through /r/1 are fetched, nine requests. The ninth redirect, to /r/0, is not followed.
    r = get(server.url("/r/9"));
    EXPECT_EQ(r->ok, 0);
    EXPECT_EQ(errorOf(r), "HTTP连继跳转已超过允许的次数。");
    EXPECT_EQ(r->errorKind, 2);
    EXPECT_EQ(server.requests(), 9 + 9);  // not repeated
}

TEST_F(HttpFixture, RedirectDropsCookieForAnotherHostAndTurnsPostIntoGet) {
    TestServer server([](ServerExchange& x) {
        const std::string& path = x.request.target;
        if (path == "/same") x.send(reply("301 Moved", "", "Location: /end\r\n"));
        if (path == "/other") {
            std::string host = x.request.fields.at("host");
            // Keeps ":port", so the other host is the same server reached by a different name.
            std::string otherHost = "localhost" + host.substr(host.find(':'));
            x.send(reply("302 Found", "", "Location: http://" + otherHost + "/end\r\n"));
        }
        if (path == "/end") x.send(reply("200 OK", "end"));
    });
    auto r = get(server.url("/same"), 1, "sid=1");
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    r = get(server.url("/other"), 1, "sid=2");
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    r = HttpResponsePtr(http_request(server.url("/same").c_str(), nullptr, nullptr, 1, 0, "a=1"));
    ASSERT_EQ(r->ok, 1) << errorOf(r);

    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 6u);
    // Index 1 is /end after the same-host redirect, so the cookie was kept. Index 3 is /end on
    // localhost, where it was dropped.
    EXPECT_EQ(seen[1].fields["cookie"], "sid=1");
    EXPECT_EQ(seen[2].fields["cookie"], "sid=2");
    EXPECT_EQ(seen[3].fields.count("cookie"), 0u);
    EXPECT_EQ(seen[3].fields["host"].rfind("localhost:", 0), 0u);
    EXPECT_EQ(seen[4].method, "POST");
    // The POST to /same, followed through 301, arrives at /end as a GET with no body.
    EXPECT_EQ(seen[5].method, "GET");
    EXPECT_EQ(seen[5].body, "");
}

TEST_F(HttpFixture, FailedPostIsNotSentTwice) {
    // The server closes without replying. A GET would be repeated once, but a POST body must not
    // be sent twice.
    TestServer server([](ServerExchange& x) { x.close(); });
    auto r = HttpResponsePtr(http_request(server.url("/form").c_str(), nullptr, nullptr, 1, 0, "a=1"));
    EXPECT_EQ(r->ok, 0);
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(HttpFixture, UnsafeOrOversizedRequestsAreRefusedBeforeConnecting) {
    TestServer server([](ServerExchange& x) { x.send(reply("200 OK", "ok")); });
    // CR and LF inside the address make it invalid, with errorKind 1.
    auto r = get(server.url("/a\r\nX-Injected: 1"));
    EXPECT_EQ(errorOf(r), "网址不符合规范");
    EXPECT_EQ(r->errorKind, 1);
    r = get(server.url("/a"), 1, "sid=1\r\nX-Injected: 1");
    EXPECT_EQ(errorOf(r), "Cookie 或 Referer 含有控制字符");
    r = get(server.url("/a"), 1, nullptr, "http://x/\nX-Injected: 1");
    EXPECT_EQ(errorOf(r), "Cookie 或 Referer 含有控制字符");
    // 8200 bytes of Referer push the request head over its allowed length.
    std::string referer = "http://x/" + std::string(8200, 'r');
    r = get(server.url("/a"), 1, nullptr, referer.c_str());
    EXPECT_EQ(r->errorKind, 1);
    EXPECT_EQ(errorOf(r).rfind("HTTP 请求头长度:", 0), 0u) << errorOf(r);
    // None of the refusals above opened a connection.
    EXPECT_EQ(server.connections(), 0);

    // Refused by the URL parser: a wrong scheme, a single '/', an empty host, port 0, port 65536
    // and a non-numeric port.
    for (const char* bad : {"ftp://h/", "http:/h/x", "http://:80/", "http://h:0/", "http://h:65536/", "http://h:8a/"}) {
        EXPECT_EQ(errorOf(get(bad)), "网址不符合规范") << bad;
    }
}

TEST_F(HttpFixture, ConnectFailureIsReportedAtOnce) {
    int port;
    {
        TestServer gone([](ServerExchange&) {});
        // The server is destroyed when this scope ends, so the port is taken from a listener that
        // no longer exists.
        port = gone.port();
    }
    auto start = std::chrono::steady_clock::now();
    auto r = get("http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_EQ(r->errorKind, 1);
    EXPECT_EQ(errorOf(r).rfind("使用非阻塞方式连接发生错误，错误码:", 0), 0u) << errorOf(r);
    EXPECT_EQ(r->header, nullptr);
    // The refusal must come back quickly rather than after a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(HttpFixture, SchemeDecidesTlsAndTheServerNameIsSent) {
    // The certificate names localhost, so the requests below use that name and the server can
    // record the name sent during the handshake.
    TestCertificate cert = makeServerCertificate({"localhost"}, true);
    ServerOptions options;
    options.certificate = &cert;
    TestServer server([](ServerExchange& x) { x.send(reply("200 OK", "secret " + x.request.target)); }, options);
    std::string port = std::to_string(server.port());

    auto r = get("https://localhost:" + port + "/one");
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), "secret /one");
    EXPECT_EQ(server.lastServerName(), "localhost");
    // The uppercase scheme also selects TLS and reuses the pooled TLS connection.
    r = get("HTTPS://localhost:" + port + "/two");
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(server.connections(), 1);  // the TLS pool kept the connection

    // Plain HTTP to a TLS port is not upgraded by the port number.
    r = get("http://localhost:" + port + "/three", 0);
    // Port alone does not select TLS; with keep-alive 0 the plain attempt simply fails.
    EXPECT_EQ(r->ok, 0);
}

TEST_F(HttpFixture, HttpsRedirectToPlainHttpIsRefused) {
    TestCertificate cert = makeServerCertificate({"localhost"}, true);
    ServerOptions options;
    options.certificate = &cert;
    TestServer server([](ServerExchange& x) { x.send(reply("302 Found", "", "Location: http://localhost/x\r\n")); },
                      options);
    auto r = get(server.url("/", "localhost"));
    EXPECT_EQ(r->ok, 0);
    // The plain-http target is refused before it is fetched, so the server saw one request.
    EXPECT_EQ(errorOf(r), "不允许从 https 跳转到 http: http://localhost/x");
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(HttpFixture, BodyUntilCloseIsNotWholeWhenTheReadTimesOut) {
    // Reads time out after 300 ms, well before the server's 800 ms stall ends.
    socketIoTimeoutMs = 300;
    TestCertificate cert = makeServerCertificate({"localhost"}, true);
    for (bool tls : {false, true}) {
        ServerOptions options;
        if (tls) options.certificate = &cert;
        TestServer server([](ServerExchange& x) {
            x.send("HTTP/1.0 200 OK\r\n\r\npart of a body");
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            x.close();
        }, options);
        auto r = get(server.url("/stall", "localhost"), 0);
        EXPECT_EQ(r->ok, 0) << tls;
        // "part of a body" is 14 bytes. ret -1 shows the read timed out, and a body read to the
        // close that ends in a timeout is not taken as whole.
        EXPECT_EQ(errorOf(r).rfind("文件大小:-1, 实际接收到的文件大小:14, ret:-1,", 0), 0u) << errorOf(r);
    }
}

TEST_F(HttpFixture, ChunksAloneSayWhenTheBodyIsWhole) {
    socketIoTimeoutMs = 300;
    TestServer server([](ServerExchange& x) {
        const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: ";
        // Content-Length says 3 while the chunks carry 5 bytes. The chunks decide, and the body is
        // "hello".
        if (x.request.target == "/whole") x.send(head + "3\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        if (x.request.target == "/cut") {
            // As many bytes as the length field says, then nothing.
            x.send(head + "5\r\n\r\na\r\nhello");
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        }
    });
    for (int keepAlive : {1, 0}) {
        SCOPED_TRACE(keepAlive);
        auto r = get(server.url("/cut"), keepAlive);
        EXPECT_EQ(r->ok, 0);
        // The file size is -1 because the Content-Length field is ignored when chunked.
        EXPECT_EQ(errorOf(r).rfind("文件大小:-1, 实际接收到的文件大小:5, ret:-1,", 0), 0u) << errorOf(r);
        r = get(server.url("/whole"), keepAlive);
        ASSERT_EQ(r->ok, 1) << errorOf(r);
        EXPECT_EQ(bodyOf(r), "hello");
        // The cut reply's connection was closed, not kept for this request.
        EXPECT_EQ(server.seen().back().indexOnConnection, 1);
    }
}

TEST_F(HttpFixture, TlsBodyUntilCloseArrives) {
    TestCertificate cert = makeServerCertificate({"localhost"}, true);
    ServerOptions options;
    options.certificate = &cert;
    TestServer server([](ServerExchange& x) {
        x.send("HTTP/1.0 200 OK\r\n\r\nsealed until the end");
        x.close();
    }, options);
    // The body of a TLS reply, read until close, is accepted once the server closes the
    // connection.
    auto r = get(server.url("/", "localhost"), 0);
    ASSERT_EQ(r->ok, 1) << errorOf(r);
    EXPECT_EQ(bodyOf(r), "sealed until the end");
}
