// tarvexctl where POSIX has its own kinds of files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli/CliTestSupport.h"

namespace tarvex {
namespace {

using test::PathIn;
using test::TempDir;

TEST(TarvexctlProfileCheck, FifosAndDevicesAreRefusedAtOnceWithTheirReason) {
    // A FIFO would block the reader for ever and a device would feed it without end.
    TempDir dir;
    const std::string fifo = PathIn(dir, "fifo.psf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::ExpectReadRefusals({
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
    });
}

}  // namespace
}  // namespace tarvex
