/* The JPEG decoder's C side; see JpegDecode.h. */
#include "JpegDecode.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jerror.h>
#include <jpeglib.h>

struct kit_error_mgr {
    struct jpeg_error_mgr pub;
    jmp_buf back;
};

struct kit_jpeg {
    struct jpeg_decompress_struct cinfo;
    struct kit_error_mgr err;
    struct jpeg_source_mgr src;
    const unsigned char* data;
    size_t size;
    int created;  /* cinfo is set up and must be destroyed */
    int started;  /* jpeg_start_decompress succeeded */
    char message[JMSG_LENGTH_MAX];
};

/* libjpeg's own error exit ends the process; this one returns to the
 * setjmp of the kit_jpeg_* call that is running, with the message kept. */
static void kit_error_exit(j_common_ptr cinfo) {
    struct kit_jpeg* j = (struct kit_jpeg*)cinfo->client_data;
    (*cinfo->err->format_message)(cinfo, j->message);
    longjmp(j->err.back, 1);
}

/* Warnings and traces are not printed: a GUI program has no console. */
static void kit_output_message(j_common_ptr cinfo) { (void)cinfo; }

/* The stream source: the whole picture is in memory already. */
static void kit_init_source(j_decompress_ptr cinfo) { (void)cinfo; }

/* Called only when the data ran out before the image was complete: a cut
 * picture is an error here, not a picture with a grey end. */
static boolean kit_fill_input_buffer(j_decompress_ptr cinfo) {
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}

static void kit_skip_input_data(j_decompress_ptr cinfo, long count) {
    struct jpeg_source_mgr* src = cinfo->src;
    if (count <= 0) return;
    if ((size_t)count > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
    src->next_input_byte += count;
    src->bytes_in_buffer -= (size_t)count;
}

static void kit_term_source(j_decompress_ptr cinfo) { (void)cinfo; }

/* Sets up the decompressor; 0 on success. */
static int kit_jpeg_setup(kit_jpeg* j) {
    j->cinfo.err = jpeg_std_error(&j->err.pub);
    j->err.pub.error_exit = kit_error_exit;
    j->err.pub.output_message = kit_output_message;
    j->cinfo.client_data = j;
    if (setjmp(j->err.back)) return 1; /* only an allocation failure gets here */
    jpeg_create_decompress(&j->cinfo);
    j->created = 1;
    return 0;
}

kit_jpeg* kit_jpeg_create(void) {
    kit_jpeg* j = (kit_jpeg*)calloc(1, sizeof *j);
    if (j && kit_jpeg_setup(j) != 0) {
        jpeg_destroy_decompress(&j->cinfo);
        free(j);
        return NULL;
    }
    return j;
}

void kit_jpeg_destroy(kit_jpeg* j) {
    if (!j) return;
    if (j->created) jpeg_destroy_decompress(&j->cinfo);
    free(j);
}

const char* kit_jpeg_message(const kit_jpeg* j) { return j ? j->message : "Out of memory"; }

int kit_jpeg_start(kit_jpeg* j, const unsigned char* data, size_t size, int colors) {
    if (setjmp(j->err.back)) {
        jpeg_abort_decompress(&j->cinfo);
        return 1;
    }
    if (j->started) ERREXIT1(&j->cinfo, JERR_BAD_STATE, j->cinfo.global_state);
    j->data = data;
    j->size = size;
    j->src.init_source = kit_init_source;
    j->src.fill_input_buffer = kit_fill_input_buffer;
    j->src.skip_input_data = kit_skip_input_data;
    j->src.resync_to_restart = jpeg_resync_to_restart;
    j->src.term_source = kit_term_source;
    j->src.next_input_byte = data;
    j->src.bytes_in_buffer = size;
    j->cinfo.src = &j->src;

    jpeg_read_header(&j->cinfo, TRUE);
    /* A header may claim a picture of gigabytes: the whole-image buffers of
     * progressive decoding and two-pass quantization stay within this, or
     * the decode ends in libjpeg's error. */
    j->cinfo.mem->max_memory_to_use = 256L * 1024 * 1024;
    j->cinfo.scale_num = 1;
    j->cinfo.scale_denom = 1;
    j->cinfo.dct_method = JDCT_ISLOW;
    if (colors > 0) {
        j->cinfo.out_color_space = JCS_RGB;
        j->cinfo.quantize_colors = TRUE;
        j->cinfo.two_pass_quantize = TRUE;
        j->cinfo.desired_number_of_colors = colors;
    } else {
        /* The rows of a 24-bit Windows bitmap: blue, green, red. */
        j->cinfo.out_color_space = JCS_EXT_BGR;
    }
    jpeg_start_decompress(&j->cinfo);
    j->started = 1;
    return 0;
}

/* Zero until a start succeeded (the structure starts zeroed). */
int kit_jpeg_width(const kit_jpeg* j) { return (int)j->cinfo.output_width; }

int kit_jpeg_height(const kit_jpeg* j) { return (int)j->cinfo.output_height; }

/* libjpeg frees the colour map when the decode ends: there is none then. */
int kit_jpeg_colors(const kit_jpeg* j) {
    return j->started && j->cinfo.quantize_colors ? j->cinfo.actual_number_of_colors : 0;
}

void kit_jpeg_colormap(const kit_jpeg* j, int i, unsigned char rgb[3]) {
    int c;
    if (i < 0 || i >= kit_jpeg_colors(j)) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    for (c = 0; c < 3; ++c) {
        /* A grey picture has one colour component: R = G = B. */
        int comp = j->cinfo.out_color_components == 1 ? 0 : c;
        rgb[c] = (unsigned char)j->cinfo.colormap[comp][i];
    }
}

int kit_jpeg_read(kit_jpeg* j, unsigned char* first_row, long stride) {
    if (setjmp(j->err.back)) {
        jpeg_abort_decompress(&j->cinfo);
        j->started = 0;
        return 1;
    }
    if (!j->started) ERREXIT1(&j->cinfo, JERR_BAD_STATE, j->cinfo.global_state);
    while (j->cinfo.output_scanline < j->cinfo.output_height) {
        JSAMPROW row = first_row + (long)j->cinfo.output_scanline * stride;
        jpeg_read_scanlines(&j->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&j->cinfo);
    j->started = 0;
    return 0;
}
