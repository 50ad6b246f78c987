// SPDX-License-Identifier: GPL-3.0-or-later
/* What a user waits for, seen from outside the program: paints through the X DAMAGE extension,
 * keys through XTest, memory and wake-ups from /proc. Also the floors the figures are compared
 * with, each in the process that measures it.
 *
 *   paintwatch gen FILE ENTRIES                      a catalogue, CR LF
 *   paintwatch read FILE                             ms to read FILE into one fresh buffer
 *   paintwatch readproc FILE                         ms from fork to a fresh process (exec'd)
 *                                                    having read FILE once, front to back in
 *                                                    the program's blocks, into fresh memory
 *   paintwatch memmem FILE RUNS PATTERN...           median ms of one scan per pattern
 *   paintwatch run REF [--make-ref] [--idle S] [--keys K...] -- PROGRAM ARGS...
 *
 * `run` starts PROGRAM, waits for the screen to look like REF (the settled screen, saved by a
 * run with --make-ref), then sends Tab and each key of K, each followed by the time to its last
 * repaint; prints key=value lines. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void Die(const char* what) {
    fprintf(stderr, "paintwatch: %s\n", what);
    exit(2);
}

/* ---- gen ---------------------------------------------------------------------------- */

static uint64_t rng = 0x9E3779B97F4A7C15ull;
static uint32_t Next(void) {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return (uint32_t)(rng >> 11);
}

/* Abbreviations of 2 to 10 capitals and digits, descriptions of 20 to 80 bytes of lower-case
 * words with Windows-1252 umlauts. */
static int Generate(const char* path, long entries) {
    static const char capitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPRSTUVW0123456789-";
    static const char letters[] = "abcdefghiklmnoprstuvwz\xE4\xF6\xFC\xDF";
    FILE* out = fopen(path, "wb");
    if (!out) Die("cannot write the catalogue");
    static char line[256];
    for (long i = 0; i < entries; ++i) {
        int n = 2 + (int)(Next() % 9), at = 0;
        for (int k = 0; k < n; ++k)
            line[at++] = capitals[Next() % (sizeof capitals - 1)];
        line[at++] = '\r';
        line[at++] = '\n';
        const int length = 20 + (int)(Next() % 61);
        const int start = at;
        while (at - start < length) {
            if (at > start && at - start < length - 1 && Next() % 7 == 0)
                line[at++] = ' ';
            else
                line[at++] = letters[Next() % (sizeof letters - 1)];
        }
        line[at++] = '\r';
        line[at++] = '\n';
        fwrite(line, 1, (size_t)at, out);
    }
    return fclose(out) == 0 ? 0 : 1;
}

/* ---- read --------------------------------------------------------------------------- */

static int ReadFloor(const char* path) {
    const double t0 = NowMs();
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) Die("cannot open the file");
    char* buffer = malloc((size_t)st.st_size + 1);
    if (!buffer) Die("out of memory");
    size_t filled = 0;
    ssize_t got;
    while ((got = read(fd, buffer + filled, (size_t)st.st_size + 1 - filled)) > 0)
        filled += (size_t)got;
    close(fd);
    const double t1 = NowMs();
    printf("read_ms=%.3f bytes=%zu\n", t1 - t0, filled);
    return 0;
}

/* The program's read: blocks of 256 KB, front to back, each into fresh memory after the one
 * before, as the rows take them. Tells the parent through `doneFd` once the last byte is in,
 * so that the exit's unmapping is not timed. */
static int ReadInBlocks(const char* path, int doneFd) {
    const size_t block = (size_t)256 << 10;
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) Die("cannot open the file");
    char* buffer = malloc((size_t)st.st_size + block);
    if (!buffer) Die("out of memory");
    size_t filled = 0;
    ssize_t got;
    while ((got = read(fd, buffer + filled, block)) > 0)
        filled += (size_t)got;
    close(fd);
    char done = buffer[filled / 2];
    if (write(doneFd, &done, 1) != 1) Die("cannot report");
    return 0;
}

