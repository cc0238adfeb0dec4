/* The JPEG decoder's C side: every libjpeg call of the class library runs in
 * here, behind setjmp, so that a libjpeg error comes back as a return value
 * with libjpeg's message. No libjpeg error ever ends the program, and no
 * longjmp ever crosses a C++ frame. The caller owns the pixel memory.
 *
 * Usage: kit_jpeg_create, kit_jpeg_start (header, decoder set up; with two-pass
 * quantization this also reads the whole image once), kit_jpeg_width/height
 * and, when quantized, kit_jpeg_colors and kit_jpeg_colormap, then
 * kit_jpeg_read into rows of the caller's, then kit_jpeg_destroy.
 * A nonzero result is an error whose text kit_jpeg_message gives. */
#ifndef KIT_JPEG_DECODE_H
#define KIT_JPEG_DECODE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kit_jpeg kit_jpeg;

/* NULL when out of memory. */
kit_jpeg* kit_jpeg_create(void);
void kit_jpeg_destroy(kit_jpeg* j);
const char* kit_jpeg_message(const kit_jpeg* j);

/* Reads the header of the size bytes at data (which must stay valid until
 * kit_jpeg_destroy) and starts the decoder: full size, accurate integer
 * inverse DCT; 24-bit B, G, R output, or, when colors is above 0, two-pass
 * quantization to that many colours (one palette index per pixel). */
int kit_jpeg_start(kit_jpeg* j, const unsigned char* data, size_t size, int colors);
int kit_jpeg_width(const kit_jpeg* j);
int kit_jpeg_height(const kit_jpeg* j);
/* The number of palette entries between a quantizing start and the end of
 * kit_jpeg_read, else 0. */
int kit_jpeg_colors(const kit_jpeg* j);
/* Palette entry i as R, G, B into rgb[0..2]; black for an i out of range. */
void kit_jpeg_colormap(const kit_jpeg* j, int i, unsigned char rgb[3]);
/* Decodes every row: row y goes to first_row + y * stride. */
int kit_jpeg_read(kit_jpeg* j, unsigned char* first_row, long stride);

#ifdef __cplusplus
}
#endif

#endif
