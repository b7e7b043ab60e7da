/*
 * Decides whether this process can show windows before Qt starts. GraphicalSessionAvailable looks
 * only at environment variables. X11DisplayReachable parses a local display name and probes the X
 * server's socket through Connects; any name it cannot judge counts as reachable.
 */
#include "platform/DisplayCheck.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

// Connects to the Unix socket at path, as an abstract name when abstract is set.
bool Connects(const QByteArray& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte in sun_path; address was zero-initialised, so
    // skipping one byte leaves that zero in place.
    const std::size_t offset = abstract ? 1 : 0;
    // A name too long for sun_path fails instead of being cut short; a file path also needs room
    // for its terminating zero.
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
    // The length counts an abstract name's leading zero but no terminator, since abstract names go
    // by length; a file path counts its trailing zero.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               static_cast<std::size_t>(path.size()) + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return connected;
}

} // namespace
#endif

bool GraphicalSessionAvailable() {
#ifdef Q_OS_WIN
    return true;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
#endif
}

bool X11DisplayReachable(const QByteArray& display, const QString& socketFolder) {
#ifndef Q_OS_UNIX
    Q_UNUSED(display);
    Q_UNUSED(socketFolder);
    return true;
#else
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0) return true;
    const QByteArray host = display.left(colon);
    // Only an empty host or "unix" means a local display, so ":1" and "unix:1" both probe socket
    // X1.
    if (!host.isEmpty() && host != "unix") return true;
    QByteArray number = display.mid(colon + 1);
    const qsizetype dot = number.indexOf('.');
    // The screen number after a dot does not choose the socket, so ":1.0" also probes X1.
    if (dot >= 0) number.truncate(dot);
    // An empty number, more than nine digits or any non-digit returns true and leaves the name to
    // Qt.
    if (number.isEmpty() || number.size() > 9) return true;
    for (const char c : number)
        if (c < '0' || c > '9') return true;
    const QByteArray path = socketFolder.toLocal8Bit() + "/X" + number;
    return Connects(path, true) || Connects(path, false);
#endif
}
