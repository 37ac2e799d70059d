/*
 * Serves downloads without a network, one client at a time. The constructor has the socket
 * listening before it starts the thread, so an address from Url can be used as soon as the object
 * exists. The thread then waits for a connection, reads the request, answers and closes it, until
 * the destructor sets the stop flag. That flag is the only state changed while both threads run,
 * which is why it is atomic.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for download tests: it answers GET of one path with a fixed
// body and anything else with 404, on a thread of its own that ends with the object.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <string>
#include <thread>

namespace testing_support {

class LoopbackServer {
public:
    LoopbackServer(std::string path, std::string body)
        : path_(std::move(path)), body_(std::move(body)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so servers running together don't collide;
        // getsockname then reads back the one chosen.
        address.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        int size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // The flag is set before the listener closes, so the loop ends once its wait fails. The
        // thread must be joined before WSACleanup, since it may still be answering a client.
        stopping_ = true;
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Serve() {
        while (!stopping_) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(listener_, &ready);
            // select changes the set it is given, so it is filled anew each round. The wait of
            // 200000 microseconds, 0.2 seconds, bounds how long the loop goes without looking at
            // the stop flag.
            timeval wait{0, 200000};
            if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
            SOCKET client = accept(listener_, nullptr, nullptr);
            if (client == INVALID_SOCKET) continue;
            Answer(client);
            closesocket(client);
        }
    }

    void Answer(SOCKET client) {
        DWORD timeoutMs = 5000;  // a client that never finishes its request can't hold the test
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
                   sizeof timeoutMs);
        std::string request;
        char buffer[1024];
        // A request can arrive in several pieces, so reading goes on until the blank line that
        // ends the headers, or until 16384 bytes have been gathered without one.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            const int n = recv(client, buffer, sizeof buffer, 0);
            // A closed connection, an error or a timeout ends without a reply; the caller still
            // closes the socket.
            if (n <= 0) return;
            request.append(buffer, n);
        }
        // Only the start of the request is compared, and the space after the path makes the match
        // exact: a server for /a does not answer /ab.
        const bool found = request.rfind("GET " + path_ + " ", 0) == 0;
        const std::string body = found ? body_ : "not here";
        const std::string reply =
            std::string(found ? "HTTP/1.0 200 OK" : "HTTP/1.0 404 Not Found") +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        send(client, reply.data(), static_cast<int>(reply.size()), 0);
        // Ends the sending side after the reply, so the client sees the end of the data.
        shutdown(client, SD_SEND);
    }

    std::string path_;
    std::string body_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace testing_support
