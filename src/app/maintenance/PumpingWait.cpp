#include "app/maintenance/PumpingWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tarvex::app {

void PumpingWait::SleepFor(Duration duration) {
    ++waits_;
    if (QCoreApplication::instance() == nullptr) {
        inner_.SleepFor(duration);  // nothing to dispatch without an application
        return;
    }
    if (inner_.IsVirtual()) {
        inner_.SleepFor(duration);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // A local event loop that a precise timer ends: the thread sleeps in the event loop's own
    // wait, so it dispatches whatever arrives without spinning. Something that ends every
    // loop early (the application quitting) leaves the time left to a plain sleep: once the
    // application quits, a new loop returns at once and waiting in loops would spin.
    const Duration deadline = inner_.Now() + duration;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (Duration left = duration; left > Duration::zero(); left = deadline - inner_.Now()) {
        timer.start(left);
        const int ended = loop.exec();
        timer.stop();
        if (ended != 0) {
            const Duration rest = deadline - inner_.Now();
            if (rest > Duration::zero()) {
                inner_.SleepFor(rest);
            }
            return;
        }
    }
}

}  // namespace tarvex::app