static int ReadInFreshProcess(const char* self, const char* path) {
    int done[2];
    if (pipe(done) != 0) Die("no pipe");
    char fdText[16];
    snprintf(fdText, sizeof fdText, "%d", done[1]);
    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(done[0]);
        execl(self, self, "readblocks", path, fdText, (char*)NULL);
        _exit(127);
    }
    close(done[1]);
    char byte;
    const ssize_t got = read(done[0], &byte, 1);
    const double t1 = NowMs();
    close(done[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Die("the reader failed");
    printf("readproc_ms=%.3f\n", t1 - t0);
    return 0;
}

/* ---- memmem ------------------------------------------------------------------------- */

static int CompareDoubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

/* The abbreviations back to back with the end of each, as a list keeps them; then one memmem
 * pass per run counting the rows hit, each hit's row found by galloping from the last. */
static int MemmemFloor(const char* path, int runs, char** patterns, int count) {
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) Die("cannot open the file");
    char* file = malloc((size_t)st.st_size);
    size_t size = 0;
    ssize_t got;
    while (size < (size_t)st.st_size &&
           (got = read(fd, file + size, (size_t)st.st_size - size)) > 0)
        size += (size_t)got;
    close(fd);
    char* bytes = malloc(size + 1);
    uint64_t* ends = malloc(sizeof(uint64_t) * (size / 2 + 1));
    size_t total = 0, rows = 0;
    int abbreviation = 1;
    for (size_t at = 0; at < size;) {
        const char* end = memchr(file + at, '\n', size - at);
        size_t stop = end ? (size_t)(end - file) : size;
        size_t length = stop - at;
        if (length && file[at + length - 1] == '\r') --length;
        if (abbreviation) {
            memcpy(bytes + total, file + at, length);
            total += length;
            ends[rows++] = total;
        }
        abbreviation = !abbreviation;
        at = stop + 1;
    }
    free(file);
    for (int p = 0; p < count; ++p) {
        char pattern[64];
        size_t n = strlen(patterns[p]);
        if (n >= sizeof pattern) n = sizeof pattern - 1;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = (unsigned char)patterns[p][i];
            pattern[i] = (char)((c >= 'a' && c <= 'z') || c >= 0xE0 ? c - 32 : c);
        }
        double times[64];
        if (runs > 64) runs = 64;
        long matches = 0;
        for (int r = 0; r < runs; ++r) {
            const double t0 = NowMs();
            matches = 0;
            uint64_t offset = 0;
            size_t row = 0;
            const char* hit;
            while (n > 0 && row < rows &&
                   (hit = memmem(bytes + offset, total - offset, pattern, n)) != NULL) {
                const uint64_t at = (uint64_t)(hit - bytes);
                size_t step = 1;
                while (row + step < rows && ends[row + step - 1] <= at) {
                    row += step;
                    step *= 2;
                }
                size_t low = row, high = row + step < rows ? row + step : rows;
                while (low < high) {
                    const size_t mid = (low + high) / 2;
                    if (ends[mid] <= at)
                        low = mid + 1;
                    else
                        high = mid;
                }
                row = low;
                if (at + n <= ends[row]) ++matches;
                offset = ends[row];
                ++row;
            }
            times[r] = NowMs() - t0;
        }
        qsort(times, (size_t)runs, sizeof times[0], CompareDoubles);
        printf("memmem pattern=%s ms=%.3f matches=%ld\n", patterns[p], times[runs / 2], matches);
    }
    return 0;
}

/* ---- run ---------------------------------------------------------------------------- */

static Display* display;
static Window root;
static int damageEvent;
static Damage damage;

struct Box {
    int x, y, w, h;
};

static XImage* Grab(struct Box box) {
    return XGetImage(display, root, box.x, box.y, (unsigned)box.w, (unsigned)box.h, AllPlanes,
                     ZPixmap);
}

