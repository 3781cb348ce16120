/*
 * Decodes PNG and JPEG into RGBA32 with the bottom row first, by driving libpng and libjpeg. For
 * each format a context carries the input, the limits, the target image and the error text between
 * the public method and a Run function. Library errors jump back to the setjmp in that Run
 * function, which frees the library's state and returns false. The public method then throws, so
 * the exception starts outside the library's frames. The image and the context belong to the
 * public method, so their destructors run normally after a failed decode.
 */
#include "content/decoders/PngJpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

// clang-format off
#include <png.h>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "runtime/core/Error.h"

namespace Scenara::Player {

namespace {

// ---- PNG ----

struct PngContext {
  std::span<const uint8_t> input;
  size_t position = 0;
  const ImageLimits* limits = nullptr;
  DecodedImage* image = nullptr;
  // Kept here and not in RunPng, where a longjmp would skip the vector's destructor.
  std::vector<png_bytep> rows;
  char message[256] = {};
};

// Copies the text before jumping, so it outlives the library's structures. libpng requires that an
// error handler does not return.
void PngError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(context->message, sizeof context->message, "%s", message ? message : "error");
  png_longjmp(png, 1);
}

// Warnings are dropped, and decoding goes on.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  // The position grows only by counts that passed this test, so it never exceeds the input size
  // and the subtraction cannot wrap.
  if (count > context->input.size() - context->position) png_error(png, "the file ends before its image data");
  std::memcpy(out, context->input.data() + context->position, count);
  context->position += count;
}

