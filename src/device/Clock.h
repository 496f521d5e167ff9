#pragma once

#include <chrono>
#include <mutex>
#include <vector>

namespace tarvex {

// Every wait of the device code goes through a clock: real sleeps in the program, a virtual
// clock in tests that advances at once and records each wait, so that a test can assert
// "60 ms between the send and the read" without waiting.
class Clock {
  public:
    using Duration = std::chrono::milliseconds;

    virtual ~Clock() = default;
    // Time since the clock was made.
    virtual Duration Now() const = 0;
    virtual void SleepFor(Duration duration) = 0;
    // The virtual clock never blocks; code that would wait for time to pass (the virtual
    // mouse's scheduled events) moves it forward instead.
    virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
  public:
    RealClock();
    Duration Now() const override;
    void SleepFor(Duration duration) override;
    bool IsVirtual() const override { return false; }

  private:
    std::chrono::steady_clock::time_point start_;
};

// Thread-safe: the window thread, reader threads and the virtual mouse share one.
class VirtualClock final : public Clock {
  public:
    Duration Now() const override;
    // Advances the time by `duration` at once and records the wait.
    void SleepFor(Duration duration) override;
    bool IsVirtual() const override { return true; }

    // Moves the time forward without recording a wait (time passing outside the program).
    void Advance(Duration duration);
    // Every SleepFor so far, in order.
    std::vector<Duration> Waits() const;
    void ClearWaits();

  private:
    mutable std::mutex mutex_;
    Duration now_{0};
    std::vector<Duration> waits_;
};

}  // namespace tarvex
