#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Runs actions that must never wait on a FIFO. An action still running
// after the grace time is taken to wait in opening or reading the FIFO: a
// writer then opens it, which lets the waiting reader go on (to an empty
// file), and the wait is recorded. A test that would block for ever fails
// instead.
class FifoWatch {
public:
    explicit FifoWatch(std::string fifo, std::chrono::milliseconds grace = std::chrono::seconds(3));
    ~FifoWatch();
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // Runs action; whether it waited on the FIFO.
    bool waited(const std::function<void()>& action);

private:
    void watch();

    const std::string path_;
    const std::chrono::milliseconds grace_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool stopped_ = false;
    std::chrono::steady_clock::time_point started_;
    std::atomic<bool> waited_ {false};
    std::thread thread_;
};
