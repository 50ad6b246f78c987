// SPDX-License-Identifier: GPL-3.0-or-later
/* A deep recursion outside the program's own files: `depth` frames, then a read through a null
   pointer; a negative depth recurses until the stack is used up. */
#pragma once
#ifdef __cplusplus
extern "C" {
#endif
int LibraryDescend(long depth);
#ifdef __cplusplus
}
#endif
