#include "cli/RunningWindow.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tarvex::cli {
namespace {

// The name the window listens under to meet a second copy of itself, per user, in the folder
// for temporary files (as its local server places it).
std::string WindowSocketPath() {
    std::string user;
    if (const char* name = std::getenv("USER"); name != nullptr && name[0] != '\0') {
        user = name;
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        user = std::filesystem::path(home).filename().string();
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder + "/20241115 Vovev 33OV-" + user;
}

}  // namespace

bool WindowIsRunning() {
    const std::string path = WindowSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // A socket left by a window that crashed refuses the connection: only a live one answers.
    const bool answered =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

std::string WindowRunningReason() {
    return "tarvex is running and would save over this change; make it there, or close tarvex "
           "first";
}

}  // namespace tarvex::cli
