// A tiny HTTP/1.1 server on 127.0.0.1 for download tests. It runs on the test's own message loop (socket
// watches), so a whole exchange is single-threaded and nothing waits on the wall clock.
#pragma once

#include "win/msgloop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// A tiny HTTP/1.1 server bound to 127.0.0.1 on a free port. Each response is written one piece per loop
// pass, so a large body reaches the client in several arrivals. Everything closes with the server.
class LoopbackServer {
  public:
    struct Reply {
        std::string status = "200 OK";
        std::string body;
        size_t piece = 0;     // bytes per write; 0 sends the body in one piece
        bool chunked = false; // chunked transfer encoding instead of a length
        size_t cut = 0;  // when not 0: the connection closes after this many body bytes (a failed download)
        size_t hold = 0; // when not 0: the body waits after this many bytes until release() (a slow sender)
    };

    LoopbackServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listener, 8), 0);
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_listen_watch = MvWatchSocket(m_listener, POLLIN, [this](int, short) { accept_all(); });
    }
    ~LoopbackServer() {
        for (auto& [fd, c] : m_connections)
            close_connection(*c);
        MvUnwatchSocket(m_listen_watch);
        ::close(m_listener);
    }

    void on(const std::string& path, Reply reply) { m_routes[path] = std::move(reply); }
    std::u16string url(const std::string& path) const {
        std::string text = "http://127.0.0.1:" + std::to_string(m_port) + path;
        return std::u16string(text.begin(), text.end());
    }
    int requests() const { return m_requests; }
    // Sends the rest of every body held back.
    void release() {
        for (auto& [fd, c] : m_connections) {
            if (c->held.empty()) continue;
            for (std::string& piece : c->held)
                c->pieces.push_back(std::move(piece));
            c->held.clear();
            MvUpdateSocketWatch(c->watch, POLLOUT);
        }
    }

  private:
    struct Connection {
        int fd = -1;
        uint64_t watch = 0;
        std::string request;
        std::deque<std::string> pieces;
        std::deque<std::string> held; // sent once released
        size_t sent = 0;              // of the front piece
    };

    void accept_all() {
        int fd;
        while ((fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            Connection* raw = c.get();
            c->watch = MvWatchSocket(fd, POLLIN, [this, raw](int, short revents) { serve(*raw, revents); });
            m_connections.emplace(fd, std::move(c));
        }
    }

    void serve(Connection& c, short revents) {
        if (c.pieces.empty() && c.held.empty()) {
            char buffer[4096];
            ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n <= 0) return finish(c);
            c.request.append(buffer, static_cast<size_t>(n));
            if (c.request.find("\r\n\r\n") == std::string::npos) return;
            respond(c);
            MvUpdateSocketWatch(c.watch, POLLOUT);
            return;
        }
        if (c.pieces.empty()) { // held back: only a closed connection ends it
            if (revents & (POLLHUP | POLLERR)) finish(c);
            return;
        }
        // One piece per pass: whatever the socket takes now, the rest of it on later passes.
        std::string& piece = c.pieces.front();
        ssize_t n = ::send(c.fd, piece.data() + c.sent, piece.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0) return finish(c);
        c.sent += static_cast<size_t>(n);
        if (c.sent == piece.size()) {
            c.pieces.pop_front();
            c.sent = 0;
        }
        if (!c.pieces.empty()) return;
        if (c.held.empty())
            finish(c); // c is gone after this
        else
            MvUpdateSocketWatch(c.watch, 0); // until released
    }

    void respond(Connection& c) {
        ++m_requests;
        size_t start = c.request.find(' ') + 1;
        std::string path = c.request.substr(start, c.request.find(' ', start) - start);
        auto route = m_routes.find(path);
        Reply reply = route != m_routes.end() ? route->second : Reply{"404 Not Found", "no such page"};
        std::string head = "HTTP/1.1 " + reply.status +
                           "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
        head += reply.chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                              : "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        c.pieces.push_back(head);
        const std::string body = reply.cut ? reply.body.substr(0, reply.cut) : reply.body;
        size_t piece = reply.piece ? reply.piece : std::max<size_t>(body.size(), 1);
        for (size_t at = 0; at < body.size();) {
            size_t size = std::min(piece, body.size() - at);
            if (reply.hold > at) size = std::min(size, reply.hold - at); // a piece ends where the hold begins
            const bool held = reply.hold && at >= reply.hold;
            std::string part = body.substr(at, size);
            at += size;
            if (reply.chunked) {
                char size_line[32];
                std::snprintf(size_line, sizeof size_line, "%zx\r\n", part.size());
                part = size_line + part + "\r\n";
            }
            (held ? c.held : c.pieces).push_back(std::move(part));
        }
        if (reply.chunked && !reply.cut) (reply.hold ? c.held : c.pieces).push_back("0\r\n\r\n");
    }

    void finish(Connection& c) {
        int fd = c.fd;
        close_connection(c);
        m_connections.erase(fd); // c is gone after this
    }
    static void close_connection(Connection& c) {
        if (c.fd < 0) return;
        MvUnwatchSocket(c.watch);
        ::shutdown(c.fd, SHUT_WR);
        ::close(c.fd);
        c.fd = -1;
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    uint64_t m_listen_watch = 0;
    int m_requests = 0;
    std::map<std::string, Reply> m_routes;
    std::map<int, std::unique_ptr<Connection>> m_connections;
};
