// SPDX-License-Identifier: GPL-3.0-or-later
/* Preloaded into the unmodified program by tests/e2e/safe_calls.sh: each interposed call faults
   once, when a file of its name appears in the folder TARVISTO_FAULT_ONCE names, and removes
   the file as it faults. Every other call goes on to the library.
   - "drawText": the next QPainter::drawText(const QRectF&, const QString&, const QTextOption&),
     the one the layer's own painting uses.
   - "text": the next QLineEdit::text(), which the search reads its text with.
   - "memmem": the file holds "NEEDLE N": the Nth call of memmem that looks for NEEDLE. */
#include <string.h>

#include "preload.h"

#define Fault PreloadFault
#define Next PreloadNext

/* The flag file's path for `name`, or 0 when there is none. */
static int FlagPath(const char* name, char* path, size_t size) {
    const char* folder = getenv("TARVISTO_FAULT_ONCE");
    if (folder == NULL) return 0;
    snprintf(path, size, "%s/%s", folder, name);
    return access(path, F_OK) == 0;
}

typedef void (*DrawTextFunction)(void*, const void*, const void*, const void*);

void _ZN8QPainter8drawTextERK6QRectFRK7QStringRK11QTextOption(void* painter, const void* rect,
                                                              const void* text,
                                                              const void* option) {
    static DrawTextFunction next = NULL;
    char path[PATH_MAX];
    if (FlagPath("drawText", path, sizeof path)) {
        unlink(path);
        Fault();
    }
    if (next == NULL)
        next = (DrawTextFunction)Next("_ZN8QPainter8drawTextERK6QRectFRK7QStringRK11QTextOption");
    next(painter, rect, text, option);
}

/* QString comes back in memory: the result's address first, then the line edit. */
typedef void* (*TextFunction)(void*, const void*);

void* _ZNK9QLineEdit4textEv(void* result, const void* edit) {
    static TextFunction next = NULL;
    char path[PATH_MAX];
    if (FlagPath("text", path, sizeof path)) {
        unlink(path);
        Fault();
    }
    if (next == NULL) next = (TextFunction)Next("_ZNK9QLineEdit4textEv");
    return next(result, edit);
}

typedef void* (*MemmemFunction)(const void*, size_t, const void*, size_t);

void* memmem(const void* haystack, size_t haystackLength, const void* needle, size_t needleLength) {
    static MemmemFunction next = NULL;
    static int calls = 0;
    char path[PATH_MAX];
    if (FlagPath("memmem", path, sizeof path)) {
        char wanted[64] = "";
        int when = 0;
        FILE* flag = fopen(path, "r");
        if (flag != NULL) {
            if (fscanf(flag, "%63s %d", wanted, &when) != 2) when = 0;
            fclose(flag);
        }
        if (strlen(wanted) == needleLength && memcmp(needle, wanted, needleLength) == 0 &&
            ++calls == when) {
            calls = 0;
            unlink(path);
            Fault();
        }
    }
    if (next == NULL) next = (MemmemFunction)Next("memmem");
    return next(haystack, haystackLength, needle, needleLength);
}
