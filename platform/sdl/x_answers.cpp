// Whether an X server answers at a display name, [host]:N[.screen]. A
// connection is made as Xlib makes one (on this machine to its socket,
// abstract or in /tmp/.X11-unix; on another host to TCP port 6000 + N), and
// the server must answer its opening within a second, whatever it says: a
// refused authorisation is an answer too. A server that is shutting down
// may still accept a connection, but it answers none, so that a server
// that ended is not taken for one that lives on and closed only this
// program's connection.
#include "sdl_backend.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

static const int answerMs = 1000;

// Connects a fresh socket without waiting longer than answerMs; the socket,
// or -1.
static int connectWithin(int family, const sockaddr* address, socklen_t length)
{
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, address, length) == 0)
        return fd;
    pollfd wait = {fd, POLLOUT, 0};
    int error = errno;
    socklen_t size = sizeof error;
    if (error == EINPROGRESS && poll(&wait, 1, answerMs) == 1)
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error == 0)
        return fd;
    close(fd);
    return -1;
}

static int connectLocal(int number, bool abstract)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return connectWithin(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length);
}

static int connectRemote(const std::string& host, int number)
{
    addrinfo hints = {}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next)
        fd = connectWithin(a->ai_family, a->ai_addr, a->ai_addrlen);
    freeaddrinfo(found);
    return fd;
}

// The opening of the X protocol, version 11.0, little-endian, with no
// authorisation; any first byte of an answer is one of its three
// (failed, success, authenticate).
static bool answersOpening(int fd)
{
    const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (send(fd, opening, sizeof opening, MSG_NOSIGNAL) != ssize_t(sizeof opening))
        return false;
    pollfd wait = {fd, POLLIN, 0};
    unsigned char first = 0xff;
    return poll(&wait, 1, answerMs) == 1 && recv(fd, &first, 1, 0) == 1 && first <= 2;
}

bool xServerAnswers(const std::string& name)
{
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = name.substr(0, colon);
    const int number = std::atoi(name.c_str() + colon + 1);
    const bool local = host.empty() || host == "unix";
    for (int attempt = 0; attempt < (local ? 2 : 1); attempt++) {
        const int fd = local ? connectLocal(number, attempt == 0) : connectRemote(host, number);
        if (fd < 0)
            continue;
        const bool answered = answersOpening(fd);
        close(fd);
        if (answered)
            return true;
    }
    return false;
}
