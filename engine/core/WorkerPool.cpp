#include "engine/core/WorkerPool.hpp"
#include "engine/core/ThreadStart.hpp"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace eng {

WorkerPool::WorkerPool(int workers) : wanted_(std::max(0, workers)) {
#ifdef __EMSCRIPTEN__
    wanted_ = 0;  // no threads in the browser build: the jobs run on the main thread
#endif
}

WorkerPool::~WorkerPool() {
    Stop();
    if (current_ == this) current_ = nullptr;
}

int WorkerPool::DefaultWorkers() {
    unsigned cores = std::thread::hardware_concurrency();
#ifdef __linux__
    // The cores this process may run on (taskset, containers), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = unsigned(CPU_COUNT(&set));
#endif
    return cores > 1 ? int(std::min(cores, 64u)) - 1 : 0;
}

void WorkerPool::RunOn(WorkerPool* pool, size_t count, const std::function<void(size_t)>& job) {
    if (pool) {
        pool->Run(count, job);
        return;
    }
    for (size_t i = 0; i < count; ++i) job(i);
}

bool WorkerPool::TakeAndRun(std::unique_lock<std::mutex>& lock) {
    if (!job_ || next_ >= count_) return false;
    size_t index = next_++;
    const auto* job = job_;
    lock.unlock();
    (*job)(index);
    lock.lock();
    if (++finished_ == count_) done_.notify_all();
    return true;
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& job) {
    if (count == 0) return;
    // The threads start with the first work that needs them, not with the app: start-up does
    // not pay for them, and a run that never composites never has them.
    if (threads_.empty() && wanted_ > 0 && count > 1 && !stopping_) {
        PrimeSdlBeforeThreads();
        for (int i = 0; i < wanted_; ++i) threads_.emplace_back([this, seen = generation_] { WorkerLoop(seen); });
    }
    if (threads_.empty() || count == 1) {
        for (size_t i = 0; i < count; ++i) job(i);
        return;
    }
    std::unique_lock lock(mutex_);
    job_ = &job;
    next_ = 0;
    count_ = count;
    finished_ = 0;
    ++generation_;
    wake_.notify_all();
    while (TakeAndRun(lock)) {
    }
    done_.wait(lock, [this] { return finished_ == count_; });
    job_ = nullptr;
    count_ = next_ = finished_ = 0;
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wanted_ = 0;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void WorkerPool::WorkerLoop(unsigned seen) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_ && next_ < count_); });
        if (stopping_) return;
        seen = generation_;
        while (TakeAndRun(lock)) {
        }
    }
}

}  // namespace eng
