#pragma once

// The servers the report and update tests talk to: tls_servers.py on a free port of
// this host, with a certificate made for the test and trusted as its own authority, and
// a listener that never answers.

#include "support/Shell.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tq::test {

// A self-signed certificate for 127.0.0.1 and localhost: Cert() is also the authority.
class TCertificate {
public:
    TCertificate() {
        const TRunResult made = RunShell("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
                                         " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
                                         Quoted(Key()) + " -out " + Quoted(Cert()) + " 2>/dev/null");
        if (made.Status != 0)
            throw std::runtime_error("openssl could not make the test certificate");
    }
    std::filesystem::path Cert() const { return dir_ / "cert.pem"; }
    std::filesystem::path Key() const { return dir_ / "key.pem"; }

private:
    TTempDir dir_;
};

class TServer {
public:
    explicit TServer(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            // The servers' own logs (handshakes the tests make fail on purpose) stay out.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO);
            std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(TLS_SERVERS)};
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        port_ = std::atoi(line.c_str());
        if (port_ <= 0)
            throw std::runtime_error("the test server did not start");
    }
    ~TServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    TServer(const TServer&) = delete;
    TServer& operator=(const TServer&) = delete;

    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Takes connections (the system queues them) and never says a word.
class TSilentServer {
public:
    TSilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~TSilentServer() { ::close(fd_); }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace tq::test
