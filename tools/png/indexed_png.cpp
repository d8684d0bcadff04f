/*
 * Writes pictures of palette indices as indexed 8-bit PNGs through libpng, either streamed into a
 * file that replaces its target only when committed or encoded into a string, and reads any PNG
 * back as RGBA plus indices. A streamed picture takes beginIndexedPng, then writeIndexedPngRow
 * once per row, then finishIndexedPng or abandonIndexedPng. A failed row marks the writer failed,
 * so the finish refuses to commit. Each libpng call that can fail runs in a small function with
 * its own setjmp, and keepPngError stores the message before jumping there. All writers share the
 * one writeErrors sink, while each read has its own.
 */
#include "tools/png/indexed_png.h"

#include "platform/resource_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// libpng reports errors by a jump back to the setjmp of the call in progress; the message is kept here.
struct PngErrorSink {
    // snprintf cuts a longer libpng message to 255 characters plus the terminator.
    char message[256];
};

// Installed as libpng's error function, so it must not return: it copies the message (or "libpng
// error" for a null one) and jumps to the setjmp of the guarded call in progress.
[[noreturn]] void keepPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngErrorSink*>(png_get_error_ptr(png));
    if (sink) std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Warnings are dropped, so only fatal errors reach the reason strings.
void ignorePngWarning(png_structp, png_const_charp) {}

// One error sink per writer; the writer is plain data, so it lives beside it in this file.
PngErrorSink writeErrors;

// libpng's output callback: bytes go to the memory string when one is set, else to the streamed
// file. A failed file write raises png_error, which lands in the setjmp of writeHeader, writeRow
// or writeEnd.
void writeToStreamedFile(png_structp png, png_bytep bytes, size_t size) {
    auto* writer = static_cast<IndexedPngWriter*>(png_get_io_ptr(png));
    if (writer->memory) {
        writer->memory->append(reinterpret_cast<const char*>(bytes), size);
        return;
    }
    if (!writeStreamedFile(&writer->file, bytes, size)) png_error(png, "the file could not be written");
}

// Nothing is buffered here: bytes already sit in the string or the streamed file, which
// finishIndexedPng commits.
void flushNothing(png_structp) {}

png_structp writeStruct(IndexedPngWriter* writer) {
    return static_cast<png_structp>(writer->png);
}

// Both pointers are cleared, so a second call does nothing and writeIndexedPngRow afterwards
// refuses every row.
void destroyWriteStructs(IndexedPngWriter* writer) {
    png_structp png = writeStruct(writer);
    png_infop info = static_cast<png_infop>(writer->info);
    if (png) png_destroy_write_struct(&png, &info);
    writer->png = nullptr;
    writer->info = nullptr;
}

// The header, the palette, the transparency and the text chunks; no object with a destructor lives
// here, as libpng may jump out of it.
bool writeHeader(IndexedPngWriter* writer, const PngColours colours, int32_t transparentIndex,
                 png_text* texts, int textCount) {
    png_structp png = writeStruct(writer);
    png_infop info = static_cast<png_infop>(writer->info);
    // A libpng error anywhere below comes back here as a nonzero setjmp result.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, writer, writeToStreamedFile, flushNothing);
    // The depth is always 8 bits, so every row is exactly width bytes of indices.
    png_set_IHDR(png, info, writer->width, writer->height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[256];
    // All 256 entries are always written, whatever the picture uses.
    for (int i = 0; i < 256; i++) entries[i] = {colours[i][0], colours[i][1], colours[i][2]};
    png_set_PLTE(png, info, entries, 256);
    // The tRNS chunk holds alpha only up to the transparent index, and later entries stay opaque.
    // For index 5 it holds 255,255,255,255,255,0. A value of -1, or any value outside 0..255,
    // writes no chunk.
    if (transparentIndex >= 0 && transparentIndex < 256) {
        png_byte alpha[256];
        std::memset(alpha, 255, sizeof alpha);
        alpha[transparentIndex] = 0;
        png_set_tRNS(png, info, alpha, transparentIndex + 1, nullptr);
    }
    // The chunks point into the caller's strings, which must outlive png_write_info.
    if (textCount > 0) png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    return true;
}

bool writeRow(IndexedPngWriter* writer, const uint8_t* row) {
    png_structp png = writeStruct(writer);
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool writeEnd(IndexedPngWriter* writer) {
    png_structp png = writeStruct(writer);
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, nullptr);
    return true;
}

} // namespace

