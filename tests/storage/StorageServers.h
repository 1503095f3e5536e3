#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "support/Command.h"

namespace kwtest {

// The storage tests' folder in the source tree (the servers' scripts and node_modules).
std::filesystem::path StorageTestFolder();

// A server process of a test: started with its output on a pipe, read until it prints
// "port <n>", stopped by its pid when the test ends (SIGTERM, then SIGKILL if it lingers).
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& _argv, const std::string& _name);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when the server did not come up (the reason is in Error()).
    int Port() const { return m_port; }
    const std::string& Error() const { return m_error; }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    pid_t Pid() const { return m_pid; }
    void Stop();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_port = 0;
    std::string m_error;
};

// s3rver on a free loopback port, keeping its objects in _folder, with the bucket _bucket.
class S3rver : public ServerProcess {
public:
    S3rver(const std::filesystem::path& _folder, const std::string& _bucket);
};

// fault_server.py on a free loopback port; with _log, the requests it echoes are appended there.
class FaultServer : public ServerProcess {
public:
    explicit FaultServer(const std::string& _log = "");
};

// A loopback port that nothing listens on (bound once, then closed).
int ClosedPort();

// Runs _task on a frame loop until it ends, sleeping a millisecond between frames; false when it
// has not ended after _seconds of wall time (a hang). *_frames, when given, gets the number of
// frames that ran meanwhile: a request that held up the frame loop would leave it small.
bool RunToEnd(engine::Task<> _task, double _seconds, long* _frames = nullptr);

}  // namespace kwtest
