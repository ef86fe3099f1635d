#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <deque>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace engine {

class Component;
struct Time;

// Runs timed sequences and scheduled calls for their owning components.
class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void start(Component& owner, Sequence seq);
  void invoke(Component& owner, const std::string& name, double delay, double rate, std::function<void()> fn);
  void stopSequences(const Component& owner);
  void cancelInvokes(const Component& owner, const std::string* name = nullptr);
  bool isInvoking(const Component& owner, const std::string& name) const;
  // Ends everything the component owns (deactivated or destroyed).
  void endAllOf(const Component& owner) {
    stopSequences(owner);
    cancelInvokes(owner);
  }
  // Resumes what is due; entries added meanwhile wait for the next frame.
  void run();
  void clear();
  size_t sequenceCount() const;
  size_t invokeCount() const;

 private:
  struct SeqEntry {
    Sequence::Handle h;
    const Component* owner;
    Handle<Component> ownerHandle;
    uint64_t id;
    int64_t armedFrame = 0;
    bool cancelled = false;
    bool finished = false;
  };
  struct InvokeEntry {
    const Component* owner;
    Handle<Component> ownerHandle;
    std::string name;
    double due;
    double rate;  // < 0: once
    std::function<void()> fn;
    int64_t armedFrame = 0;
    bool cancelled = false;
  };
  void resume(size_t index);
  bool due(const SeqEntry& e) const;
  void compact();

  const Time& time_;
  // Deques: entries started from inside a resume must not move the running one.
  std::deque<SeqEntry> seqs_;
  std::deque<InvokeEntry> invokes_;
  uint64_t nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
