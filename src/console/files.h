// Files the way the formats expect them: names found without regard to case
// (an exact match wins), text read whole and taken item by item or line by
// line, and writes that replace a file atomically so that a full disk, a
// crash or a kill never leaves a half-written file or destroys the old one.
// Names are code page 437 text; on disk they are UTF-8.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/device_error.h"
#include "console/field_reader.h"

namespace telidx::console {

// The path of name inside directory: an exact match if one exists, else the
// one entry whose name differs only in letter case, else the name as given.
std::filesystem::path resolveName(const std::filesystem::path& directory, std::string_view name);

// A file opened for reading: its bytes are read at once, then taken apart
// with the item and line rules.
class InputFile {
  public:
    // Throws DeviceError when the file cannot be opened or read.
    static InputFile open(const std::filesystem::path& directory, std::string_view name);
    // Reads from text held in memory (directory listings).
    static InputFile fromText(std::string text);

    bool atEnd() const { return reader_.atEnd(); }
    // Throw DeviceError("INPUT PAST END OF FILE") past the end.
    std::string readField();
    std::string readLine();

  private:
    explicit InputFile(std::string text);
    // Shared and never changed, so that the reader's view of it stays valid
    // when the file is moved (a short string would move its bytes).
    std::shared_ptr<const std::string> text_;
    FieldReader reader_;
};

// A file being written. The lines go to a temporary file in the same
// directory; commit() flushes, syncs and renames it over the target. A file
// dropped without commit() leaves the target untouched and removes the
// temporary file.
class OutputFile {
  public:
    // Throws DeviceError when the temporary file cannot be created.
    static OutputFile create(const std::filesystem::path& directory, std::string_view name);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // The text followed by CR LF. Throws DeviceError on a write error.
    void writeLine(std::string_view text);
    // Throws DeviceError; the target is then unchanged.
    void commit();

  private:
    OutputFile(int fd, std::filesystem::path temporary, std::filesystem::path target);
    void discard() noexcept;
    int fd_ = -1;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
};

// Writes a whole file at once through OutputFile.
void writeFileAtomically(const std::filesystem::path& directory, std::string_view name,
                         std::string_view bytes);

}  // namespace telidx::console
