#define UNW_LOCAL_ONLY
#include "fault/return_addresses.h"

#include <libunwind.h>

namespace {

int Walk(unw_cursor_t& cursor, uint64_t* out, int capacity, volatile int* stored, int skip) {
    int count = 0;
    do {
        if (skip > 0) {
            --skip;
            continue;
        }
        unw_word_t ip = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &ip) < 0) break;
        out[count++] = ip;
        if (stored != nullptr) *stored = count;
    } while (count < capacity && unw_step(&cursor) > 0);
    return count;
}

}  // namespace

void WarmUpUnwinder() {
    // The global cache takes a lock with every signal blocked: a fault inside it could not be
    // delivered. The per-thread cache takes none.
    unw_set_caching_policy(unw_local_addr_space, UNW_CACHE_PER_THREAD);
    uint64_t addresses[8];
    CaptureCallerAddresses(addresses, 8, 0);
}

void CaptureFaultAddresses(void* signalContext, uint64_t* out, int capacity, volatile int* stored) {
    *stored = 0;
    unw_cursor_t cursor;
    if (unw_init_local2(&cursor, static_cast<unw_context_t*>(signalContext),
                        UNW_INIT_SIGNAL_FRAME) < 0)
        return;
    Walk(cursor, out, capacity, stored, 0);
}

[[gnu::noinline]] int CaptureCallerAddresses(uint64_t* out, int capacity, int skip) {
    unw_context_t context;
    unw_getcontext(&context);
    unw_cursor_t cursor;
    if (unw_init_local(&cursor, &context) < 0) return 0;
    // Frame 0 is this function, frame 1 the caller's own frame.
    return Walk(cursor, out, capacity, nullptr, skip + 2);
}
