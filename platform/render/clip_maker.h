#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class AudioClip;

// Makes the samples of clips made on first use on a worker thread, in the order
// asked, so a sound's first play never holds a frame up: the mixer starts the
// voice once its clip is ready, at the position the engine has reached by then.
class ClipMaker {
 public:
  ClipMaker();
  ClipMaker(const ClipMaker&) = delete;
  ClipMaker& operator=(const ClipMaker&) = delete;
  // Finishes the clip in hand and drops the rest.
  ~ClipMaker();

  // Nothing for a clip that is ready or already asked for.
  void request(const std::shared_ptr<const AudioClip>& clip);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<const AudioClip>> queue_;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace engine
