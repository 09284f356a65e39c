#pragma once

// The scenario driver run as a process of its own, so that its limits, its peak memory and a hang
// are its alone: a run that does not end by its deadline is killed and reported as not finished.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tolvex_test {

struct DriverLimits {
    std::optional<rlim_t> addressSpace;      // bytes
    std::vector<std::string> extraVariables; // "NAME=VALUE", in place of the test's own
    std::chrono::seconds deadline{120};
};

struct DriverOutcome {
    bool finished = false;
    int status = -1; // the exit status; -1 when ended by a signal
    std::string output, errors;
    double peakMegabytes = 0.0;
};

inline std::string FileText(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

// The lines of a text that begin with prefix (every line for an empty one).
inline std::vector<std::string> LinesOf(const std::string& text, const std::string& prefix = "") {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// Runs the driver at `driver` on the script, its files in folder, under the limits.
inline DriverOutcome RunDriver(const char* driver, const std::filesystem::path& folder,
                               const std::string& script, const DriverLimits& limits = {}) {
    const std::filesystem::path input = folder / "script.txt", output = folder / "output.txt",
                                errors = folder / "errors.txt";
    std::ofstream(input) << script;
    // Everything the child needs is made before it forks: after, it only calls what is safe.
    std::vector<std::string> variables = limits.extraVariables;
    const auto overridden = [&limits](std::string_view variable) {
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        for (const std::string& extra : limits.extraVariables)
            if (extra.starts_with(name))
                return true;
        return false;
    };
    for (char** variable = environ; *variable; ++variable)
        if (!overridden(*variable))
            variables.emplace_back(*variable);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    char* argv[] = {const_cast<char*>(driver), nullptr};
    const rlimit cap{limits.addressSpace.value_or(RLIM_INFINITY),
                     limits.addressSpace.value_or(RLIM_INFINITY)};
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC),
              out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600),
              err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!limits.addressSpace || setrlimit(RLIMIT_AS, &cap) == 0)
            execve(driver, argv, environment.data());
        _exit(127);
    }
    for (const int file : {in, out, err})
        close(file);
    DriverOutcome outcome;
    if (child < 0)
        return outcome;
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + limits.deadline;
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome.finished = true;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = FileText(output);
    outcome.errors = FileText(errors);
    outcome.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    return outcome;
}

} // namespace tolvex_test
