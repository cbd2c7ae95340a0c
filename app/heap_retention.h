// The software GL driver allocates its per-frame working memory afresh every frame and frees it at
// the frame's end; by default the C library hands that memory back to the kernel each time, and
// the next frame pays for it again in page faults and zeroed pages.
#pragma once

// Keeps freed heap memory for reuse instead. A user's own setting of the C library's trim or
// mapping threshold (MALLOC_TRIM_THRESHOLD_, MALLOC_MMAP_THRESHOLD_ or GLIBC_TUNABLES) is left as
// it is, and then nothing is changed.
void RetainFreedHeap();
