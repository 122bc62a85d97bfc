/*
 * Runs a program for a test, talking to it over three pipes. The constructor forks and executes,
 * and running() is the one place that reaps the child and stores its status. The destructor and
 * waitForExit go through it, so a reaped pid is not waited for or signalled again. Output read
 * beyond one line stays buffered for the next readLine.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "tests/support/poll_until.h"

namespace brimlode::testing {
namespace {

void makePipe(int fds[2]) {
  // Close-on-exec keeps these descriptors out of executed programs; the copies dup2 makes in the
  // child do not inherit the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Never negative, since poll would take that as waiting without limit.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const Options& options) {
  // A child that died must fail the test, not kill it through a write to its closed pipe.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  makePipe(in);
  makePipe(out);
  makePipe(err);
  // Everything the child needs is prepared before fork.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const auto& [name, value] : options.environment) {
    // The "=" keeps longer names apart: setting HOME drops "HOME=/a" but not "HOMEPAGE=b".
    std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name + "="); });
    environment.push_back(name + "=" + value);
  }
  // Points into the strings above, which must not change from here on.
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvStrings = options.argv;
  std::vector<char*> argv;
  for (auto& arg : argvStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string cwd = options.workingDirectory.string();

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // Clears close-on-exec in the child's own descriptor table only; ours keeps the flag.
    if (options.inheritedFd >= 0) fcntl(options.inheritedFd, F_SETFD, 0);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  // While we held the child's write ends, its output would never reach an end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  stdin_ = in[1];
  stdout_ = out[0];
  stderr_ = err[0];
}

ChildProcess::~ChildProcess() {
  if (running()) {
    kill(pid_, SIGTERM);
    if (!waitForExit(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      waitForExit(std::chrono::seconds(5));
    }
  }
  for (int fd : {stdin_, stdout_, stderr_}) {
    if (fd >= 0) close(fd);
  }
}

void ChildProcess::writeLine(const std::string& line) {
  std::string data = line + "\n";
  if (write(stdin_, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
    throw std::runtime_error("writing to the child failed");
  }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
  // Fixed once, so partial reads and interrupted polls do not extend the timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // One read may bring several lines: "a\nb\n" returns "a" now and "b" on the next call without
    // polling. After a timeout a partial line stays buffered.
    if (auto end = stdoutBuffer_.find('\n'); end != std::string::npos) {
      std::string line = stdoutBuffer_.substr(0, end);
      stdoutBuffer_.erase(0, end + 1);
      return line;
    }
    pollfd descriptor{stdout_, POLLIN, 0};
    int ready = poll(&descriptor, 1, remainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char chunk[4096];
    ssize_t count = read(stdout_, chunk, sizeof chunk);
    if (count <= 0) {
      // The output has ended: a last line without its newline is a line too.
      if (stdoutBuffer_.empty()) return std::nullopt;
      return std::exchange(stdoutBuffer_, {});
    }
    stdoutBuffer_.append(chunk, static_cast<size_t>(count));
  }
}

bool ChildProcess::running() {
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // Exit status 3 gives 3; death by SIGKILL, signal 9, gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  pollUntil([this] { return !running(); }, timeout);
  return status_;
}

std::string ChildProcess::errorOutput() {
  std::string text;
  // Without blocking, the loop ends at an empty pipe even if a descendant still holds the write
  // end.
  fcntl(stderr_, F_SETFL, O_NONBLOCK);
  char chunk[4096];
  ssize_t count;
  while ((count = read(stderr_, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<size_t>(count));
  return text;
}

}  // namespace brimlode::testing
