/*
 * Runs a watcher thread beside the test that sleeps until waited() marks an action as running.
 * Once the grace time passes without the action ending, the thread tries every 20 ms to open the
 * FIFO for writing without blocking, and records a wait whenever that succeeds. The flags are
 * shared under mutex_, and the destructor stops and joins the thread.
 */
#include "fifo_watch.h"

#include <fcntl.h>
#include <unistd.h>

// thread_ is declared last, so every field watch() reads is set before the thread starts.
FifoWatch::FifoWatch(std::string fifo, std::chrono::milliseconds grace)
    : path_(std::move(fifo))
    , grace_(grace)
    , thread_([this] { watch(); })
{
}

FifoWatch::~FifoWatch()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool FifoWatch::waited(const std::function<void()>& action)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
        started_ = std::chrono::steady_clock::now();
        waited_ = false;
    }
    wake_.notify_all();
    action();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Once running_ is false under the lock, the watcher cannot set waited_ again for this
        // action, so the value returned is final.
        running_ = false;
    }
    wake_.notify_all();
    return waited_;
}

void FifoWatch::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopped_) {
        if (!running_) {
            wake_.wait(lock, [this] { return stopped_ || running_; });
            continue;
        }
        // With the default grace, an action started at time t is left alone until t + 3 s, unless
        // it ends first.
        const auto due = started_ + grace_;
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due, [this] { return stopped_ || !running_; });
            continue;
        }
        // Opening for writing without waiting succeeds only while a reader
        // has the FIFO open, as one that is stuck in open() or read() has.
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            waited_ = true;
        }
        wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopped_ || !running_; });
    }
}
