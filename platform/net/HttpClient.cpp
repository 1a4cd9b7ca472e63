/*
 * Each request travels in a Job: get() queues it, run() on the worker gives it to libcurl,
 * finish() turns the outcome into fields of the request, and handBack() posts a main-thread task
 * that sets done_ and calls onDone_. The mutex guards only the queue and the stop flag. Request
 * fields need no lock because the worker writes them before the post and the main thread reads
 * them after it. Two atomic counters follow each request to the handover, and settle() uses them
 * to tell waiting for the network from waiting for the main thread.
 */
#include "platform/net/HttpClient.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include <curl/curl.h>
#include <stb_image.h>


namespace engine {

// When both numbers are equal, the worker owes nothing more and only the handover on the main
// thread is left.
struct HttpClient::Counts {
    std::atomic<std::size_t> inFlight{0};  // started, not yet handed over
    std::atomic<std::size_t> answered{0};  // of those, finished on the worker
};

// libcurl keeps raw pointers to this object and to errorText while a transfer runs, so a Job stays
// at one heap address and only its unique_ptr moves between containers.
struct HttpClient::Job {
    HttpRequestPtr request;
    CURL* easy = nullptr;
    std::string body;
    // Set by writeBody, since the write error libcurl then reports does not say why the write was
    // refused.
    bool tooLarge = false;
    std::size_t maxBytes = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

std::once_flag curlInit;

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    const size_t n = size * count;
    // Tested before appending, so body never grows past the limit; exactly maxBytes is still
    // accepted. With 8388608 allowed and 8380000 held, a chunk of 16384 would make 8396384 and
    // ends the transfer.
    if (job->body.size() + n > job->maxBytes) {
        job->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    job->body.append(data, n);
    return n;
}

// Starting rfind at 0 lets it match only at the beginning, so the rest of the string is not
// searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Decoded on the worker so a big picture never costs the main thread.
DecodedImage decodeImage(const std::string& bytes, const HttpLimits& limits, std::string& error) {
    DecodedImage out;
    // stb_image takes the length as an int, and 0x7fffffff is the largest one, so the cast below
    // cannot overflow.
    if (bytes.empty() || bytes.size() > 0x7fffffff) {
        error = "not an image (" + std::to_string(bytes.size()) + " bytes)";
        return out;
    }
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        error = "not a readable image (" + std::to_string(bytes.size()) + " bytes: " + (why ? why : "?") + ")";
        return out;
    }
    // Only the picture's header has been read so far, so a small file that claims huge dimensions
    // costs no pixel memory. With the default limits 4096x1024 is exactly 4194304 pixels and
    // passes, while 4096x1025 is refused although both sides are short enough.
    if (w <= 0 || h <= 0 || w > limits.maxImageSide || h > limits.maxImageSide ||
        static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > limits.maxImagePixels) {
        error = "image too large (" + std::to_string(w) + "x" + std::to_string(h) + " pixels)";
        return out;
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count,
    // so the copy below must multiply by 4 and not by channels.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("image unreadable (") + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
        return out;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return out;
}

}  // namespace

// The global setup of libcurl runs once per process, however many clients are made. The thread
// starts last because run() uses multi_ at once.
HttpClient::HttpClient(Engine& engine, HttpLimits limits)
    : engine_(engine), limits_(limits), counts_(std::make_shared<Counts>()) {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        // The lock is released before join(), because the worker needs it to see stop_. The multi
        // handle is freed only after the join, when run() has detached its transfers.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestPtr HttpClient::get(std::string url, HttpRequest::Kind kind, std::function<void(HttpRequest&)> onDone) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = std::move(url);
    request->kind_ = kind;
    request->onDone_ = std::move(onDone);
    auto job = std::make_unique<Job>();
    job->request = request;
    job->maxBytes = limits_.maxBytes;
    // Counted before the scheme test, since a refused request also goes through handBack(), which
    // counts it as answered and later takes it off both counters.
    ++counts_->inFlight;
    if (!startsWith(request->url_, "http://") && !startsWith(request->url_, "https://")) {
        // Refused without touching the network; still handed over at the boundary.
        request->error_ = "only http and https locations are fetched";
        handBack(std::move(job));
        return request;
    }
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return request;
}

void HttpClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> active;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // Tested before the queue, so no waiting request is started once shutdown has begun.
            if (stop_) break;
            while (!queued_.empty()) {
                auto job = std::move(queued_.front());
                queued_.pop_front();
                CURL* easy = curl_easy_init();
                job->easy = easy;
                curl_easy_setopt(easy, CURLOPT_URL, job->request->url_.c_str());
                curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
                curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
                // This limit covers the whole transfer, connecting included: by default a connect
                // that takes 4000 ms leaves 16000 ms for the rest.
                curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
                // Lets libcurl refuse early when the server announces a length over the limit;
                // writeBody counts the bytes that really arrive.
                curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
                // Keeps libcurl from using signals for timeouts, which is unsuitable in a program
                // with several threads.
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
                curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorText);
                curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
                curl_multi_add_handle(multi, easy);
                active.push_back(std::move(job));
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // One perform call can complete several transfers, so messages are read until there are
        // none.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Job* done = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &done);
            // Copied now because the message is no longer valid once its handle is removed from
            // the multi handle.
            const int code = msg->data.result;
            // libcurl gives back a plain pointer; the search finds the unique_ptr that owns the
            // job so that ownership can move on to handBack().
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->get() != done) continue;
                auto job = std::move(*it);
                active.erase(it);
                // Must come before the cleanup, since finish() still asks the easy handle for the
                // HTTP status.
                finish(*job, code, job->errorText);
                curl_multi_remove_handle(multi, job->easy);
                curl_easy_cleanup(job->easy);
                job->easy = nullptr;
                handBack(std::move(job));
                break;
            }
        }
        // Sleeps until a socket is ready, a wakeup comes or a second has passed. The wakeups from
        // get() and the destructor make new work and shutdown take effect without that wait.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: what is still running is dropped.
    for (auto& job : active) {
        curl_multi_remove_handle(multi, job->easy);
        curl_easy_cleanup(job->easy);
    }
}

