#pragma once
// An HTTP server on a free loopback port for tests of web requests and the
// remote configuration: serves content/remote/ (or any folder), plus routes a
// test adds, and counts the requests per path.
#include <functional>
#include <memory>
#include <string>

namespace testing_support {

struct WebReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::string location;    // a redirect's target
    int delayMs = 0;         // wait this long before answering
    bool truncate = false;   // promise the whole body, send half, hang up
    bool chunked = false;    // no length up front

    static WebReply with(int status, std::string body, std::string type = "text/plain") {
        WebReply r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = std::move(type);
        return r;
    }
    static WebReply redirect(std::string to) {
        WebReply r = with(302, "");
        r.location = std::move(to);
        return r;
    }
};

class LocalWebHost {
public:
    // folder: served at "/"; empty serves nothing but the routes.
    explicit LocalWebHost(const std::string& folder = "");
    ~LocalWebHost();
    LocalWebHost(const LocalWebHost&) = delete;
    LocalWebHost& operator=(const LocalWebHost&) = delete;

    // "http://127.0.0.1:PORT"
    std::string url() const;
    int port() const;
    // A fixed answer for a path (takes precedence over the folder).
    void route(const std::string& path, WebReply reply);
    // Requests seen for a path so far.
    int hits(const std::string& path) const;
    int totalHits() const;

    // The project's sample configuration documents and pictures.
    static std::string sampleFolder();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A loopback location where nothing listens: refused at once.
inline const char* kDeadHost = "http://127.0.0.1:9";

}  // namespace testing_support
