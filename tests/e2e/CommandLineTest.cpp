// The runner's command line as a user meets it: --version, --help on every
// command (exit 0, on stdout), --opt=value beside --opt value, output names
// whose extension does not match what is written refused, and the exit
// statuses the help texts and README give.

#include <gtest/gtest.h>

#include "RunnerProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

// The status stays -1 unless the command ran and exited normally, so a failed start can't pass for
// one of the expected statuses 0, 1 or 2.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Builds one shell command from the launcher, the binary and the arguments. Single quotes keep
// spaces and shell characters in an argument literal, so an argument must not itself contain a
// single quote.
Outcome RunRunner(const std::vector<std::string>& args) {
    std::string command = RUNNER_BINARY_LAUNCHER "'" RUNNER_BINARY "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    // The pipe carries stdout alone, so stderr goes to a file. Each run reuses that file, and the
    // shell empties it before the runner starts.
    const std::string errFile = e2e::TempFile("command_line_stderr.txt");
    command += " 2> '" + errFile + "'";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    std::size_t read = 0;
    // Appends by the count read, because fread does not end the buffer with a null.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        outcome.out.append(buffer, read);
    // pclose waits for the command to end, so the stderr file must be read after it to be
    // complete.
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    outcome.err = text.str();
    return outcome;
}

TEST(CommandLine, EveryCommandFollowsTheConventions) {
    const std::string good = e2e::TempFile("cli_good.txt");
    e2e::WriteFile(good, "..H.\n....\n0\n");
    const std::string wall = e2e::TempFile("cli_wall.txt");
    // At most two food can be eaten before the full row of bystanders, and a bystander costs 3
    // segments, so no route wins. This drives the "winnable: no", "nothing written" and --force
    // cases.
    e2e::WriteFile(wall, "....\nH...\nH...\nTTTT\n1\n....\n0\n");
    const std::string json = e2e::TempFile("LevelCli.json");
    const std::string wrongJson = e2e::TempFile("LevelCli.png");
    const std::string jpg = e2e::TempFile("cli.jpg");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* stdoutHas; // "" : anything
        const char* stderrHas;
    };
    // The cases run in order and share the files above. Each of the output names with a wrong
    // extension appears only in cases that must be refused, which the checks after the loop rely
    // on.
    const Case cases[] = {
        {{"--version"}, 0, "runner 1.0.0 (", ""},
        {{"--help"}, 0, "exit status: 0 when the game ran", ""},
        {{"author", "--help"}, 0, "exit status: 0 done", ""},
        {{"level", "--help"}, 0, "usage: runner level preview", ""},
        {{"level", "check", "--help"}, 0, "the level can be won", ""},
        {{"level", "preview", "--help"}, 0, "top-down picture", ""},
        {{"--headless", "--frames", "3"}, 0, "\"frames\":3,", ""},
        {{"--headless", "--frames=3"}, 0, "\"frames\":3,", ""},
        {{"--frames=x"}, 2, "", "--frames needs a whole number"},
        {{"--fast"}, 2, "", "unknown option \"--fast\""},
        {{"--generated-after"}, 2, "", "--generated-after goes with --level-text"},
        {{"--headless", "--screenshot-at=1:" + jpg}, 2, "", "give it the extension .png"},
        {{"level", "preview", good, "-o", jpg}, 2, "", "give it the extension .png"},
        {{"--headless", "--audio-out", e2e::TempFile("cli.mp3")}, 2, "", "give it the extension .wav"},
        {{"level", "check", good}, 0, "winnable: yes", ""},
        {{"level", "check", "--generated", "--seed=x"}, 2, "", "--seed needs a non-negative whole number"},
        {{"level", "check", wall}, 2, "winnable: no", ""},
        {{"author", good, "--output=" + wrongJson}, 2, "", "give it the extension .json"},
        {{"author", wall, "-o", json}, 2, "cannot be won; nothing written", ""},
        {{"author", good, "-o", json}, 0, "", ""},
        {{"author", "--dump", "--force", wall}, 1, "road position", "written all the same (--force)"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        // Puts the arguments of the current case into any failure message, since all cases fail on
        // the same lines below.
        SCOPED_TRACE(shown);
        const Outcome outcome = RunRunner(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        // Searching for an empty string finds it at position 0, so a case with "" here passes
        // whatever was printed.
        EXPECT_NE(outcome.out.find(c.stdoutHas), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.err.find(c.stderrHas), std::string::npos) << outcome.err;
    }
    // The accepted author command must have left its file, while a refused name must leave nothing
    // behind, not even an empty file.
    EXPECT_TRUE(std::filesystem::exists(json));
    EXPECT_FALSE(std::filesystem::exists(wrongJson));
    EXPECT_FALSE(std::filesystem::exists(jpg));
}

} // namespace
