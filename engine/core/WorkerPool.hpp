#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

/// A fixed set of worker threads for splitting one frame's work (bands of a composite, pieces to
/// scale) into jobs. The calling thread takes jobs too and `Run` returns when all are done, so a
/// pool of no workers (a browser build, or one core) runs the same jobs on the calling thread.
/// `Stop` joins the workers; it runs at the latest in the destructor, and the app calls it before
/// it shuts SDL down so no thread of ours is alive at exit.
class WorkerPool final {
public:
    /// `workers` threads besides the caller; 0 runs everything on the caller.
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// A worker count for this machine: one fewer than its cores (the caller is the last).
    static int DefaultWorkers();

    /// The pool of the running app, or null; `Run` on a null pool is not needed: use `RunOn`.
    static WorkerPool* Current() { return current_; }
    static void SetCurrent(WorkerPool* pool) { current_ = pool; }
    /// Runs `count` jobs on `pool`, or on the calling thread when it is null.
    static void RunOn(WorkerPool* pool, size_t count, const std::function<void(size_t)>& job);

    /// Runs job(0) .. job(count - 1), each once, spread over the workers and the calling thread;
    /// returns when every job has finished. Not reentrant: a job must not call Run.
    void Run(size_t count, const std::function<void(size_t)>& job);
    /// Joins the workers; later `Run` calls run on the calling thread.
    void Stop();

    /// Threads besides the caller (started on the first `Run` that can use them); 0 once stopped.
    int workers() const { return wanted_; }

private:
    void WorkerLoop(unsigned seen);
    bool TakeAndRun(std::unique_lock<std::mutex>& lock);

    static inline WorkerPool* current_ = nullptr;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(size_t)>* job_ = nullptr;
    size_t next_ = 0, count_ = 0, finished_ = 0;
    unsigned generation_ = 0;
    bool stopping_ = false;
    int wanted_ = 0;
};

}  // namespace eng
