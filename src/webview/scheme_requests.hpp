#pragma once
// The scheme requests an engine waits on, from the handler's call until their answer.
// `Request` is whatever the backend must keep to answer one (the engine's request
// object); the tracker lives on the thread that answers, the engine's.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace moorhaven {

template <class Request>
class SchemeRequests {
 public:
  using Id = std::uint64_t;

  // A page that sends requests its handler leaves unanswered (a call with a wrong invoke
  // key) costs at most this many: enough for any page that means no harm.
  static constexpr std::size_t k_max_parked = 256;

  // Keeps a request until it is answered or parked; ids are never reused.
  Id add(Request request) {
    const Id id = next_++;
    waiting_.emplace(id, std::move(request));
    return id;
  }

  // The request still waiting under `id`, to work on in place.
  Request* find(Id id) {
    auto it = waiting_.find(id);
    return it == waiting_.end() ? nullptr : &it->second;
  }

  // The request to answer now, given up by the tracker: each is answered once, so a
  // second answer, or one for a parked or released request, finds nothing.
  std::optional<Request> take(Id id) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return std::nullopt;
    Request request = std::move(it->second);
    waiting_.erase(it);
    return request;
  }

  // The responder of `id` was let go unanswered: the request stays unanswered, so the
  // page never learns why. Past k_max_parked, the oldest parked request comes back, for
  // the backend to answer with an error.
  std::optional<Request> park(Id id) {
    auto request = take(id);
    if (!request) return std::nullopt;
    parked_.push_back(std::move(*request));
    if (parked_.size() <= k_max_parked) return std::nullopt;
    Request oldest = std::move(parked_.front());
    parked_.pop_front();
    return oldest;
  }

  // Lets every request go unanswered, with the web view.
  void clear() {
    waiting_.clear();
    parked_.clear();
  }

  std::size_t waiting() const { return waiting_.size(); }
  std::size_t parked() const { return parked_.size(); }

 private:
  std::map<Id, Request> waiting_;
  std::deque<Request> parked_;
  Id next_ = 1;
};

}  // namespace moorhaven
