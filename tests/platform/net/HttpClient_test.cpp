/*
 * Checks HttpClient against replies that a LocalWebHost serves on this machine. A test registers
 * its routes first, then builds an engine and a client with short limits and starts requests with
 * get(), which returns a handle before the outcome is known. The outcome shows on that handle once
 * a frame boundary or settle() has delivered it, so the tests that read a status, body, error or
 * image settle first.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <thread>

#include "platform/core/Engine.h"
#include "tests/support/LocalWebHost.h"

using engine::HttpClient;
using engine::HttpLimits;
using engine::HttpRequest;
using testing_support::LocalWebHost;
using testing_support::WebReply;

namespace {

// Encodes a flat picture as a real PNG from four bytes a pixel in tightly packed rows, so 6 x 4
// starts from 96 bytes.
std::string pngBytes(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 200);
    std::string out;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // string through ctx. Appending keeps the result right however many pieces the data comes in.
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                           &out, w, h, 4, px.data(), w * 4);
    return out;
}

// Only the header of a PNG, claiming a picture of w x h.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // PNG numbers are big-endian: 30000 is 0x7530 and goes out as 00 00 75 30.
    auto be = [&](uint32_t v) { for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    // The chunk length counts the data after the name: 4 bytes of width, 4 of height and the 5
    // bytes below make 13.
    be(13);
    s += "IHDR";
    be(w);
    be(h);
    // The length is spelled out because the literal holds zero bytes; without it the string would
    // end after two.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    // The checksum field is left at zero. The over-cap case still gets 4000x4000 back in its
    // error, so the dimensions are read regardless.
    be(0);
    return s;
}

// The limits are matched to the replies below: 800 ms in total is less than the 1200 ms of the
// slow reply, and 64 KiB lies between the 4000-byte body and the 200 KiB ones. Changing one side
// alone can turn a failure case into a success.
HttpLimits quickLimits() {
    HttpLimits l;
    l.connectTimeoutMs = 2000;
    l.totalTimeoutMs = 800;
    l.maxBytes = 64 * 1024;
    return l;
}

}  // namespace

TEST(HttpClient, FetchesTextAndHandsItOverOnlyAtTheFrameBoundary) {
    LocalWebHost host;
    host.route("/hello.txt", WebReply::with(200, "hello"));
    engine::Engine e;
    HttpClient http(e, quickLimits());
    int calls = 0;
    std::thread::id callbackThread;
    auto r = http.get(host.url() + "/hello.txt", HttpRequest::Kind::Text, [&](HttpRequest&) {
        ++calls;
        callbackThread = std::this_thread::get_id();
    });
    // However long the worker takes, nothing changes until the boundary.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(r->done());
    EXPECT_EQ(calls, 0);
    e.runFrame(1.f / 60);  // a frame boundary hands over what has arrived
    // Covers a reply that had not arrived by that frame. The count of one below shows that frame
    // and settle() together do not run the callback twice.
    ASSERT_TRUE(http.settle());
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "hello");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST(HttpClient, EveryKindOfFailureIsAnErrorWithNoBody) {
    LocalWebHost host;
    host.route("/404", WebReply::with(404, "missing"));
    host.route("/500", WebReply::with(500, "broken"));
    WebReply slow = WebReply::with(200, "late");
    slow.delayMs = 1200;
    host.route("/slow", slow);
    WebReply cut = WebReply::with(200, std::string(4000, 'x'));
    cut.truncate = true;
    host.route("/truncated", cut);
    host.route("/huge", WebReply::with(200, std::string(200 * 1024, 'x')));
    WebReply chunked = WebReply::with(200, std::string(200 * 1024, 'x'));
    // With no length announced, the cap can be applied only to the bytes as they come in, unlike
    // the plain /huge reply.
    chunked.chunked = true;
    host.route("/huge-chunked", chunked);
    host.route("/to-ftp", WebReply::redirect("ftp://127.0.0.1/x"));
    host.route("/to-file", WebReply::redirect("file:///etc/passwd"));
    struct Case {
        std::string url, why;
    };
    const std::vector<Case> cases = {
        {std::string(testing_support::kDeadHost) + "/x", "nobody listens"},
        {host.url() + "/404", "404"},
        {host.url() + "/500", "500"},
        {host.url() + "/slow", "slower than the total time-out"},
        {host.url() + "/truncated", "cut off half way"},
        {host.url() + "/huge", "over the size cap with a length"},
        {host.url() + "/huge-chunked", "over the size cap without a length"},
        {host.url() + "/to-ftp", "redirect to ftp"},
        {host.url() + "/to-file", "redirect to a file"},
        {"file:///etc/passwd", "not http"},
        {"", "empty"},
    };
    engine::Engine e;
    HttpClient http(e, quickLimits());
    std::vector<engine::HttpRequestPtr> requests;
    // Stored in case order, so that requests[i] belongs to cases[i] in the checks.
    for (auto& c : cases) requests.push_back(http.get(c.url));
    ASSERT_TRUE(http.settle());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].why);
        EXPECT_TRUE(requests[i]->done());
        EXPECT_FALSE(requests[i]->ok());
        EXPECT_FALSE(requests[i]->error().empty());
        EXPECT_TRUE(requests[i]->text().empty());
    }
    // Index 1 is the /404 case; a case inserted ahead of it would shift this check.
    EXPECT_NE(requests[1]->error().find("404"), std::string::npos);
}

TEST(HttpClient, FollowsRedirectsWithinHttp) {
    LocalWebHost host;
    host.route("/a", WebReply::redirect("/b"));
    host.route("/b", WebReply::with(200, "arrived"));
    engine::Engine e;
    HttpClient http(e, quickLimits());
    auto r = http.get(host.url() + "/a");
    ASSERT_TRUE(http.settle());
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->text(), "arrived");
}

TEST(HttpClient, DecodesImagesAndRefusesWhatIsNoneOrTooLarge) {
    LocalWebHost host;
    host.route("/ok.png", WebReply::with(200, pngBytes(6, 4), "image/png"));
    host.route("/text.png", WebReply::with(200, "<html>not a picture</html>", "image/png"));
    host.route("/enormous.png", WebReply::with(200, pngHeader(30000, 30000), "image/png"));
    host.route("/wide.png", WebReply::with(200, pngHeader(100000, 1), "image/png"));
    // The body is 33 bytes, far below the 64 KiB cap, so the byte limit is not what refuses it.
    // Decoded, the claimed picture would take 4000 * 4000 * 4 = 64,000,000 bytes.
    host.route("/over-cap.png", WebReply::with(200, pngHeader(4000, 4000), "image/png"));
    engine::Engine e;
    HttpClient http(e, quickLimits());
    auto ok = http.get(host.url() + "/ok.png", HttpRequest::Kind::Image);
    auto text = http.get(host.url() + "/text.png", HttpRequest::Kind::Image);
    auto enormous = http.get(host.url() + "/enormous.png", HttpRequest::Kind::Image);
    auto wide = http.get(host.url() + "/wide.png", HttpRequest::Kind::Image);
    auto overCap = http.get(host.url() + "/over-cap.png", HttpRequest::Kind::Image);
    ASSERT_TRUE(http.settle());
    ASSERT_TRUE(ok->ok()) << ok->error();
    EXPECT_EQ(ok->image().width, 6);
    EXPECT_EQ(ok->image().height, 4);
    EXPECT_EQ(ok->image().rgba.size(), 6u * 4u * 4u);
    for (auto* r : {&text, &enormous, &wide, &overCap}) {
        EXPECT_FALSE((*r)->ok()) << (*r)->url();
        EXPECT_TRUE((*r)->image().empty());
    }
    // The message matters here: a header without pixel data would fail to decode anyway, so the
    // failure alone would not show that the size was checked.
    EXPECT_NE(overCap->error().find("too large (4000x4000"), std::string::npos) << overCap->error();
}

TEST(HttpClient, ShuttingDownWithRequestsInFlightDropsThem) {
    LocalWebHost host;
    WebReply slow = WebReply::with(200, "late");
    slow.delayMs = 400;
    host.route("/slow", slow);
    engine::Engine e;
    auto http = std::make_unique<HttpClient>(e, quickLimits());
    auto r = http->get(host.url() + "/slow");
    // Gives the request time to get under way; the reply is held back for 400 ms, so the client is
    // gone before it comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    http.reset();
    // The test's own handle keeps the request readable after the client is destroyed, and it stays
    // unfinished.
    EXPECT_FALSE(r->done());
}
