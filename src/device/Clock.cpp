/*
 * Implements both clocks: the real clock measures steady time since it was made and truly sleeps,
 * and the virtual clock keeps its time and its recorded waits under one mutex, so that several
 * threads can share it.
 */
#include "device/Clock.h"

#include <thread>

namespace tarvex {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

Clock::Duration RealClock::Now() const {
    // duration_cast truncates toward zero, so 1.9 ms since the start reads as 1 ms.
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

void RealClock::SleepFor(Duration duration) {
    std::this_thread::sleep_for(duration);
}

Clock::Duration VirtualClock::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::SleepFor(Duration duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
    waits_.push_back(duration);
}

void VirtualClock::Advance(Duration duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
}

std::vector<Clock::Duration> VirtualClock::Waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

void VirtualClock::ClearWaits() {
    std::lock_guard lock(mutex_);
    waits_.clear();
}

}  // namespace tarvex
