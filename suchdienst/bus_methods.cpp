// SPDX-License-Identifier: GPL-3.0-or-later
#include "suchdienst/bus_methods.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// " – " between abbreviation and description in KRunner's one line.
constexpr const char* kDash = " \xE2\x80\x93 ";

// KRunner's match types.
constexpr int kExactMatch = 100;
constexpr int kPossibleMatch = 30;

// `data` is the pointer AddSearchObjects registered with both tables, so the two interfaces work
// on one and the same state.
ServiceState& StateOf(void* data) {
    return *static_cast<ServiceState*>(data);
}

// Reads an array of strings within the limits; an error reply when it is past them.
int ReadStrings(sd_bus_message* message, std::size_t most, std::size_t longest,
                std::vector<std::string>& out, sd_bus_error* error) {
    int r = sd_bus_message_enter_container(message, 'a', "s");
    if (r < 0) return r;
    const char* text = nullptr;
    // sd-bus returns 0 at the end of the array, which ends the loop normally; a negative value is
    // a read error. The text belongs to the message, hence the copy into `out`.
    while ((r = sd_bus_message_read_basic(message, 's', &text)) > 0) {
        // Checked before the string is added, so `out` never grows past `most`. The length counts
        // UTF-8 bytes, not characters.
        if (out.size() >= most || std::strlen(text) > longest)
            return sd_bus_error_set(error, SD_BUS_ERROR_LIMITS_EXCEEDED,
                                    "too many or too long strings");
        out.emplace_back(text);
    }
    if (r < 0) return r;
    // The container must be left before the next argument can be read; GetSubsearchResultSet and
    // ActivateResult read on after an array.
    return sd_bus_message_exit_container(message);
}

// Arguments are consumed in the order of the method's signature, so callers must read them in that
// order. `out` is changed only on success.
int ReadString(sd_bus_message* message, std::size_t longest, std::string& out,
               sd_bus_error* error) {
    const char* text = nullptr;
    const int r = sd_bus_message_read_basic(message, 's', &text);
    if (r < 0) return r;
    if (std::strlen(text) > longest)
        return sd_bus_error_set(error, SD_BUS_ERROR_LIMITS_EXCEEDED, "string too long");
    out = text;
    return 0;
}

// `r` carries the first failure past all later steps, so a half-built reply is never sent. The
// reference is dropped on every path; sd-bus accepts null there, for when the reply could not be
// created.
int ReplyStrings(sd_bus_message* call, const std::vector<std::string>& strings) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "s");
    for (std::size_t i = 0; r >= 0 && i < strings.size(); ++i)
        r = sd_bus_message_append_basic(reply, 's', strings[i].c_str());
    if (r >= 0) r = sd_bus_message_close_container(reply);
    // With a null bus the message goes out on the bus it was created for, that of the call.
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// {"ab", "cd"} becomes "ab cd"; no words give an empty text.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

int GetInitialResultSet(sd_bus_message* call, void* data, sd_bus_error* error) {
    ServiceState& state = StateOf(data);
    // Set before the arguments are read, so a call refused for its size counts as a request too.
    // The other handlers keep to the same order.
    state.requested = true;
    std::vector<std::string> terms;
    const int r = ReadStrings(call, kMostTerms, kLongestTerm, terms, error);
    if (r < 0) return r;
    state.store.Refresh();
    return ReplyStrings(call, state.store.Search(terms));
}

// Takes the ids of the previous result first, then the new terms, and has the store narrow the
// former by the latter.
int GetSubsearchResultSet(sd_bus_message* call, void* data, sd_bus_error* error) {
    ServiceState& state = StateOf(data);
    state.requested = true;
    std::vector<std::string> previous, terms;
    int r = ReadStrings(call, kMostIds, kLongestId, previous, error);
    if (r >= 0) r = ReadStrings(call, kMostTerms, kLongestTerm, terms, error);
    if (r < 0) return r;
    state.store.Refresh();
    return ReplyStrings(call, state.store.Narrow(previous, terms));
}

