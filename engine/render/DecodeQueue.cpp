/*
 * Jobs enter through the static DecodeQueue calls, which forward to one process-wide pool. A job
 * is a pair of callbacks: the work runs on a worker thread, or inside Deliver when there are no
 * workers, and the completion waits in a finished list until Deliver runs it on the main loop. The
 * decode calls wrap this pair around a shared result that the work fills and the completion hands
 * over. A generation number ties each job to the queue state it was submitted under, so Reset can
 * disown jobs already running. SpriteFromDecoded then turns a delivered picture into a sprite with
 * its texture, on the main loop.
 */
#include "engine/render/DecodeQueue.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/ThreadStart.hpp"
#include "engine/core/WorkerPool.hpp"
#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {
namespace {

// The clamp gives two workers even on a small machine and caps a large one: a pool default of 1
// becomes 2, 5 stays 5, and 15 becomes 8.
int DefaultWorkers() {
#ifdef __EMSCRIPTEN__
    return 0;  // no threads in the browser build: queued pictures are decoded at the next frame
#else
    // The cores this process may run on, less one (what the compositing pool takes too).
    return std::clamp(WorkerPool::DefaultWorkers(), 2, 8);
#endif
}

// `generation` is stamped at submission and compared when the work ends and again at delivery.
// `toEnd` matters just to Reset, which still runs such work if it finds it queued.
struct Job {
    std::function<void()> work;
    std::function<void()> done;
    std::uint64_t generation = 0;
    bool toEnd = false;
};

class Pool final {
public:
    ~Pool() { StopThreads(); }

    // Call on the main loop, since `pending_` and `prepared_` have no lock. With zero workers the
    // job just waits in the queue for the next Deliver.
    void Submit(std::function<void()> work, std::function<void()> done, bool toEnd) {
        Prepare();
        ++pending_;
        std::lock_guard lock(m_);
        queue_.push_back({std::move(work), std::move(done), generation_, toEnd});
        if (wanted_ > 0) {
            StartThreadsLocked();
            workAvailable_.notify_one();
        }
    }

    // Finished jobs are swapped out under the lock and their completions run without it, because a
    // completion may call Submit or Reset, which take the same non-recursive mutex. Jobs that
    // finish meanwhile wait for the next call.
    int Deliver() {
        if (wanted_ == 0) RunQueuedHere();
        std::vector<Job> finished;
        {
            std::lock_guard lock(m_);
            finished.swap(finished_);
        }
        int ran = 0;
        for (auto& job : finished) {
            // A completion may submit more work or even reset the queue; it is counted out first.
            // After a reset the rest of this batch belongs to the old generation: dropped, as the
            // reset promised, and not counted out of the new one.
            if (job.generation != generation_) continue;
            --pending_;
            ++ran;
            if (job.done) job.done();
        }
        return ran;
    }

    // Alternates between delivering completions and running queued jobs on this thread, until
    // nothing is pending. Completions can submit more jobs, so the count is checked anew after
    // each delivery.
    void Finish() {
        while (true) {
            Deliver();
            if (pending_ <= 0) return;
            std::unique_lock lock(m_);
            if (!queue_.empty()) {
                // Nothing else to do on this thread until the work is done: help with it.
                Job job = std::move(queue_.front());
                queue_.pop_front();
                ++running_;
                lock.unlock();
                if (job.work) job.work();
                lock.lock();
                --running_;
                if (job.generation == generation_) finished_.push_back(std::move(job));
                continue;
            }
            // The queue is empty here but jobs are still out on workers. The predicate is tested
            // under the lock, so a job that finished between Deliver and this point is seen and
            // not slept through.
            jobFinished_.wait(lock, [this] { return !finished_.empty() || !queue_.empty(); });
        }
    }

    int Pending() const { return pending_; }

    // Existing threads are joined first because StartThreadsLocked can add threads but not remove
    // them. Jobs still queued survive the change; if there are none, the next Submit starts the
    // threads.
    void SetWorkers(int count) {
        StopThreads();
        std::lock_guard lock(m_);
        wanted_ = std::max(0, count);
        if (wanted_ > 0 && !queue_.empty()) StartThreadsLocked();
    }
    int Workers() const { return wanted_; }

    void Shutdown() {
        Reset();
        StopThreads();
    }

