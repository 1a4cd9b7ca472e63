/*
 * Sends each line two ways: to standard output through spdlog, subject to the console switches,
 * and to every live Capture, whatever the switches say. The public functions all go through emit,
 * which picks the tag and the logger. Captures register themselves in g_captures for as long as
 * they live.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine::log {
namespace {

std::mutex g_captureMutex;
std::vector<Capture*> g_captures;
std::atomic<bool> g_console{true};
std::atomic<bool> g_diagnostics{true};

// Built on first use, so logging works even from another file's static initialisation.
spdlog::logger& logger() {
    static std::shared_ptr<spdlog::logger> instance = [] {
        auto sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("apextide", sink);
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::info);
        l->flush_on(spdlog::level::info);
        return l;
    }();
    return *instance;
}

spdlog::logger& noticeLogger() {
    static std::shared_ptr<spdlog::logger> instance = [] {
        // Needs its own sink: set_pattern changes the formatter of the logger's sinks, so a shared
        // one would lose the "[%l]" pattern.
        auto l = std::make_shared<spdlog::logger>("apextide-notice", std::make_shared<spdlog::sinks::stdout_sink_mt>());
        l->set_pattern("[notice] %v");
        l->flush_on(spdlog::level::info);
        return l;
    }();
    return *instance;
}

// Notices go out at spdlog's info level under their own name.
void emit(spdlog::level::level_enum level, std::string_view text, bool notice = false) {
    // Captures bypass spdlog's patterns, so the tag is added by hand. notice is tested first
    // because notices also carry the info level.
    const char* tag = notice ? "[notice] " : level == spdlog::level::err ? "[error] " : level == spdlog::level::warn ? "[warning] " : "[info] ";
    if (g_console && (notice || level != spdlog::level::info || g_diagnostics)) {
        // The text goes in as an argument, so braces in it are not read as format fields.
        if (notice) noticeLogger().info("{}", text);
        else logger().log(level, "{}", text);
    }
    // Held across the pushes, so a Capture on another thread cannot finish its destructor while a
    // line is being added to it.
    std::lock_guard lock(g_captureMutex);
    if (g_captures.empty()) return;
    std::string line = tag + std::string(text);
    for (Capture* c : g_captures) c->push(line);
}

}  // namespace

void info(std::string_view text) { emit(spdlog::level::info, text); }
void warn(std::string_view text) { emit(spdlog::level::warn, text); }
void error(std::string_view text) { emit(spdlog::level::err, text); }
void notice(std::string_view text) { emit(spdlog::level::info, text, true); }
void setConsoleEnabled(bool on) { g_console = on; }
void setConsoleVerbosity(Verbosity v) { g_diagnostics = v == Verbosity::All; }

Capture::Capture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.push_back(this);
}

Capture::~Capture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

void Capture::push(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::vector<std::string> Capture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Takes no lock itself: count locks mutex_, which is not recursive.
bool Capture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences, and the tag is searched too. An empty fragment matches every
// line.
int Capture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

void Capture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine::log
