/*
 * One worker thread takes clips from a shared queue and has each make its samples. The queue and
 * the stop flag are touched only under the mutex.
 */
#include "platform/render/clip_maker.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace engine {

// Starting the thread here relies on worker_ being declared last, so everything run() reads
// already exists.
ClipMaker::ClipMaker() : worker_([this] { run(); }) {}

ClipMaker::~ClipMaker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_one();
  worker_.join();
}

void ClipMaker::request(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip || clip->ready()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(queue_.begin(), queue_.end(), clip) != queue_.end()) return;
    queue_.push_back(clip);
  }
  wake_.notify_one();
}

void ClipMaker::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    std::shared_ptr<const AudioClip> clip = queue_.front();
    // Samples are made unlocked, so request() does not wait for them.
    lock.unlock();
    clip->samples();
    lock.lock();
    // Dropped only now, so a request while it was being made does not queue it again.
    if (!queue_.empty() && queue_.front() == clip) queue_.pop_front();
  }
}

}  // namespace engine
