#pragma once
// Web requests (GET) off the main thread, over libcurl's multi interface on
// one worker. Results are handed back at a frame boundary (beforeFrame), so
// callers only ever see a request change on the main thread.
//
// Quirks worth knowing:
// - Only http and https are fetched, and a redirect may only lead to one of
//   them (libcurl refuses the rest, which reads as an error).
// - A status of 400 or more is an error; the body is dropped.
// - A body larger than maxBytes is cut off and reported as an error, even
//   when the server sent no length.
// - Images are decoded on the worker (stb_image, 4 bytes a pixel); a picture
//   with more than maxImagePixels is refused before any pixel is decoded.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    std::size_t maxBytes = 8u << 20;
    long maxRedirects = 5;
    std::size_t maxImagePixels = 2048u * 2048u;
    int maxImageSide = 8192;
};

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
    bool empty() const { return width == 0 || height == 0; }
};

// One request. Read it on the main thread once done() is true.
class HttpRequest {
public:
    enum class Kind { Text, Image };

    const std::string& url() const { return url_; }
    Kind kind() const { return kind_; }
    bool done() const { return done_; }
    bool ok() const { return done_ && error_.empty(); }
    const std::string& error() const { return error_; }  // empty when it went well
    // The kind of failure without its particulars (no timings, no addresses),
    // so two requests that failed the same way compare equal.
    const std::string& cause() const { return cause_.empty() ? error_ : cause_; }
    long status() const { return status_; }              // HTTP status, 0 when none came
    const std::string& text() const { return body_; }
    const DecodedImage& image() const { return image_; }
    // Hands the picture over (the request keeps an empty one).
    DecodedImage takeImage() { return std::move(image_); }

    // A request that failed before it started (no client in this run, say).
    static std::shared_ptr<HttpRequest> failed(std::string url, std::string error) {
        auto r = std::make_shared<HttpRequest>();
        r->url_ = std::move(url);
        r->error_ = std::move(error);
        r->done_ = true;
        return r;
    }

private:
    friend class HttpClient;
    std::string url_;
    Kind kind_ = Kind::Text;
    bool done_ = false;
    std::string error_;
    std::string cause_;
    long status_ = 0;
    std::string body_;
    DecodedImage image_;
    std::function<void(HttpRequest&)> onDone_;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

class HttpClient : public EngineSystem {
public:
    explicit HttpClient(Engine& engine, HttpLimits limits = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient* of(Engine& e) { return e.system<HttpClient>(); }

    // Starts a GET. onDone runs on the main thread at the frame boundary
    // after the answer (or the failure) came in.
    HttpRequestPtr get(std::string url, HttpRequest::Kind kind = HttpRequest::Kind::Text,
                       std::function<void(HttpRequest&)> onDone = {});

    // Waits (bounded, real time) until nothing is in flight, handing the
    // answers over as they come. For tests and the driver's `net wait`.
    bool settle(int timeoutMs = 30000);

    // Requests not yet handed over.
    std::size_t inFlight() const;
    const HttpLimits& limits() const { return limits_; }

    struct Job;  // the worker's bookkeeping of one request
    struct Counts;

private:
    void run();
    void finish(Job& job, int curlCode, const char* curlError);
    void handBack(std::unique_ptr<Job> job);

    Engine& engine_;
    HttpLimits limits_;
    std::mutex mutex_;
    std::deque<std::unique_ptr<Job>> queued_;
    std::shared_ptr<Counts> counts_;  // shared with answers still in the queue
    bool stop_ = false;
    void* multi_ = nullptr;  // CURLM, kept out of this header
    std::thread worker_;
};

}  // namespace engine
