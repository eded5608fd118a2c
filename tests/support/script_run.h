// A shell command line run in a test's own folder, as the tests of the scripts run them, and
// what it printed.
#pragma once

#include <filesystem>
#include <string>

#include "support/engine_process.h"
#include "support/programs.h"

struct ScriptRun {
    int status = -1;  // the exit status; -1 when it did not end normally
    std::string out;  // standard output, and standard error with it when kept together
    std::string err;
};

enum class ErrorStream { Apart, WithOutput };

// Runs the command line in dir with nothing on its standard input.
inline ScriptRun runIn(const EngineDirectory& dir, const std::string& command,
                       ErrorStream errors = ErrorStream::Apart) {
    const std::filesystem::path out = dir.path() / "run.out";
    const std::filesystem::path err = dir.path() / "run.err";
    const std::string errorRedirect = errors == ErrorStream::Apart ? " 2> " + quoted(err) : " 2>&1";
    ScriptRun run;
    run.status = shell("cd " + quoted(dir.path()) + " && (" + command + ") > " + quoted(out) +
                       errorRedirect + " < /dev/null");
    run.out = readText(out);
    run.err = readText(err);
    return run;
}
