// The page's files on 127.0.0.1, as any static web server gives them: one
// thread a connection, since a browser may open one ahead and send nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "devtools.h"

namespace devtools {

namespace {

// Chooses the type by the path's ending, case included; an ending not listed is sent as plain
// bytes.
const char* contentType(const std::string& path)
{
    const auto ends = [&](const char* s) {
        const size_t n = std::strlen(s);
        // The length test comes first, since size() - n would wrap round for a path shorter than
        // the ending.
        return path.size() >= n && path.compare(path.size() - n, n, s) == 0;
    };
    if (ends(".html"))
        return "text/html; charset=utf-8";
    if (ends(".js"))
        return "text/javascript";
    // Streaming compilation asks for this type.
    if (ends(".wasm"))
        return "application/wasm";
    if (ends(".png"))
        return "image/png";
    return "application/octet-stream";
}

// Serves one request on its own thread and owns client, which it closes on each way out. The
// folder is taken by value because the thread may outlive the caller's string.
void answer(int client, std::string folder)
{
    // A browser may open a connection ahead and send nothing on it.
    timeval limit{10, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string request;
    char chunk[4096];
    // The whole text so far is searched, as the blank line ending the headers may be split between
    // two reads. A timeout, a closed connection or 64 KiB also ends the loop.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t n = recv(client, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        request.append(chunk, size_t(n));
    }
    std::istringstream first(request);
    std::string method, target;
    first >> method >> target;
    // "/app.js?v=2" becomes "/app.js"; with no question mark, find gives npos and the whole target
    // is kept.
    std::string path = target.substr(0, target.find('?'));
    if (path == "/")
        path = "/index.html";
    std::string status = "404 Not Found", body, type = "text/plain";
    if (method.empty()) {
        close(client);
        return;
    }
    if (path.find("..") == std::string::npos) {
        std::ifstream in(folder + path, std::ios::binary);
        if (in) {
            std::ostringstream all;
            all << in.rdbuf();
            body = all.str();
            status = "200 OK";
            type = contentType(path);
        } else if (path == "/favicon.ico") {
            // The browser's own request, not the page's.
            status = "204 No Content";
        }
    }
    std::ostringstream head;
    head << "HTTP/1.1 " << status << "\r\nContent-Type: " << type << "\r\nContent-Length: " << body.size()
         << "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    // HEAD gets the same headers as GET, with the file's real length, but no body.
    const std::string out = head.str() + (method == "HEAD" ? "" : body);
    // send may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns a
    // browser that has gone into an error here instead of a SIGPIPE.
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = send(client, out.data() + done, out.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(client);
}

}  // namespace

// Binds to port 0, so the system picks a free one, and getsockname reads it back for the address
// returned; an empty string means failure. The socket is listening before the return, so a browser
// can connect at once. The accepting thread is detached and runs until the process ends.
std::string serveFolder(const std::string& folder)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 64) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return "";
    std::thread([s, folder] {
        for (;;) {
            const int client = accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                std::thread(answer, client, folder).detach();
        }
    }).detach();
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
}

}  // namespace devtools