// Needs exactly 768 bytes. It retries after EINTR and after short reads. A shorter file or a
// failed open gives the reason, and bytes past 768 are ignored.
bool readGameColours(const char* path, PngColours colours, std::string* error) {
    std::string why;
    const int file = openPlainFile(path, &why);
    uint8_t bytes[768];
    size_t done = 0;
    while (file >= 0 && done < sizeof bytes) {
        const ssize_t got = ::read(file, bytes + done, sizeof bytes - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    if (file >= 0) ::close(file);
    // The reason from openPlainFile is appended, and "not a plain file" becomes "it is not a plain
    // file".
    if (done < sizeof bytes) {
        *error = std::string("cannot read the palette ") + path + " (768 bytes)" +
                 (why.empty() ? "" : ": " + std::string(why == "not a plain file" ? "it is " : "") + why);
        return false;
    }
    gameColours(bytes, colours);
    return true;
}

void gameColours(const uint8_t bytes[768], PngColours colours) {
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) {
            // Each level is masked to 6 bits and widened by repeating its top bits: 63 gives 252|3
            // = 255, 32 gives 128|2 = 130, and 0 stays 0.
            uint8_t v = bytes[i * 3 + c] & 63;
            colours[i][c] = uint8_t(v * 4 | v >> 4);
        }
    // These entries are overwritten after the loop, so the file's values for them never count.
    for (int c = 0; c < 3; c++) {
        colours[0][c] = 0;
        colours[255][c] = 255;
    }
}

namespace {

// The header of a picture whose writer has its size and its file or memory.
bool startIndexedPng(IndexedPngWriter* writer, const char* path, const PngColours colours,
                     int32_t transparentIndex, const std::vector<PngText>& texts, std::string* error) {
    // Clearing the shared message lets a failure that set no message be reported as "no memory".
    writeErrors.message[0] = 0;
    writer->png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &writeErrors, keepPngError, ignorePngWarning);
    writer->info = writer->png ? png_create_info_struct(writeStruct(writer)) : nullptr;
    // The chunks only point into texts' strings, which stay alive through writeHeader.
    std::vector<png_text> chunks(texts.size());
    for (size_t i = 0; i < texts.size(); i++) {
        chunks[i] = {};
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(texts[i].key.c_str());
        chunks[i].text = const_cast<char*>(texts[i].value.c_str());
        chunks[i].text_length = texts[i].value.size();
    }
    // A failure destroys the structs and abandons the streamed file, so no half-written target
    // replaces the old one.
    if (!writer->info || !writeHeader(writer, colours, transparentIndex, chunks.data(), int(chunks.size()))) {
        *error = std::string("cannot write ") + path + ": " +
                 (writeErrors.message[0] ? writeErrors.message : "no memory");
        abandonIndexedPng(writer);
        return false;
    }
    return true;
}

// A zero or over-limit size is refused before any file is created.
bool sizeFitsPng(uint32_t width, uint32_t height, std::string* error) {
    if (width == 0 || height == 0 || width > PNG_USER_WIDTH_MAX || height > PNG_USER_HEIGHT_MAX) {
        *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels cannot be written as a PNG";
        return false;
    }
    return true;
}

} // namespace

bool beginIndexedPng(IndexedPngWriter* writer, const char* path, uint32_t width, uint32_t height,
                     const PngColours colours, int32_t transparentIndex, const std::vector<PngText>& texts,
                     std::string* error) {
    *writer = {};
    writer->width = width;
    writer->height = height;
    if (!sizeFitsPng(width, height, error)) return false;
    if (!beginStreamedFile(&writer->file, path)) {
        *error = std::string("cannot create ") + path;
        return false;
    }
    return startIndexedPng(writer, path, colours, transparentIndex, texts, error);
}