static int SameImage(XImage* a, XImage* b) {
    if (a->width != b->width || a->height != b->height) return 0;
    for (int y = 0; y < a->height; ++y)
        if (memcmp(a->data + y * a->bytes_per_line, b->data + y * b->bytes_per_line,
                   (size_t)a->width * 4) != 0)
            return 0;
    return 1;
}

/* Waits up to `timeoutMs` for damage events; returns the time of the last one taken, or -1.
 * Damage no larger than `ignoreWidth` pixels across is a blinking text cursor and not counted. */
static double TakeDamage(double timeoutMs, int ignoreWidth) {
    double last = -1;
    const double deadline = NowMs() + timeoutMs;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&event;
                if (d->area.width > ignoreWidth) last = NowMs();
            }
        }
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
        if (last >= 0 && !XPending(display)) return last;
        const double left = deadline - NowMs();
        if (left <= 0) return last;
        struct pollfd p = {ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
}

/* The time of the last counted damage before the screen stays quiet for `quietMs`. */
static double LastDamageBeforeQuiet(double quietMs, double timeoutMs, int ignoreWidth) {
    double last = -1;
    const double deadline = NowMs() + timeoutMs;
    for (;;) {
        const double t = TakeDamage(quietMs, ignoreWidth);
        if (t < 0 || NowMs() > deadline) return last;
        last = t;
    }
}

static long ProcField(pid_t pid, const char* file, const char* key) {
    char path[96], line[256];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    long value = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, n) == 0 && line[n] == ':') value = atol(line + n + 1);
    fclose(f);
    return value;
}

static long MainThreadSwitches(pid_t pid) {
    char file[64];
    snprintf(file, sizeof file, "task/%d/status", (int)pid);
    return ProcField(pid, file, "voluntary_ctxt_switches") +
           ProcField(pid, file, "nonvoluntary_ctxt_switches");
}

static void SendKey(const char* name) {
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) Die("unknown key");
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

