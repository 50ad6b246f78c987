// SPDX-License-Identifier: GPL-3.0-or-later
// The service's two interfaces on one object: GNOME Shell's search provider and KRunner's.
#pragma once
#include <systemd/sd-bus.h>

#include <cstddef>

#include "suchdienst/search_store.h"
#include "suchdienst/window_channel.h"

inline constexpr const char* kServiceName = "example.tarvisto.Suche";
inline constexpr const char* kServicePath = "/example/tarvisto/Suche";
inline constexpr const char* kIconName = "tarvisto";

// What arrives over the bus is outside input: at most this many terms of this many bytes, and
// at most this many earlier results, each an id of this many bytes.
inline constexpr std::size_t kMostTerms = 32;
inline constexpr std::size_t kLongestTerm = 256;
inline constexpr std::size_t kMostIds = 1000;
inline constexpr std::size_t kLongestId = 64;
inline constexpr std::size_t kLongestQuery = 1024;

struct ServiceState {
    SearchStore store;
    WindowChannel* window = nullptr;
    // Set by every request, for the idle end.
    bool requested = false;
};

// Puts both interfaces on kServicePath; negative on failure.
int AddSearchObjects(sd_bus* bus, ServiceState& state);
