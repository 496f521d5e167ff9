#pragma once

#include <algorithm>
#include <chrono>

namespace tarvex {

// When a blocking input read must give up: `timeout` from now, or never when it is negative
// (HidHandle::ReadInput's rule). A read that waits in slices asks for what is left each time.
class ReadDeadline {
  public:
    explicit ReadDeadline(std::chrono::milliseconds timeout)
        : forever_(timeout.count() < 0),
          end_(std::chrono::steady_clock::now() + std::max(timeout, std::chrono::milliseconds(0))) {}

    bool forever() const { return forever_; }

    // Milliseconds left, rounded up so that a wait never ends before its time; never below
    // zero. Meaningless for a read that waits for ever.
    std::chrono::milliseconds Left() const {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        return std::max(left, std::chrono::milliseconds(0));
    }

  private:
    bool forever_;
    std::chrono::steady_clock::time_point end_;
};

}  // namespace tarvex
