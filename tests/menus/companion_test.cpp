// SPDX-License-Identifier: GPL-3.0-or-later
// The restart companion, run for real beside a stand-in for the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

class Companion : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/menus-companion-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root / "program";
        work = root / "work";
        fs::create_directories(folder);
        fs::create_directories(work);
        fs::copy_file(COMPANION_PATH, folder / "Start");
        fs::copy_file(FAKE_PROGRAM_PATH, folder / PROGRAM_NAME);
    }

    void TearDown() override {
        for (pid_t pid : started) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(root);
    }

    // Starts a program in the work folder, with `extra` added to the environment.
    pid_t Spawn(const fs::path& program, std::vector<std::string> arguments,
                const std::string& extra = "") {
        std::vector<std::string> environment;
        // An inherited launcher id is dropped, so a test sees the variable only when it passes it
        // in `extra`.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TARVISTO_LAUNCHER_PID=", 0) != 0) environment.push_back(*e);
        if (!extra.empty()) environment.push_back(extra);
        arguments.insert(arguments.begin(), program.string());
        // These hold bare pointers into the strings above, so both string vectors must be complete
        // before the first data() call.
        std::vector<char*> argv, envp;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        for (std::string& e : environment)
            envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const fs::path here = fs::current_path();
        // The child inherits the working directory at the moment of the spawn. The change affects
        // this whole process, so it is undone right afterwards.
        fs::current_path(work);
        pid_t pid = 0;
        const int error =
            posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
        fs::current_path(here);
        EXPECT_EQ(error, 0);
        started.push_back(pid);
        return pid;
    }

    // The companion's exit code; it ends on its own once it has started the program.
    int RunCompanion(const std::string& extra = "") {
        const pid_t pid = Spawn(folder / "Start", {}, extra);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        // The pid has been collected and may be reused, so TearDown must not signal it.
        std::erase(started, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The record's lines once it holds `count` of them (or after a bounded wait).
    std::vector<std::string> Record(std::size_t count) {
        std::vector<std::string> lines;
        // At most 3000 rounds of 10 ms, about 30 seconds. On a timeout the caller gets the lines
        // found so far.
        for (int i = 0; i < 3000 && lines.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lines.clear();
            std::ifstream file(work / "record.txt");
            for (std::string line; std::getline(file, line);)
                lines.push_back(line);
        }
        return lines;
    }

    std::string Started() const { return "started|0|" + fs::canonical(work).string() + "|unset"; }

    fs::path root, folder, work;
    std::vector<pid_t> started;
};

TEST_F(Companion, StartsTheProgramAfterTheLauncherHasEnded) {
    const pid_t old = Spawn(folder / PROGRAM_NAME, {"linger", "1500"});
    EXPECT_EQ(RunCompanion("TARVISTO_LAUNCHER_PID=" + std::to_string(old)), 0);
    // The launcher is this test's child: a zombie until collected, and that counts as ended.
    EXPECT_EQ(Record(2), (std::vector<std::string>{"ended", Started()}));
}

TEST_F(Companion, WaitsNoLongerThanItsBoundForALauncherThatStays) {
    fs::remove(folder / "Start");
    fs::copy_file(SHORT_BOUND_COMPANION_PATH, folder / "Start");
    // The launcher stays two minutes, far beyond the 30 seconds Record waits, so a lone "started"
    // line proves the companion gave up waiting.
    const pid_t old = Spawn(folder / PROGRAM_NAME, {"linger", "120000"});
    EXPECT_EQ(RunCompanion("TARVISTO_LAUNCHER_PID=" + std::to_string(old)), 0);
    EXPECT_EQ(Record(1), std::vector<std::string>{Started()});
}

TEST_F(Companion, StartsTheProgramWhenNoLauncherIsNamed) {
    for (const std::string& extra : {std::string(), std::string("TARVISTO_LAUNCHER_PID=x1")}) {
        SCOPED_TRACE(extra);
        fs::remove(work / "record.txt");
        EXPECT_EQ(RunCompanion(extra), 0);
        EXPECT_EQ(Record(1), std::vector<std::string>{Started()});
    }
}

TEST_F(Companion, WithoutTheProgramBesideItStartsNothing) {
    fs::remove(folder / PROGRAM_NAME);
    // A decoy in the working directory: the companion must look beside itself, not where it was
    // started.
    fs::copy_file(FAKE_PROGRAM_PATH, work / PROGRAM_NAME);
    EXPECT_EQ(RunCompanion(), 1);
    fs::remove(work / PROGRAM_NAME);
    EXPECT_FALSE(fs::exists(work / "record.txt"));
}

}  // namespace
