#pragma once
// Reading text files line by line; a line ends at CR LF, LF or a lone CR.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class TextLineReader {
public:
    TextLineReader() = default;
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool Open(const std::string& path);
    // The next line without its line end; false at the end of the file.
    bool Next(std::string& line);

private:
    std::FILE* file_ = nullptr;
};

// The lines of a text held in memory, split the same way. A final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace base
