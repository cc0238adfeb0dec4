/* See jpeg_header.h. In C, behind setjmp, like the decoder itself: libjpeg's
 * errors come back here and never cross a C++ frame. */
#include "jpeg_header.h"

#include <setjmp.h>
#include <stdio.h>

#include <jpeglib.h>

struct header_error {
    struct jpeg_error_mgr pub;
    jmp_buf back;
};

static void header_error_exit(j_common_ptr cinfo) { longjmp(((struct header_error*)cinfo->err)->back, 1); }

static void header_quiet(j_common_ptr cinfo) { (void)cinfo; }

int fuzz_jpeg_header_size(const unsigned char* data, size_t size, long* width, long* height) {
    struct jpeg_decompress_struct cinfo;
    struct header_error err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = header_error_exit;
    err.pub.output_message = header_quiet;
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    *width = (long)cinfo.image_width;
    *height = (long)cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return 0;
}