    // Must not be called from inside a job's work on a worker: it waits for `running_` to reach
    // zero, which would include that very job.
    void Reset() {
        std::vector<std::function<void()>> toEnd;
        {
            std::unique_lock lock(m_);
            // Raised before the wait, so a job finishing during it no longer matches. For example,
            // a job stamped 3 that ends once the counter is 4 is not added to `finished_`.
            ++generation_;
            for (auto& job : queue_)
                if (job.toEnd && job.work) toEnd.push_back(std::move(job.work));
            queue_.clear();
            // Jobs already running finish; their completions belong to the old generation and are dropped.
            idle_.wait(lock, [this] { return running_ == 0; });
            // Cleared after the wait, dropping completions that had finished but were not yet
            // delivered. `pending_` can then go straight to zero, as no job of the old generation
            // will be counted out later.
            finished_.clear();
            pending_ = 0;
        }
        // A file being written is the player's: it lands even though nobody hears of it.
        for (auto& work : toEnd) work();
    }

private:
    // Registers the frame hook once, at the first submission. `prepared_` stays set through Reset
    // and Shutdown, so restarting the workers does not add a second hook that would deliver twice
    // a frame.
    void Prepare() {
        if (prepared_) return;
        prepared_ = true;
        Scene::AddGlobalFrameHook(FramePhase::BeforeUpdate, [] { DecodeQueue::Deliver(); });
    }

    // The caller holds `m_`, so new workers block until it is released. Only the shortfall is
    // created: with 4 wanted and 4 present, nothing happens.
    void StartThreadsLocked() {
        PrimeSdlBeforeThreads();
        while (int(threads_.size()) < wanted_) threads_.emplace_back([this] { WorkerLoop(); });
    }

    // Workers finish the job in hand and leave the rest queued. The lock is released before
    // joining, since a worker needs it to record its job and to see `stop_`.
    void StopThreads() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        workAvailable_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
        std::lock_guard lock(m_);
        // Lowered again once all threads are gone; otherwise workers started later would exit at
        // once.
        stop_ = false;
    }

