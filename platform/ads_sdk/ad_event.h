#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine::ads {

// An SDK event: handlers attached and detached one by one, by the token add() gives.
template <class... Args>
class AdEvent {
 public:
  int add(std::function<void(Args...)> fn) {
    handlers_.emplace_back(++last_, std::move(fn));
    return last_;
  }
  void remove(int token) {
    std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
  }
  void clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }
  void fire(Args... args) const {
    auto copy = handlers_;  // a handler may detach itself
    for (auto& h : copy) h.second(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> handlers_;
  int last_ = 0;
};

}  // namespace engine::ads
