// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the window program on the session bus: owns its name and writes each text that
// Show is given as one line of a file. window_stand_in FILE
#include <systemd/sd-bus.h>

#include <cstdio>

namespace {

const char* gFile = nullptr;

int Show(sd_bus_message* call, void*, sd_bus_error*) {
    const char* text = nullptr;
    if (sd_bus_message_read(call, "s", &text) < 0) return -1;
    if (FILE* file = std::fopen(gFile, "a")) {
        std::fprintf(file, "%s\n", text);
        std::fclose(file);
    }
    return sd_bus_reply_method_return(call, "");
}

const sd_bus_vtable kWindow[] = {SD_BUS_VTABLE_START(0),
                                 SD_BUS_METHOD("Show", "s", "", Show, SD_BUS_VTABLE_UNPRIVILEGED),
                                 SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    gFile = argv[1];
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 1;
    if (sd_bus_add_object_vtable(bus, nullptr, "/example/tarvisto/Tarvisto",
                                 "example.tarvisto.Tarvisto1", kWindow, nullptr) < 0 ||
        sd_bus_request_name(bus, "example.tarvisto.Tarvisto", 0) < 0)
        return 1;
    for (;;) {
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0) return 1;
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) return 1;
    }
}
