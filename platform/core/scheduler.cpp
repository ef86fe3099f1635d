/*
 * Advances coroutine sequences and delayed or repeating calls against the shared clock. Both start
 * and invoke append entries, run walks the two lists with sequences first, and compact erases what
 * has finished or been cancelled. Cancelling marks an entry rather than erasing it on the spot,
 * because depth_ may show that a resume or a walk is still using the lists. Entries keep the
 * owner's address for matching and a handle that tells when the owner is gone.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/time.h"

namespace engine {
namespace {
// Clocks are sums of frame times; half a microsecond absorbs their rounding so a
// 0.5 s wait at 60 fps ends on frame 30, not 31.
constexpr double kSlack = 5e-7;
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  for (auto& e : seqs_)
    if (e.h) e.h.destroy();
  seqs_.clear();
  invokes_.clear();
}

// Takes over the coroutine frame and runs it at once up to its first co_await or its end. An empty
// sequence is ignored.
void Scheduler::start(Component& owner, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return;
  seqs_.push_back(SeqEntry{h, &owner, Handle<Component>(&owner), nextId_++});
  resume(seqs_.size() - 1);
}

void Scheduler::resume(size_t index) {
  ++depth_;
  seqs_[index].h.resume();
  --depth_;
  // The index still fits after the coroutine ran, since compact does nothing while depth_ is above
  // zero.
  SeqEntry& e = seqs_[index];
  if (e.h.done()) {
    e.finished = true;
    return;
  }
  Sequence::promise_type& p = e.h.promise();
  e.armedFrame = time_.frameCount;
  switch (p.waitKind) {
    case WaitKind::Scaled: p.waitUntil = time_.time + p.waitSeconds; break;
    case WaitKind::Real: p.waitUntil = time_.realTime + p.waitSeconds; break;
    default: p.waitUntil = 0; break;
  }
}

bool Scheduler::due(const SeqEntry& e) const {
  // A wait of zero seconds still lasts until a later frame, so a sequence cannot resume twice in
  // one.
  if (time_.frameCount <= e.armedFrame) return false;
  const Sequence::promise_type& p = e.h.promise();
  switch (p.waitKind) {
    case WaitKind::Scaled: return time_.time + kSlack >= p.waitUntil;
    case WaitKind::Real: return time_.realTime + kSlack >= p.waitUntil;
    default: return true;
  }
}

void Scheduler::invoke(Component& owner, const std::string& name, double delay, double rate,
                       std::function<void()> fn) {
  invokes_.push_back(InvokeEntry{&owner, Handle<Component>(&owner), name, time_.time + std::max(0.0, delay), rate,
                                 std::move(fn), time_.frameCount});
}

// A sequence may stop its own owner's sequences while it runs; destroying its frame then would be
// undefined behaviour, so the erasing waits for depth_ zero.
void Scheduler::stopSequences(const Component& owner) {
  for (auto& e : seqs_)
    if (e.owner == &owner) e.cancelled = true;
  if (depth_ == 0) compact();
}

void Scheduler::cancelInvokes(const Component& owner, const std::string* name) {
  for (auto& e : invokes_)
    if (e.owner == &owner && (!name || e.name == *name)) e.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string& name) const {
  for (auto& e : invokes_)
    if (e.owner == &owner && e.name == name && !e.cancelled) return true;
  return false;
}

void Scheduler::run() {
  ++depth_;  // nothing is erased while we walk the lists
  size_t n = seqs_.size();
  for (size_t i = 0; i < n; ++i) {
    SeqEntry& e = seqs_[i];
    if (e.cancelled || e.finished) continue;
    if (!e.ownerHandle.get()) {
      e.cancelled = true;
      continue;
    }
    if (due(e)) resume(i);
  }
  size_t m = invokes_.size();
  for (size_t i = 0; i < m; ++i) {
    InvokeEntry& e = invokes_[i];
    if (e.cancelled) continue;
    if (!e.ownerHandle.get()) {
      e.cancelled = true;
      continue;
    }
    if (time_.frameCount <= e.armedFrame || time_.time + kSlack < e.due) continue;
    if (e.rate < 0) {
      // Marked before the call, so inside fn isInvoking no longer counts this entry and fn may
      // schedule the same name again.
      e.cancelled = true;
      auto fn = std::move(e.fn);
      fn();
    } else {
      // Counts from the previous due time, not from now, so lateness does not add up: due 1.0 at
      // rate 0.5 gives 1.5 even when called at 1.01. A rate of zero still moves forward.
      e.due += std::max(e.rate, 1e-6);
      auto fn = e.fn;
      fn();
    }
  }
  --depth_;
  compact();
}

void Scheduler::compact() {
  if (depth_ > 0) return;
  for (auto& e : seqs_)
    if ((e.cancelled || e.finished) && e.h) {
      e.h.destroy();
      e.h = {};
    }
  // Null handles mark the sequences destroyed just above.
  std::erase_if(seqs_, [](const SeqEntry& e) { return !e.h; });
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

size_t Scheduler::sequenceCount() const {
  return static_cast<size_t>(std::count_if(seqs_.begin(), seqs_.end(), [](auto& e) { return !e.cancelled && !e.finished; }));
}

size_t Scheduler::invokeCount() const {
  return static_cast<size_t>(std::count_if(invokes_.begin(), invokes_.end(), [](auto& e) { return !e.cancelled; }));
}

}  // namespace engine