// Returns false with context->message set on failure. No C++ object with a destructor lives in
// this frame, so the library's longjmp skips nothing.
bool RunPng(PngContext* context) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, context, PngError, PngWarning);
  if (png == nullptr) {
    std::snprintf(context->message, sizeof context->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Later png_error calls land here with a nonzero result. One branch thus cleans up after both a
  // failed info allocation and a failed decode.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, context, PngRead);
  // Makes the library itself refuse larger sides while it reads the header. The next call caps the
  // memory for a single chunk at 16 MiB.
  png_set_user_limits(png, png_uint_32(context->limits->maxDimension), png_uint_32(context->limits->maxDimension));
  png_set_chunk_malloc_max(png, 16u << 20);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // The pixel count is tested separately because two allowed sides can still multiply to too many
  // pixels. Nothing has been allocated for the image yet.
  if (width < 1 || height < 1 || int64_t(width) * int64_t(height) > context->limits->maxPixels) {
    png_error(png, "image size is beyond the texture size limit");
  }
  const int colorType = png_get_color_type(png, info);
  // Palettes become RGB, low-bit greys become 8 bits and a tRNS chunk becomes an alpha channel.
  // With the steps below, the accepted colour types end as four 8-bit channels.
  png_set_expand(png);
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // A filler of 255 is added only where neither an alpha channel nor tRNS supplies one; otherwise
  // rows would have a fifth byte per pixel.
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below assume 4 bytes per pixel; a longer row would be written past its slot.
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
  DecodedImage& image = *context->image;
  image.format = ImageFormat::RGBA32;
  image.width = int(width);
  image.height = int(height);
  image.bytes.resize(size_t(width) * height * 4);
  context->rows.resize(height);
  // Row pointers from the bottom up: the picture's top row lands last, as the engine wants.
  for (png_uint_32 y = 0; y < height; ++y) context->rows[y] = image.bytes.data() + size_t(height - 1 - y) * width * 4;
  png_read_image(png, context->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// ---- JPEG ----

struct JpegError {
  // Must stay the first member: the callbacks get a pointer to the manager and cast it back to
  // JpegError.
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

void JpegErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  // libjpeg expects error_exit not to return, so control goes back to RunJpeg.
  std::longjmp(error->jump, 1);
}

void JpegEmitMessage(j_common_ptr info, int level) {
  // A truncated file is only a warning to the library (it pads with grey); here it fails.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(info);
}

// Called by the library as it works, so it can stop a decode from inside a long library call. Scan
// 257 is the first one refused.
void JpegProgress(j_common_ptr info) {
  // Progressive files with endless scans cost time without bound: stop at a sane count.
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->is_decompressor && decompress->input_scan_number > 256) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::snprintf(error->message, sizeof error->message, "too many scans");
    std::longjmp(error->jump, 1);
  }
}

struct JpegContext {
  std::span<const uint8_t> input;
  const ImageLimits* limits = nullptr;
  DecodedImage* image = nullptr;
  std::vector<uint8_t> row;
  char message[JMSG_LENGTH_MAX] = {};
};

bool RunJpeg(JpegContext* context) {
  jpeg_decompress_struct info;
  JpegError error;
  jpeg_progress_mgr progress;
  // The error manager has to be in place before jpeg_create_decompress, which may already report
  // errors through it.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = JpegEmitMessage;
  if (setjmp(error.jump)) {
    // The error struct ends with this frame, so its text moves to the caller's context. Both
    // buffers have the same length.
    std::memcpy(context->message, error.message, sizeof context->message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  progress.progress_monitor = JpegProgress;
  // Set after jpeg_create_decompress, which clears the struct except for its error pointer and
  // client data.
  info.progress = &progress;
  info.mem->max_memory_to_use = 512L << 20;
  jpeg_mem_src(&info, context->input.data(), static_cast<unsigned long>(context->input.size()));
  jpeg_read_header(&info, TRUE);
  // Checked after the header and before jpeg_start_decompress, so an oversized picture costs
  // neither the decoder's working buffers nor the pixel buffer.
  if (info.image_width < 1 || info.image_height < 1 ||
      int64_t(info.image_width) > context->limits->maxDimension ||
      int64_t(info.image_height) > context->limits->maxDimension ||
      int64_t(info.image_width) * int64_t(info.image_height) > context->limits->maxPixels) {
    std::snprintf(error.message, sizeof error.message, "image size %ux%u is beyond the texture size limit",
                  info.image_width, info.image_height);
    std::longjmp(error.jump, 1);
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // The library turns YCCK into CMYK but not CMYK into RGB, so four-channel files are finished by
  // hand below. For the others JCS_EXT_RGBA fills the alpha with 255.
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t width = info.output_width, height = info.output_height;
  DecodedImage& image = *context->image;
  image.format = ImageFormat::RGBA32;
  image.width = int(width);
  image.height = int(height);
  image.bytes.resize(width * height * 4);
  // jpeg_read_scanlines advances output_scanline, so the target row must be worked out before the
  // call.
  while (info.output_scanline < info.output_height) {
    // Bottom row first: the picture's row y goes to texture row height - 1 - y.
    JSAMPROW row = image.bytes.data() + (height - 1 - info.output_scanline) * width * 4;
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) {
      // Adobe writes inverted CMYK: each channel times K gives the colour.
      for (size_t x = 0; x < width; ++x) {
        uint8_t* p = row + x * 4;
        // K is saved first because its byte becomes the alpha. Example: a channel of 200 with K
        // 128 gives 200 * 128 / 255 = 100; K 255 leaves the channel as it is.
        const unsigned k = p[3];
        p[0] = uint8_t(p[0] * k / 255);
        p[1] = uint8_t(p[1] * k / 255);
        p[2] = uint8_t(p[2] * k / 255);
        p[3] = 255;
      }
    }
  }
  // Errors found while the library finishes the file still jump to the setjmp above and fail the
  // decode, even though the rows are complete.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool PngJpegDecoder::IsPng(std::span<const uint8_t> b) {
  // Compares only the first half of the 8-byte PNG signature; libpng checks the rest when it reads
  // the file.
  return b.size() >= 4 && b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47;
}

bool PngJpegDecoder::IsJpeg(std::span<const uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

DecodedImage PngJpegDecoder::DecodePng(std::span<const uint8_t> bytes, const ImageLimits& limits) {
  DecodedImage image;
  PngContext context;
  context.input = bytes;
  context.limits = &limits;
  context.image = &image;
  // RunPng has released the library's state by now, and the text lives in the local context, so it
  // can still be read here.
  if (!RunPng(&context)) throw Runtime::Error(std::string("PNG: ") + context.message);
  return image;
}

DecodedImage PngJpegDecoder::DecodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits) {
  DecodedImage image;
  JpegContext context;
  context.input = bytes;
  context.limits = &limits;
  context.image = &image;
  if (!RunJpeg(&context)) throw Runtime::Error(std::string("JPEG: ") + context.message);
  return image;
}

}  // namespace Scenara::Player
