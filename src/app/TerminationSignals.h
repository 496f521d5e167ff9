#pragma once

#include <QObject>
#include <functional>

namespace tarvex::app {

// The system asks the program to end (a logout, a shutdown, kill's default signal, Ctrl+C in
// the terminal that started it): `onRequest` runs on the window thread, from the event loop, so
// the program can end the way the close button ends it and save what is pending instead of
// dying with the last ten seconds of changes. Watches until `context` is destroyed. Each
// platform has its own source file.
void WatchTerminationRequests(QObject* context, std::function<void()> onRequest);

}  // namespace tarvex::app
