#include "StorageServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"

extern char** environ;

namespace kwtest {

namespace {

constexpr double kStartSeconds = 20.0;

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::filesystem::path StorageTestFolder() {
    return std::filesystem::path(KW_SOURCE_DIR) / "tests" / "storage";
}

ServerProcess::ServerProcess(const std::vector<std::string>& _argv, const std::string& _name) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        m_error = _name + ": no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& arg : _argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_output = pipeFds[0];
    if (spawned != 0) {
        m_pid = -1;
        m_error = _name + ": cannot start " + _argv[0];
        return;
    }
    // Read "port <n>" within the start time.
    std::string line;
    const double deadline = Seconds() + kStartSeconds;
    while (Seconds() < deadline) {
        pollfd ready{m_output, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (::read(m_output, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            if (line.rfind("port ", 0) == 0) {
                m_port = std::stoi(line.substr(5));
                return;
            }
            line.clear();
        } else {
            line += c;
        }
    }
    m_error = _name + " did not report its port (is it installed? scripts/deps.sh)";
    Stop();
}

ServerProcess::~ServerProcess() {
    Stop();
}

void ServerProcess::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        const double deadline = Seconds() + 5.0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Seconds() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = -1;
    }
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
}

S3rver::S3rver(const std::filesystem::path& _folder, const std::string& _bucket)
    : ServerProcess(
          {"node", (StorageTestFolder() / "s3rver.js").string(), _folder.string(), _bucket},
          "s3rver") {}

FaultServer::FaultServer(const std::string& _log)
    : ServerProcess(
          {"/usr/bin/python3", (StorageTestFolder() / "fault_server.py").string(), "--log", _log},
          "fault_server.py") {}

int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool RunToEnd(engine::Task<> _task, double _seconds, long* _frames) {
    engine::FrameLoop loop(engine::FrameLoop::Mode::VIRTUAL, 60);
    engine::TaskOwner owner;
    bool done = false;
    auto run = [](engine::Task<> _inner, bool* _done) -> engine::Task<> {
        co_await std::move(_inner);
        *_done = true;
    };
    loop.Start(owner, run(std::move(_task), &done));
    long frames = 0;
    const double deadline = Seconds() + _seconds;
    while (!done && Seconds() < deadline) {
        loop.RunFrame();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (_frames != nullptr) {
        *_frames = frames;
    }
    return done;
}

}  // namespace kwtest
