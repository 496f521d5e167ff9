// tarvexctl where Windows has its own kinds of files.
#include <gtest/gtest.h>

#include "cli/CliTestSupport.h"

namespace tarvex {
namespace {

using test::PathIn;
using test::TempDir;

TEST(TarvexctlProfileCheck, TheNulDeviceIsRefusedAtOnceWithItsReason) {
    // "NUL" names the device in every folder: never a profile file, however it reads.
    TempDir dir;
    test::ExpectReadRefusals({{PathIn(dir, "NUL"), "is not a regular file"}});
}

}  // namespace
}  // namespace tarvex
