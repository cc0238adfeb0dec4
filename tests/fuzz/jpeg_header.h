/* The fuzz target's look at a JPEG header before the decoder under test
 * meets the input: the picture's size as the header claims it, read with the
 * host's libjpeg apart from classlib/ui/JpegDecode.c. */
#ifndef KIT_FUZZ_JPEG_HEADER_H
#define KIT_FUZZ_JPEG_HEADER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0 with *width and *height set when the bytes start with a header libjpeg
 * reads; nonzero when they do not. */
int fuzz_jpeg_header_size(const unsigned char* data, size_t size, long* width, long* height);

#ifdef __cplusplus
}
#endif

#endif