int GetResultMetas(sd_bus_message* call, void* data, sd_bus_error* error) {
    ServiceState& state = StateOf(data);
    state.requested = true;
    std::vector<std::string> ids;
    int r = ReadStrings(call, kMostIds, kLongestId, ids, error);
    if (r < 0) return r;
    state.store.Refresh();
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "a{sv}");
    for (std::size_t i = 0; r >= 0 && i < ids.size(); ++i) {
        const std::optional<FoundEntry> entry = state.store.Entry(ids[i]);
        // An id the store has no entry for is left out, so the reply can hold fewer dictionaries
        // than ids were asked for.
        if (!entry) continue;
        // The 4 is the number of dictionary entries; each takes a key, the type of its variant and
        // the value. Adding an entry means raising the number, since the compiler does not check
        // these arguments against it.
        r = sd_bus_message_append(reply, "a{sv}", 4, "id", "s", entry->id.c_str(), "name", "s",
                                  entry->abbreviation.c_str(), "description", "s",
                                  entry->description.c_str(), "gicon", "s", kIconName);
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The timestamp that ends the signature is not read.
int ActivateResult(sd_bus_message* call, void* data, sd_bus_error* error) {
    ServiceState& state = StateOf(data);
    state.requested = true;
    std::string id;
    std::vector<std::string> terms;
    int r = ReadString(call, kLongestId, id, error);
    if (r >= 0) r = ReadStrings(call, kMostTerms, kLongestTerm, terms, error);
    if (r < 0) return r;
    state.store.Refresh();
    const std::optional<FoundEntry> entry = state.store.Entry(id);
    // The reply first: the desktop does not wait for the window.
    r = sd_bus_reply_method_return(call, "");
    // When the id has no entry, the window opens with the search terms instead. It is shown even
    // if sending the reply failed; that error is still returned.
    state.window->Show(entry ? entry->abbreviation : Joined(terms));
    return r;
}

int LaunchSearch(sd_bus_message* call, void* data, sd_bus_error* error) {
    ServiceState& state = StateOf(data);
    state.requested = true;
    std::vector<std::string> terms;
    const int r = ReadStrings(call, kMostTerms, kLongestTerm, terms, error);
    if (r < 0) return r;
    const int replied = sd_bus_reply_method_return(call, "");
    state.window->Show(Joined(terms));
    return replied;
}

// The 0 is the element count of the array: the reply is an empty list of actions.
int Actions(sd_bus_message* call, void* data, sd_bus_error*) {
    StateOf(data).requested = true;
    return sd_bus_reply_method_return(call, "a(sss)", 0);
}

int Config(sd_bus_message* call, void* data, sd_bus_error*) {
    StateOf(data).requested = true;
    return sd_bus_reply_method_return(call, "a{sv}", 0);
}

int Teardown(sd_bus_message* call, void* data, sd_bus_error*) {
    StateOf(data).requested = true;
    return sd_bus_reply_method_return(call, "");
}

// Unlike the search provider, which hands out ids first and details on request, this answers with
// everything the desktop displays in a single reply.
int Match(sd_bus_message* call, void* data, sd_bus_error* error) {
    ServiceState& state = StateOf(data);
    state.requested = true;
    std::string query;
    int r = ReadString(call, kLongestQuery, query, error);
    if (r < 0) return r;
    state.store.Refresh();
    const std::vector<FoundEntry> found = state.store.Match(query);
    sd_bus_message* reply = nullptr;
    r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(sssida{sv})");
    for (std::size_t i = 0; r >= 0 && i < found.size(); ++i) {
        const FoundEntry& entry = found[i];
        const bool exact = entry.rank == MatchRank::Equal;
        // Equal ones first, then by rank, and catalogue order within a rank.
        const double relevance = (exact                                 ? 1.0
                                  : entry.rank == MatchRank::StartsWith ? 0.8
                                                                        : 0.6) -
                                 0.1 * static_cast<double>(i) / kMostResults;
        const std::string text = entry.description.empty()
                                     ? entry.abbreviation
                                     : entry.abbreviation + kDash + entry.description;
        // The final 0 stands for an empty property dictionary.
        r = sd_bus_message_append(reply, "(sssida{sv})", entry.id.c_str(), text.c_str(), kIconName,
                                  exact ? kExactMatch : kPossibleMatch, relevance, 0);
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// The action is read and held to the length limit but has no influence on what happens. An unknown
// id is answered normally and opens no window, as there are no terms to fall back on here.
int Run(sd_bus_message* call, void* data, sd_bus_error* error) {
    ServiceState& state = StateOf(data);
    state.requested = true;
    std::string id, action;
    int r = ReadString(call, kLongestId, id, error);
    if (r >= 0) r = ReadString(call, kLongestId, action, error);
    if (r < 0) return r;
    state.store.Refresh();
    const std::optional<FoundEntry> entry = state.store.Entry(id);
    r = sd_bus_reply_method_return(call, "");
    if (entry) state.window->Show(entry->abbreviation);
    return r;
}

// Each row gives name, argument signature, reply signature and handler. sd-bus checks a call
// against the argument signature before it runs the handler, so a signature and the reads in its
// handler must change together. The tables are used in place, not copied, and have to outlive the
// registration.
const sd_bus_vtable kSearchProvider[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetInitialResultSet", "as", "as", GetInitialResultSet,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetSubsearchResultSet", "asas", "as", GetSubsearchResultSet,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetResultMetas", "as", "aa{sv}", GetResultMetas, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ActivateResult", "sasu", "", ActivateResult, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("LaunchSearch", "asu", "", LaunchSearch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kRunner[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Actions", "", "a(sss)", Actions, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Match", "s", "a(sssida{sv})", Match, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Run", "ss", "", Run, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Config", "", "a{sv}", Config, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Teardown", "", "", Teardown, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

}  // namespace

// Both interfaces share one object path. No slot is asked for, so the registrations last as long
// as the bus, and `state` must live at least as long because only its address is kept. If the
// second registration fails, the first remains in place and the negative result is returned.
int AddSearchObjects(sd_bus* bus, ServiceState& state) {
    int r = sd_bus_add_object_vtable(bus, nullptr, kServicePath, "org.gnome.Shell.SearchProvider2",
                                     kSearchProvider, &state);
    if (r >= 0)
        r = sd_bus_add_object_vtable(bus, nullptr, kServicePath, "org.kde.krunner1", kRunner,
                                     &state);
    return r;
}
