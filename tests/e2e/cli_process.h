#pragma once
// Runs the built `arena` program as a child process and collects what it printed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace cli_test {

struct ProcessResult {
  int exitCode = -1;  // -1: did not start or ended by a signal
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arena-cli-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    auto p = path_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ArenaBinary() { return (std::filesystem::path(ARENA_BINARY_DIR) / "arena").string(); }

// Environment changes for the child: "NAME=value" sets, "NAME" alone removes.
inline std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& change : changes) {
    std::string name = change.substr(0, change.find('='));
    std::erase_if(env, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// Runs `program args...` once, with stdout and stderr captured in files of `dir`.
inline ProcessResult RunProgramOnce(const std::string& program, const std::vector<std::string>& args,
                                    const TempDir& dir, const std::vector<std::string>& envChanges = {}) {
  ProcessResult result;
  auto outPath = dir.path() / "stdout.txt";
  auto errPath = dir.path() / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = ChildEnvironment(envChanges);
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  // A hung child must not hang the suite: far beyond any healthy run, it is stopped and reported.
  constexpr int kGiveUpAfterMs = 180000;
  int status = 0;
  bool ended = false;
  for (int waitedMs = 0; waitedMs < kGiveUpAfterMs; waitedMs += 5) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    usleep(5000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (ended && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadAll(outPath);
  result.err = ReadAll(errPath);
  if (!ended) result.err += "\n[the program did not end and was stopped]";
  return result;
}

// Two `xvfb-run -a` started at once may pick the same free display number: the later server
// fails to start and its program meets the other's display without its key ("no display").
// That is a clash of test runs, not a fault of the program, so the run is tried again after a
// pause that differs from one process to the next.
inline bool DisplayClash(const ProcessResult& r) {
  return r.exitCode != 0 && r.err.find("no display (DISPLAY is not set or no display answers)") != std::string::npos;
}

// Runs `program args...` with stdout and stderr captured in files of `dir`; a window run under
// Xvfb that lost its display to a parallel one is run again (a few times at most).
inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const TempDir& dir, const std::vector<std::string>& envChanges = {}) {
  constexpr int kAttempts = 5;
  ProcessResult result = RunProgramOnce(program, args, dir, envChanges);
  for (int attempt = 1; attempt < kAttempts && program == "xvfb-run" && DisplayClash(result); ++attempt) {
    unsigned spread = static_cast<unsigned>(getpid()) * 7919u + static_cast<unsigned>(attempt) * 104729u;
    usleep(static_cast<useconds_t>(100000 + spread % 400000));
    result = RunProgramOnce(program, args, dir, envChanges);
  }
  return result;
}

inline ProcessResult RunArena(const std::vector<std::string>& args, const TempDir& dir,
                              const std::vector<std::string>& envChanges = {}) {
  return RunProgram(ArenaBinary(), args, dir, envChanges);
}

}  // namespace cli_test
