#pragma once

#include <chrono>
#include <functional>

namespace tarvex::fs {

// Windows refuses to replace a file that another program holds open without sharing its
// deletion (an indexer, a virus scanner, an editor, another copy of this program), usually for
// a moment only. A save then tries again after a short wait, for a bounded time; this is the
// wait. The program sleeps; a test puts its own here, so that it never sleeps and can let the
// holder go during the retries. Returns the wait it replaces.
using ReplaceWait = std::function<void(std::chrono::milliseconds)>;
ReplaceWait SetReplaceWait(ReplaceWait wait);

// How long a save keeps trying, counted in the waits it asked for.
constexpr std::chrono::milliseconds kReplaceRetryBudget{3000};

}  // namespace tarvex::fs