    // The lock is held except while `work` runs, so jobs run in parallel while the queue and
    // counters change one thread at a time.
    void WorkerLoop() {
        std::unique_lock lock(m_);
        while (true) {
            workAvailable_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Tested before the queue is touched, so stopping does not drain it.
            if (stop_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            lock.unlock();
            if (job.work) job.work();
            lock.lock();
            --running_;
            // Pushed before the notifications below and under the same lock, so whoever wakes in
            // Finish or Reset sees the updated list and count.
            if (job.generation == generation_) finished_.push_back(std::move(job));
            jobFinished_.notify_all();
            if (running_ == 0) idle_.notify_all();
        }
    }

    // Stands in for the workers when there are none. Jobs are taken one at a time with the lock
    // released during the work, so work that submits another job does not deadlock and the new job
    // runs in this same loop.
    void RunQueuedHere() {
        while (true) {
            Job job;
            {
                std::lock_guard lock(m_);
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            if (job.work) job.work();
            std::lock_guard lock(m_);
            if (job.generation == generation_) finished_.push_back(std::move(job));
        }
    }

    // Guards `queue_`, `finished_`, `running_`, `stop_` and changes to `generation_`.
    std::mutex m_;
    // In order, these wake workers for a new job or a stop, Finish when a worker completes a job,
    // and Reset when no worker is running one.
    std::condition_variable workAvailable_, jobFinished_, idle_;
    std::deque<Job> queue_;
    std::vector<Job> finished_;
    std::vector<std::thread> threads_;
    int wanted_ = DefaultWorkers();
    int running_ = 0;
    bool stop_ = false;
    std::uint64_t generation_ = 0;
    // Main loop only.
    int pending_ = 0;
    bool prepared_ = false;
};

/// Most PNGs decode straight into RGBA32: premultiply those in place instead of copying them.
Surface ToPremultiplied(Surface decoded) {
    if (decoded.get()->format->format == SDL_PIXELFORMAT_RGBA32) {
        Premultiply(decoded.get());
        return decoded;
    }
    return PremultipliedCopy(decoded.get());
}

/// Packs the pixels for a texture that keeps them on the CPU, on the worker that decoded them.
void Pack(DecodedPicture& d) {
    // A failed decode has no surface; it passes through with its error text intact.
    if (!d.pixels) return;
    d.packed = PixelBufferFromSurface(d.pixels.get());
    d.pixels.Reset();
}

// Built on first use. Its destructor joins any threads still alive at exit.
Pool& P() {
    static Pool pool;
    return pool;
}

}  // namespace

void DecodeQueue::Run(std::function<void()> work, std::function<void()> done) {
    P().Submit(std::move(work), std::move(done), false);
}

void DecodeQueue::RunToEnd(std::function<void()> work, std::function<void()> done) {
    P().Submit(std::move(work), std::move(done), true);
}

void DecodeQueue::DecodeFile(std::string path, DecodeDone done, PictureLimits limits) {
    // Written by the work and read by the completion. The job passes through the pool's mutex in
    // between, so the result needs no lock of its own.
    auto result = std::make_shared<DecodedPicture>();
    const bool pack = Texture::deferUploads;  // read here: the main loop sets it
    Run(
        [result, limits, pack, path = std::move(path)] {
            *result = pack ? DecodeFilePackedNow(path, limits) : DecodeFileNow(path, limits);
        },
        [result, done = std::move(done)] {
            if (done) done(std::move(*result));
        });
}

namespace {
/// A picture whose header was read and checked, its pixels left for their first user.
DecodedPicture HeaderOnly(const std::string& path, const PictureLimits& limits) {
    DecodedPicture out;
    out.path = path;
    out.limits = limits;
    PictureHeader header;
    if (!ReadPictureFileHeader(path, limits, header, out.error)) return out;
    // Set once the header has been accepted, so a refused or unreadable file leaves `ok()` false
    // and keeps its error.
    out.deferred = true;
    out.width = header.width;
    out.height = header.height;
    return out;
}
}  // namespace

void DecodeQueue::PrepareFile(std::string path, DecodeDone done, PictureLimits limits) {
    if (!Texture::deferUploads) {
        DecodeFile(std::move(path), std::move(done), limits);
        return;
    }
    auto result = std::make_shared<DecodedPicture>();
    Run([result, limits, path = std::move(path)] { *result = HeaderOnly(path, limits); },
        [result, done = std::move(done)] {
            if (done) done(std::move(*result));
        });
}

void DecodeQueue::DecodeBytes(std::shared_ptr<const Bytes> bytes, DecodeDone done, PictureLimits limits) {
    auto result = std::make_shared<DecodedPicture>();
    const bool pack = Texture::deferUploads;
    Run(
        [result, bytes, limits, pack] {
            // A null pointer still goes through the queue, so the caller hears of it through
            // `done` like any other failure.
            if (bytes)
                *result = DecodeNow(bytes->data(), bytes->size(), limits);
            else
                result->error = "no bytes";
            if (pack) Pack(*result);
        },
        [result, done = std::move(done)] {
            if (done) done(std::move(*result));
        });
}

int DecodeQueue::Deliver() { return P().Deliver(); }
void DecodeQueue::Finish() { P().Finish(); }
int DecodeQueue::Pending() { return P().Pending(); }
void DecodeQueue::SetWorkerCount(int count) { P().SetWorkers(count); }
int DecodeQueue::WorkerCount() { return P().Workers(); }
void DecodeQueue::Reset() { P().Reset(); }
void DecodeQueue::Shutdown() { P().Shutdown(); }

DecodedPicture DecodeQueue::DecodeNow(const void* data, size_t size, const PictureLimits& limits) {
    DecodedPicture out;
    Surface decoded = DecodePicture(data, size, limits, out.error);
    if (!decoded) return out;
    out.pixels = ToPremultiplied(std::move(decoded));
    // SDL keeps its error text per thread, so it is read here, on the thread where the conversion
    // failed.
    if (!out.pixels) out.error = fmt::format("cannot convert pixels ({})", SDL_GetError());
    return out;
}

DecodedPicture DecodeQueue::DecodeFileNow(const std::string& path, const PictureLimits& limits) {
    DecodedPicture out;
    out.path = path;
    out.limits = limits;
    Surface decoded = DecodePictureFile(path, limits, out.error);
    if (!decoded) return out;
    out.pixels = ToPremultiplied(std::move(decoded));
    if (!out.pixels) out.error = fmt::format("cannot convert pixels of {} ({})", path, SDL_GetError());
    return out;
}

DecodedPicture DecodeQueue::DecodeFilePackedNow(const std::string& path, const PictureLimits& limits) {
    DecodedPicture out;
    out.path = path;
    out.limits = limits;
    // The surface below writes into this buffer, and the inner scope destroys it before the buffer
    // is handed out. Moving the shared pointer afterwards leaves the pixels where they are.
    auto px = std::make_shared<PixelBuffer>();
    {
        Surface decoded = DecodePictureFile(path, limits, out.error, &px->rgba);  // borrows px->rgba
        if (!decoded) return out;
        Premultiply(decoded.get());
        px->width = decoded.get()->w;
        px->height = decoded.get()->h;
    }
    out.packed = std::move(px);
    return out;
}

DecodedPicture DecodeQueue::PrepareFileNow(const std::string& path, const PictureLimits& limits) { return HeaderOnly(path, limits); }

// The error text is dropped here; failure shows as a null pointer.
std::shared_ptr<const PixelBuffer> DecodePixelsFile(const std::string& path, const PictureLimits& limits) {
    return DecodeQueue::DecodeFilePackedNow(path, limits).packed;
}

namespace {
/// A sprite of a pw x ph picture with the geometry `info` gives (whole-texture geometry without it).
std::shared_ptr<Sprite> SpriteOfSize(std::string name, int pw, int ph, const SpriteInfo* info) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->region = {0, 0, pw, ph};
    float density = info && info->density > 0 ? info->density : 1.f;
    sprite->density = density;
    if (info && info->w > 0 && info->h > 0) {
        sprite->offset = {info->x, info->y};
        sprite->size = {info->w, info->h};
        sprite->canvas = {info->cw > 0 ? info->cw : info->w, info->ch > 0 ? info->ch : info->h};
    } else {
        sprite->size = sprite->canvas = {pw / density, ph / density};
    }
    if (info)
        for (int i = 0; i < 4; ++i) sprite->border[i] = info->border[i];
    return sprite;
}
}  // namespace

