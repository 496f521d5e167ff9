#pragma once

namespace tarvex::test {

// Whether the tests can make symbolic links on this platform: always on POSIX; not on Windows,
// where a link needs a privilege (or developer mode) that a test run does not have. A table of
// cases adds its link cases only where they can be made; one source file per platform.
bool CanMakeLinks();

}  // namespace tarvex::test