bool encodeIndexedPng(const uint8_t* pixels, uint32_t width, uint32_t height, const PngColours colours,
                      int32_t transparentIndex, const std::vector<PngText>& texts, std::string* bytes,
                      std::string* error) {
    IndexedPngWriter writer = {};
    writer.width = width;
    writer.height = height;
    // A handle of -1 and a set memory string send every byte to bytes instead of to a file.
    writer.file.handle = -1;
    writer.memory = bytes;
    bytes->clear();
    if (!sizeFitsPng(width, height, error) ||
        !startIndexedPng(&writer, "the picture", colours, transparentIndex, texts, error))
        return false;
    // The return value of each row is ignored. A failure shows afterwards in writer.failed, and a
    // short count shows in rowsWritten.
    for (uint32_t y = 0; y < height; y++) writeIndexedPngRow(&writer, pixels + size_t(y) * width);
    const bool whole = !writer.failed && writer.rowsWritten == height && writeEnd(&writer);
    destroyWriteStructs(&writer);
    // The reason is whatever the shared sink last kept, which may be empty.
    if (!whole) *error = std::string("cannot encode the picture: ") + writeErrors.message;
    return whole;
}

bool writeIndexedPngRow(IndexedPngWriter* writer, const uint8_t* row) {
    // Rows are refused after a failure, after the structs are gone, and past height. A failed row
    // is still counted.
    if (writer->failed || !writer->png || writer->rowsWritten >= writer->height) return false;
    if (!writeRow(writer, row)) writer->failed = true;
    writer->rowsWritten++;
    return !writer->failed;
}