std::shared_ptr<Sprite> SpriteFromDecoded(DecodedPicture& decoded, std::string name, const SpriteInfo* info) {
    SDL_Surface* px = decoded.pixels.get();
    ENG_FAIL_IF(!decoded.ok(), nullptr, "DecodeQueue", "no pixels for {}: {}", name, decoded.error);
    // The size comes from whichever form the picture has: surface, packed buffer, or the header of
    // a deferred one.
    const int pw = px ? px->w : decoded.packed ? decoded.packed->width : decoded.width;
    const int ph = px ? px->h : decoded.packed ? decoded.packed->height : decoded.height;
    auto sprite = SpriteOfSize(name, pw, ph, info);
    if (Renderer* r = Renderer::Current()) {
        auto reload = [path = decoded.path, limits = decoded.limits] { return DecodePixelsFile(path, limits); };
        // A sprite without its texture would draw nothing and be kept as if it had loaded.
        if (decoded.deferred)
            sprite->texture = Texture::DecodedOnFirstUse(r->sdl(), pw, ph, name, reload);
        else if (!px)
            sprite->texture = Texture::FromPixels(r->sdl(), decoded.packed, name);  // uploaded on first draw
        else
            sprite->texture = Texture::deferUploads ? Texture::FromPremultipliedSurfaceDeferred(r->sdl(), px, name)
                                                    : Texture::FromPremultipliedSurface(r->sdl(), px, name);
        ENG_FAIL_IF(!sprite->texture, nullptr, "DecodeQueue", "no texture for {} ({} x {})", name, pw, ph);
        // Pictures decoded from bytes have no path to read again, so they get no reload.
        if (Texture::deferUploads && !decoded.path.empty()) sprite->texture->SetReload(reload);
        // Measuring reads four bytes per pixel, hence the format check, and SDL requires some
        // surfaces to be locked before their pixels are read. A deferred picture matches neither
        // branch, having no pixels yet.
        if (px && px->format->format == SDL_PIXELFORMAT_RGBA32 && SDL_LockSurface(px) == 0) {
            sprite->MeasureCentre(static_cast<const uint8_t*>(px->pixels), px->w, px->h, size_t(px->pitch));
            SDL_UnlockSurface(px);
        } else if (!px && decoded.packed) {
            const PixelBuffer& b = *decoded.packed;
            // Packed rows have no padding, so the pitch is the width times four: 400 bytes for a
            // width of 100.
            sprite->MeasureCentre(b.rgba.data(), b.width, b.height, size_t(b.width) * 4);
        }
    }
    return sprite;
}


}  // namespace eng
