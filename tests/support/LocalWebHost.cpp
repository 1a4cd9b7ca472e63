/*
 * Answers HTTP requests on a background thread, first from a table of canned replies and then from
 * a mounted folder. The request handler and the test's own calls share that table and the
 * counters, under one mutex. The constructor returns only once the server runs, so a test can send
 * requests at once; the destructor stops the server before joining its thread.
 */
#include "tests/support/LocalWebHost.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <httplib.h>

namespace testing_support {

// `mutex` guards `routes`, `hits` and `total`; `port` is set before the thread starts and needs no
// lock.
struct LocalWebHost::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, WebReply> routes;
    std::map<std::string, int> hits;
    int total = 0;
};

LocalWebHost::LocalWebHost(const std::string& folder) : impl_(std::make_unique<Impl>()) {
    Impl& I = *impl_;
    // Runs before the folder lookup, so a route wins over a file, and a path without a route is
    // still counted.
    I.server.set_pre_routing_handler([&I](const httplib::Request& req, httplib::Response& res) {
        WebReply reply;
        {
            std::lock_guard lock(I.mutex);
            ++I.hits[req.path];
            ++I.total;
            auto it = I.routes.find(req.path);
            if (it == I.routes.end()) return httplib::Server::HandlerResponse::Unhandled;
            // Copied so that the lock is released before the delay: a slow reply holds up neither
            // other requests nor the test.
            reply = it->second;
        }
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        if (reply.truncate) {
            // The provider runs after this handler has returned, so it shares ownership of the
            // body.
            auto body = std::make_shared<std::string>(reply.body);
            // The full length is announced, but a 10-byte body gets 5 bytes at offset 0, and the
            // call at offset 5 returns false.
            res.set_content_provider(body->size(), reply.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;  // hang up half way
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
        } else if (reply.chunked) {
            auto body = std::make_shared<std::string>(reply.body);
            res.set_chunked_content_provider(reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                // A body of 150000 bytes goes out as 65536, 65536 and 18928.
                const size_t n = std::min<size_t>(64 * 1024, body->size() - offset);
                sink.write(body->data() + offset, n);
                return true;
            });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    I.server.set_keep_alive_max_count(1);  // no idle connection holds up the shutdown
    if (!folder.empty()) I.server.set_mount_point("/", folder);
    I.port = I.server.bind_to_any_port("127.0.0.1");
    I.thread = std::thread([&I] { I.server.listen_after_bind(); });
    while (!I.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalWebHost::~LocalWebHost() {
    // Ends the listen call, without which the join would wait forever.
    impl_->server.stop();
    impl_->thread.join();
}

std::string LocalWebHost::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }
int LocalWebHost::port() const { return impl_->port; }

void LocalWebHost::route(const std::string& path, WebReply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes[path] = std::move(reply);
}

int LocalWebHost::hits(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hits.find(path);
    return it == impl_->hits.end() ? 0 : it->second;
}

int LocalWebHost::totalHits() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->total;
}

std::string LocalWebHost::sampleFolder() { return std::string(APEX_SOURCE_DIR) + "/content/remote"; }

}  // namespace testing_support