bool finishIndexedPng(IndexedPngWriter* writer, std::string* error) {
    // The path is taken before the structs are destroyed, for the messages below.
    const char* path = writer->file.target;
    // The end is written only when every row went in without failure. Otherwise the file is
    // abandoned and the old target stays.
    bool whole = writer->png && !writer->failed && writer->rowsWritten == writer->height && writeEnd(writer);
    destroyWriteStructs(writer);
    if (!whole) {
        *error = std::string("cannot write ") + path +
                 (writeErrors.message[0] ? std::string(": ") + writeErrors.message : std::string());
        abandonStreamedFile(&writer->file);
        return false;
    }
    // Only the commit puts the finished file in place of the target.
    if (!commitStreamedFile(&writer->file)) {
        *error = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

void abandonIndexedPng(IndexedPngWriter* writer) {
    destroyWriteStructs(writer);
    abandonStreamedFile(&writer->file);
}

bool writeIndexedPng(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height,
                     const PngColours palette, uint32_t scale) {
    std::string error;
    IndexedPngWriter writer;
    // Here there is no transparency and there are no text chunks, and the size is the scaled one.
    if (!beginIndexedPng(&writer, path, width * scale, height * scale, palette, -1, {}, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::vector<uint8_t> row(size_t(width) * scale);
    // Each source row is widened once and written scale times. With width 3 and scale 2, the row
    // a,b,c becomes a,a,b,b,c,c and is written twice.
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++)
            for (uint32_t k = 0; k < scale; k++) row[size_t(x) * scale + k] = pixels[size_t(y) * width + x];
        for (uint32_t k = 0; k < scale; k++) writeIndexedPngRow(&writer, row.data());
    }
    if (!finishIndexedPng(&writer, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

namespace {

// Each read carries its own error sink, unlike the writers' shared one.
struct PngReading {
    PngErrorSink errors;
    png_structp png;
    png_infop info;
    std::FILE* file;
};

// Everything that libpng may jump out of; the picture's vectors belong to the caller and the row
// pointers are made before the jump point, so no destructor is skipped.
bool readPngBody(PngReading* r, PngPicture* picture, uint64_t maxPixels, std::vector<png_bytep>* rows) {
    png_structp png = r->png;
    png_infop info = r->info;
    // The vectors are filled before any jump, and rows was made by the caller, so the longjmp
    // skips no destructor.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, r->file);
    // readPng has already consumed and checked the 8 signature bytes.
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, PNG_USER_WIDTH_MAX, PNG_USER_HEIGHT_MAX);
    png_read_info(png, info);
    png_uint_32 width, height;
    int depth, colourType, interlace;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // The size is checked in 64 bits against the cap before any pixel buffer is allocated.
    if (uint64_t(width) * height > maxPixels) {
        std::snprintf(r->errors.message, sizeof r->errors.message,
                      "the picture has %u x %u pixels, more than the %llu this command takes",
                      unsigned(width), unsigned(height), static_cast<unsigned long long>(maxPixels));
        return false;
    }
    picture->width = width;
    picture->height = height;
    picture->indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    if (picture->indexed) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        png_color_16p transparentColour = nullptr;
        png_get_tRNS(png, info, &alpha, &alphaCount, &transparentColour);
        picture->paletteSize = count;
        // Alpha comes from tRNS where it has an entry, else 255. Entries beyond 256 are not
        // copied.
        for (int i = 0; i < count && i < 256; i++) {
            picture->palette[i][0] = entries[i].red;
            picture->palette[i][1] = entries[i].green;
            picture->palette[i][2] = entries[i].blue;
            picture->palette[i][3] = i < alphaCount ? alpha[i] : 255;
        }
        // Packing widens 1, 2 and 4-bit indices to one byte per pixel.
        if (depth < 8) png_set_packing(png);
    } else {
        // These transformations turn every other colour type into 8-bit RGBA: 16-bit samples are
        // stripped, grey becomes RGB, tRNS becomes alpha, and an opaque alpha is added where none
        // exists.
        if (depth == 16) png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        png_set_expand(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Interlaced files are deinterlaced by png_read_image.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    std::vector<uint8_t>& target = picture->indexed ? picture->indices : picture->rgba;
    const size_t rowBytes = size_t(width) * (picture->indexed ? 1 : 4);
    // The buffer below assumes 1 or 4 bytes per pixel. Any other layout is raised as an error
    // through the jump.
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    target.assign(rowBytes * height, 0);
    rows->resize(height);
    // Each row pointer points into the target vector, so libpng decodes straight into the picture.
    for (png_uint_32 y = 0; y < height; y++) (*rows)[y] = target.data() + rowBytes * y;
    png_read_image(png, rows->data());
    png_read_end(png, info);
    png_textp texts = nullptr;
    int textCount = 0;
    png_get_text(png, info, &texts, &textCount);
    for (int i = 0; i < textCount; i++)
        picture->texts.push_back(
            {texts[i].key, texts[i].text ? std::string(texts[i].text, texts[i].text_length) : ""});
    return true;
}

} // namespace

bool readPng(const char* path, PngPicture* picture, uint64_t maxPixels, std::string* error) {
    *picture = PngPicture();
    PngReading r = {};
    std::string why;
    const int descriptor = openPlainFile(path, &why);
    // If fdopen fails, the descriptor is closed here, since no FILE owns it.
    r.file = descriptor >= 0 ? ::fdopen(descriptor, "rb") : nullptr;
    if (!r.file) {
        if (descriptor >= 0) ::close(descriptor);
        *error = why == "not a plain file"
                     ? std::string(path) + " is not a plain file"
                     : std::string("cannot open ") + path + (why.empty() ? "" : ": " + why);
        return false;
    }
    png_byte signature[8];
    // A short file or a wrong signature is rejected before libpng is involved.
    if (std::fread(signature, 1, 8, r.file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(r.file);
        *error = std::string(path) + " is not a PNG file";
        return false;
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.errors, keepPngError, ignorePngWarning);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    std::vector<png_bytep> rows;
    bool read = r.info && readPngBody(&r, picture, maxPixels, &rows);
    // The structs are destroyed and the file is closed whether or not the read succeeded.
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    std::fclose(r.file);
    if (!read) {
        *error =
            std::string(path) + " cannot be read: " + (r.errors.message[0] ? r.errors.message : "no memory");
        *picture = PngPicture();
        return false;
    }
    // Every pixel's colour, also for indexed pictures: the palette entry it names.
    if (picture->indexed) {
        picture->rgba.resize(picture->indices.size() * 4);
        for (size_t i = 0; i < picture->indices.size(); i++) {
            uint8_t index = picture->indices[i];
            // Any index past the file's palette rejects the whole picture. With 16 entries, a
            // pixel of 20 gives "names palette entry 20 of 16".
            if (index >= picture->paletteSize) {
                *error = std::string(path) + " cannot be read: a pixel names palette entry " +
                         std::to_string(index) + " of " + std::to_string(picture->paletteSize);
                *picture = PngPicture();
                return false;
            }
            // Four bytes are copied: red, green, blue and the alpha taken from tRNS.
            std::memcpy(&picture->rgba[i * 4], picture->palette[index], 4);
        }
    }
    return true;
}