void HttpClient::finish(Job& job, int curlCode, const char* curlError) {
    HttpRequest& r = *job.request;
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status_ = status;
    // Comes before the general failure branch, which would otherwise report a body over the limit
    // as a mere write error.
    if (job.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        r.error_ = "answer larger than " + std::to_string(limits_.maxBytes) + " bytes";
    } else if (curlCode != CURLE_OK) {
        // The strerror text is the same for each failure with this code, while the error buffer
        // may carry details such as timings; cause() relies on that difference.
        r.cause_ = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        r.error_ = curlError && *curlError ? curlError : r.cause_;
    } else if (status >= 400) {
        r.error_ = "HTTP " + std::to_string(status);
    }
    if (!r.error_.empty()) return;
    // Decoding may itself fill error_, so a transfer that went well can still end as a failed
    // image request.
    if (r.kind_ == HttpRequest::Kind::Image) r.image_ = decodeImage(job.body, limits_, r.error_);
    else r.body_ = std::move(job.body);
}

void HttpClient::handBack(std::unique_ptr<Job> job) {
    ++counts_->answered;
    // The answer holds what it needs, not the client: it may run after the
    // client is gone.
    std::shared_ptr<Job> shared(std::move(job));
    engine_.mainThread().post([shared, counts = counts_] {
        HttpRequest& r = *shared->request;
        r.done_ = true;
        // Both counters drop before the callback runs, so a request started inside it is counted
        // afresh: with one in flight, inFlight goes 1, 0, 1.
        --counts->answered;
        --counts->inFlight;
        if (r.onDone_) {
            // Moving the callback out releases what it captured once it has run, even if the
            // caller keeps the request or the callback captured the request itself.
            auto fn = std::move(r.onDone_);
            fn(r);
        }
    });
}

std::size_t HttpClient::inFlight() const { return counts_->inFlight.load(); }

// The deadline is shared by all rounds, so requests started by callbacks get no extra time. It is
// tested only while some request is unanswered: with three in flight and two answered, the loop
// sleeps and hands nothing over until the third arrives or time runs out.
bool HttpClient::settle(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // An answer's callback may start the next request, so go round until
    // nothing is left.
    while (counts_->inFlight.load() > 0) {
        if (counts_->answered.load() == counts_->inFlight.load())
            engine_.mainThread().drain(engine_.time().unscaledTime());
        else if (std::chrono::steady_clock::now() >= until) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace engine