static int Run(int argc, char** argv) {
    const char* refPath = argv[0];
    int makeRef = 0, idleSeconds = 0, keyCount = 0;
    char** keys = NULL;
    char** program = NULL;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--make-ref") == 0)
            makeRef = 1;
        else if (strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleSeconds = atoi(argv[++i]);
        else if (strcmp(argv[i], "--keys") == 0) {
            keys = argv + i + 1;
            while (i + 1 < argc && strcmp(argv[i + 1], "--") != 0) {
                ++i;
                ++keyCount;
            }
        } else if (strcmp(argv[i], "--") == 0) {
            program = argv + i + 1;
            break;
        }
    }
    if (!program || !*program) Die("no program");
    display = XOpenDisplay(NULL);
    if (!display) Die("no display");
    root = DefaultRootWindow(display);
    int error, major, minor;
    if (!XDamageQueryExtension(display, &damageEvent, &error)) Die("no DAMAGE");
    if (!XTestQueryExtension(display, &error, &error, &major, &minor)) Die("no XTEST");
    const int screenW = DisplayWidth(display, DefaultScreen(display));
    const int screenH = DisplayHeight(display, DefaultScreen(display));
    const struct Box screen = {0, 0, screenW, screenH};
    XImage* before = Grab(screen);
    damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
    }

    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(program[0], program);
        _exit(127);
    }
    double painted = -1;
    struct Box box = screen;
    XImage* ref = NULL;
    if (makeRef) {
        /* Settled: nothing drawn for two seconds. The box is what changed on the screen. */
        painted = LastDamageBeforeQuiet(2000, 120000, 0);
        XImage* after = Grab(screen);
        int x0 = screenW, y0 = screenH, x1 = -1, y1 = -1;
        for (int y = 0; y < screenH; ++y)
            for (int x = 0; x < screenW; ++x)
                if (XGetPixel(before, x, y) != XGetPixel(after, x, y)) {
                    if (x < x0) x0 = x;
                    if (x > x1) x1 = x;
                    if (y < y0) y0 = y;
                    if (y > y1) y1 = y;
                }
        if (x1 < 0) Die("nothing was drawn");
        box = (struct Box){x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        ref = Grab(box);
        FILE* f = fopen(refPath, "wb");
        if (!f) Die("cannot write the reference");
        fwrite(&box, sizeof box, 1, f);
        for (int y = 0; y < ref->height; ++y)
            fwrite(ref->data + y * ref->bytes_per_line, 4, (size_t)ref->width, f);
        fclose(f);
        XDestroyImage(after);
    } else {
        FILE* f = fopen(refPath, "rb");
        if (!f || fread(&box, sizeof box, 1, f) != 1) Die("no reference");
        ref = Grab(box);
        for (int y = 0; y < ref->height; ++y)
            if (fread(ref->data + y * ref->bytes_per_line, 4, (size_t)ref->width, f) !=
                (size_t)ref->width)
                Die("short reference");
        fclose(f);
        /* The first damage after which the window looks finished. A window that was drawn but
         * stays different from the reference for ten quiet seconds (one not given the focus,
         * say) is a failed run, not one of two minutes. */
        const double deadline = t0 + 120000;
        int drawn = 0;
        while (NowMs() < deadline) {
            double wait = deadline - NowMs();
            if (drawn && wait > 10000) wait = 10000;
            const double t = TakeDamage(wait, 0);
            if (t < 0) break;
            drawn = 1;
            XImage* now = Grab(box);
            const int same = SameImage(now, ref);
            XDestroyImage(now);
            if (same) {
                painted = t;
                break;
            }
        }
    }
    XDestroyImage(before);
    printf("startup_ms=%.3f\n", painted < 0 ? -1.0 : painted - t0);
    LastDamageBeforeQuiet(300, 5000, 0);
    printf("hwm_start_kb=%ld\n", ProcField(pid, "status", "VmHWM"));
    if (idleSeconds > 0) {
        const long s0 = MainThreadSwitches(pid);
        int paints = 0;
        const double end = NowMs() + idleSeconds * 1000.0;
        while (NowMs() < end)
            if (TakeDamage(end - NowMs(), 0) >= 0) ++paints;
        printf("idle_wakeups=%ld idle_paints=%d\n", MainThreadSwitches(pid) - s0, paints);
    }
    if (keyCount > 0) {
        /* Tab puts the focus into the search field; its cursor starts blinking. */
        SendKey("Tab");
        LastDamageBeforeQuiet(300, 5000, 12);
        for (int k = 0; k < keyCount; ++k) {
            const double k0 = NowMs();
            SendKey(keys[k]);
            const double last = LastDamageBeforeQuiet(250, 30000, 12);
            printf("key%d=%s key_ms=%.3f\n", k, keys[k], last < 0 ? -1.0 : last - k0);
        }
        printf("hwm_end_kb=%ld\n", ProcField(pid, "status", "VmHWM"));
    }
    fflush(stdout);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    return painted < 0;
}

int main(int argc, char** argv) {
    if (argc >= 4 && strcmp(argv[1], "gen") == 0) return Generate(argv[2], atol(argv[3]));
    if (argc >= 3 && strcmp(argv[1], "read") == 0) return ReadFloor(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "readproc") == 0)
        return ReadInFreshProcess("/proc/self/exe", argv[2]);
    if (argc >= 4 && strcmp(argv[1], "readblocks") == 0)
        return ReadInBlocks(argv[2], atoi(argv[3]));
    if (argc >= 5 && strcmp(argv[1], "memmem") == 0)
        return MemmemFloor(argv[2], atoi(argv[3]), argv + 4, argc - 4);
    if (argc >= 4 && strcmp(argv[1], "run") == 0) return Run(argc - 2, argv + 2);
    fprintf(stderr, "usage: see the top of paintwatch.c\n");
    return 2;
}
