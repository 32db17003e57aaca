#pragma once
// A web server on 127.0.0.1 that runs on threads of the test itself, for
// downloads that must not wait for a slow server: "/stall/..." announces a
// body, sends a few bytes and then nothing until the server goes; any other
// path answers with the bytes given for it, or 404. Never the internet.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class StallingHttpServer {
public:
    explicit StallingHttpServer(std::map<std::string, std::string> files) : files_(std::move(files)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listen_ < 0) return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(listen_);
            listen_ = -1;
            return;
        }
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~StallingHttpServer() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        for (std::thread& t : clients_) t.join();
        if (listen_ >= 0) ::close(listen_);
    }
    StallingHttpServer(const StallingHttpServer&) = delete;
    StallingHttpServer& operator=(const StallingHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // The paths asked for so far.
    std::vector<std::string> Requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Waits for the socket to be readable, a little at a time, while the
    // server runs; false once it stops.
    bool Readable(int fd) const {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Accept() {
        while (Readable(listen_)) {
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            clients_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    static void Send(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }
    void Serve(int fd) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && Readable(fd)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        const size_t space = request.find(' ');
        const size_t end = space == std::string::npos ? space : request.find(' ', space + 1);
        const std::string path = end == std::string::npos ? std::string() : request.substr(space + 1, end - space - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(path);
        }
        if (path.rfind("/stall/", 0) == 0) {
            Send(fd, "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n0123456789");
            while (Readable(fd) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        } else if (const auto it = files_.find(path); it != files_.end()) {
            Send(fd, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) + "\r\n\r\n" + it->second);
        } else {
            Send(fd, "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }
        ::close(fd);
    }

    std::map<std::string, std::string> files_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> clients_;  // touched by the acceptor only, joined after it
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace testing_support
