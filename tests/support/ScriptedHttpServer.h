#pragma once
// A web server on 127.0.0.1 that misbehaves on purpose, for the download
// tests (python3; Port() is 0 without it and the test skips). Never the
// internet. Every request is logged as "path range" (range "-" when none).
// Paths, N a byte count, bodies the letters a..z repeated:
//   /file/N       N bytes, ranges honoured
//   /cut/N        the first answer stops half-way; later ones honour ranges
//   /norange/N    as /cut/N, but every answer sends the whole file
//   /grow/N       the first answer stops half-way; later the file is N+100 bytes
//   /stall/N      announces N bytes, sends 10 and then nothing
//   /loop/        redirects to itself
//   /nolength/N   N bytes without a length, ended by closing
//   /lie/N        announces N bytes, sends half and closes, every time
//   /to/PATH      redirects to PATH on the same server
//   /plain/PATH   redirects to http://127.0.0.1:PORT/PATH (this port)
//   /static/NAME  the file NAME of the served folder
// With a certificate folder (MakeTestCertificate) it speaks https only.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// A self-signed certificate for 127.0.0.1 (cert.pem, key.pem) in `dir`,
// which is its own authority; false when openssl is missing.
inline bool MakeTestCertificate(const std::filesystem::path& dir) {
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                                "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(dir / "cert.pem");
}

class ScriptedHttpServer {
public:
    explicit ScriptedHttpServer(const std::string& log, const std::string& root = "", const std::string& certDir = "")
        : log_(log), https_(!certDir.empty()) {
        static const char* script = R"PY(
import http.server, ssl, sys, time, os, threading
log, root, certs = sys.argv[1], sys.argv[2], sys.argv[3]
seen = {}
lock = threading.Lock()
def letters(n, shift=0): return bytes(97 + (i + shift) % 26 for i in range(n))
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.0'
    def log_message(s, *a): pass
    def serve(s, body, cut=False, ranges=True):
        rng = s.headers.get('Range') if ranges else None
        start = int(rng.split('=')[1].split('-')[0]) if rng else 0
        if start:
            s.send_response(206)
            s.send_header('Content-Range', 'bytes %d-%d/%d' % (start, len(body) - 1, len(body)))
        else:
            s.send_response(200)
        s.send_header('Content-Length', str(len(body) - start))
        s.end_headers()
        chunk = body[start:]
        s.wfile.write(chunk[:len(chunk) // 2] if cut else chunk)
        s.wfile.flush()
    def redirect(s, to):
        s.send_response(302)
        s.send_header('Location', to)
        s.send_header('Content-Length', '0')
        s.end_headers()
    def do_GET(s):
        with lock:
            with open(log, 'a') as f: f.write(s.path + ' ' + (s.headers.get('Range') or '-') + '\n')
            count = seen.get(s.path, 0)
            seen[s.path] = count + 1
        parts = s.path.split('/')
        kind = parts[1] if len(parts) > 1 else ''
        n = int(parts[2]) if len(parts) > 2 and parts[2].isdigit() else 0
        if kind == 'file': return s.serve(letters(n))
        if kind == 'cut': return s.serve(letters(n), cut=count == 0)
        if kind == 'norange': return s.serve(letters(n), cut=count == 0, ranges=False)
        if kind == 'grow': return s.serve(letters(n) if count == 0 else letters(n + 100, 7), cut=count == 0)
        if kind == 'loop': return s.redirect('/loop/')
        if kind == 'to': return s.redirect('/' + '/'.join(parts[2:]))
        if kind == 'plain': return s.redirect('http://127.0.0.1:%d/' % s.server.server_address[1] + '/'.join(parts[2:]))
        if kind == 'stall':
            s.send_response(200)
            s.send_header('Content-Length', str(n))
            s.end_headers()
            s.wfile.write(letters(10))
            s.wfile.flush()
            time.sleep(60)
            return
        if kind == 'nolength':
            s.send_response(200)
            s.end_headers()
            s.wfile.write(letters(n))
            return
        if kind == 'lie':
            s.send_response(200)
            s.send_header('Content-Length', str(n))
            s.end_headers()
            s.wfile.write(letters(n // 2))
            return
        if kind == 'static' and root:
            name = os.path.join(root, '/'.join(parts[2:]))
            if os.path.isfile(name):
                with open(name, 'rb') as f: return s.serve(f.read())
        s.send_response(404)
        s.send_header('Content-Length', '0')
        s.end_headers()
class S(http.server.ThreadingHTTPServer):
    daemon_threads = True
    def handle_error(s, *a): pass
srv = S(('127.0.0.1', 0), H)
if certs:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(os.path.join(certs, 'cert.pem'), os.path.join(certs, 'key.pem'))
    srv.socket = ctx.wrap_socket(srv.socket, server_side=True, do_handshake_on_connect=False)
print(srv.server_address[1], flush=True)
srv.serve_forever()
)PY";
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            execlp("python3", "python3", "-c", script, log.c_str(), root.c_str(), certDir.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        port_ = std::atoi(line.c_str());
    }
    ~ScriptedHttpServer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // "path range" per request so far, in order.
    std::vector<std::string> Requests() const {
        std::vector<std::string> list;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) list.push_back(line);
        return list;
    }

    // The body the server sends for n bytes (shift 7 for a grown file).
    static std::string Letters(size_t n, size_t shift = 0) {
        std::string s(n, 'a');
        for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i + shift) % 26);
        return s;
    }

private:
    std::string log_;
    bool https_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
