// A thread that ends the test binary when a call has not returned in time: a hang
// becomes a failure that names the call instead of a test that never ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace tovtest {

// Call is whatever names the call being made; describe turns it into text, only
// should the call hang.
template <class Call>
class Watchdog {
public:
    Watchdog(const char* who, std::chrono::seconds limit, std::string (*describe)(const Call&))
        : who_(who), limit_(limit), describe_(describe), thread_([this] { watch(); }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }
    void start(Call call) {
        std::lock_guard<std::mutex> lock(mutex_);
        call_ = std::move(call);
        since_ = std::chrono::steady_clock::now();
        busy_ = true;
    }
    void done() {
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = false;
    }

private:
    void watch() {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard<std::mutex> lock(mutex_);
            if (busy_ && std::chrono::steady_clock::now() - since_ > limit_) {
                std::fprintf(stderr, "%s: %s has not returned after %lld s\n", who_, describe_(call_).c_str(),
                             static_cast<long long>(limit_.count()));
                std::abort();
            }
        }
    }
    const char* who_;
    std::chrono::seconds limit_;
    std::string (*describe_)(const Call&);
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    Call call_{};
    std::chrono::steady_clock::time_point since_;
    bool busy_ = false;
    std::thread thread_;  // last: starts once every other member is ready
};

}  // namespace tovtest
