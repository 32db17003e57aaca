/*
 * Starts a python3 child process as the web server and gives tests its port and the paths it was
 * asked for. The constructor forks, then blocks until the child has printed its port into a pipe,
 * so the socket is already listening when a test gets the object. Requests travel back through the
 * log file, and the destructor ends the child.
 */
#pragma once
// A tiny web server on 127.0.0.1 for the download tests: python3's
// http.server serving a folder, every request path appended to a log, and
// "/redirect/N" answering with N redirects before "/pic.png". Port() is 0
// when python3 is missing (the test skips then). Never the internet.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

class LocalHttpServer {
public:
    LocalHttpServer(const std::string& root, const std::string& log) : log_(log) {
        // Binding to port 0 lets the system pick a free port. The flush matters because stdout is
        // a pipe here: a buffered port number would leave the parent waiting. A request for
        // /redirect/1 leads to /redirect/0 and then to /pic.png.
        static const char* script =
            "import http.server, sys\n"
            "root, log = sys.argv[1], sys.argv[2]\n"
            "class H(http.server.SimpleHTTPRequestHandler):\n"
            "    def __init__(s, *a, **k): super().__init__(*a, directory=root, **k)\n"
            "    def log_message(s, *a): pass\n"
            "    def do_GET(s):\n"
            "        with open(log, 'a') as f: f.write(s.path + '\\n')\n"
            "        if s.path.startswith('/redirect/'):\n"
            "            n = int(s.path.split('/')[2])\n"
            "            s.send_response(302)\n"
            "            s.send_header('Location', '/redirect/%d' % (n - 1) if n > 0 else '/pic.png')\n"
            "            s.send_header('Content-Length', '0')\n"
            "            s.end_headers()\n"
            "            return\n"
            "        return super().do_GET()\n"
            "srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)\n"
            "print(srv.server_address[1], flush=True)\n"
            "srv.serve_forever()\n";
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execlp("python3", "python3", "-c", script, root.c_str(), log.c_str(), static_cast<char*>(nullptr));
            // Reached only when execlp fails; _exit skips the exit handlers inherited from the
            // parent, which could otherwise delete its private folders.
            _exit(127);
        }
        // With this write end left open, the read below would never see end-of-file if the child
        // died without printing a port.
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        // A child that printed nothing leaves the line empty, which gives port 0.
        port_ = std::atoi(line.c_str());
    }
    ~LocalHttpServer() {
        // The check also keeps -1 away from kill, where it would address every process the user
        // may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // The paths asked for so far, in order.
    std::vector<std::string> Requests() const {
        std::vector<std::string> list;
        // The script closes the log before it answers, so a request already answered is listed
        // here.
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) list.push_back(line);
        return list;
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
