#pragma once

#include "device/Clock.h"

namespace tarvex::app {

// A clock whose waits keep the window thread's events flowing: the firmware update waits
// between its transfers, thousands of times, and the window must repaint, move and show the
// progress meanwhile. Every wait lasts as long as the clock it wraps would wait, and events are
// dispatched until that time has passed.
//
// Over a virtual clock a wait costs no real time: the time moves forward (and the wait is
// recorded) at once, and the events already pending are dispatched once, so that what the
// window posted or queued runs between the update's steps just as it would in real time.
class PumpingWait final : public Clock {
  public:
    explicit PumpingWait(Clock& inner) : inner_(inner) {}

    Duration Now() const override { return inner_.Now(); }
    void SleepFor(Duration duration) override;
    bool IsVirtual() const override { return inner_.IsVirtual(); }

    // How many waits ran so far.
    int waits() const { return waits_; }

  private:
    Clock& inner_;
    int waits_ = 0;
};

}  // namespace tarvex::app
