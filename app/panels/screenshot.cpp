/*
 * Copies a rectangle of the back buffer into memory and encodes it as PNG to a descriptor, the
 * sink remembering a failed write.
 */
#include "app/panels/screenshot.h"

#include <GL/gl.h>
#include <cerrno>
#include <stb/stb_image_write.h>
#include <vector>

#include "io/file_writer.h"

namespace {

struct PngSink
{
    int fd;
    bool good;
};

// After a failed write later calls do nothing, so its errno survives.
void WriteToSink(void* context, void* data, int size)
{
    PngSink* sink = static_cast<PngSink*>(context);
    if (sink->good && size > 0)
        sink->good = WriteFully(sink->fd, data, static_cast<size_t>(size));
}

} // namespace

bool WriteScreenshotPng(int fd, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        errno = EINVAL;
        return false;
    }
    const int stride = 3 * width;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Rows are packed without padding: at width 5 a row is 15 bytes, and alignment 4 would make it
    // 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    // GL gives the bottom row first; PNG wants the top first, so the rows are walked backwards.
    PngSink sink{fd, true};
    const unsigned char* lastRow = pixels.data() + static_cast<size_t>(stride) * (height - 1);
    const int encoded = stbi_write_png_to_func(WriteToSink, &sink, width, height, 3, lastRow, -stride);
    // No write failed, so errno has to be set here.
    if (!encoded && sink.good)
        errno = ENOMEM;
    return encoded && sink.good;
}
