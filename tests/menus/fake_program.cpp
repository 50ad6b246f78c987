// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the program beside the companion. Started without arguments it records how it
// was started; started as "linger MS" it stays MS milliseconds and then records its end. The
// record is record.txt in its working directory.
#include <limits.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "linger") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        std::ofstream("record.txt", std::ios::app) << "ended\n";
        return 0;
    }
    char cwd[PATH_MAX] = "";
    if (!getcwd(cwd, sizeof cwd)) return 1;
    std::ofstream("record.txt", std::ios::app)
        << "started|" << argc - 1 << "|" << cwd << "|"
        << (std::getenv("TARVISTO_LAUNCHER_PID") ? "set" : "unset") << "\n";
    return 0;
}
