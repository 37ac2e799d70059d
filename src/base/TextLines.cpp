/*
 * Two line splitters with one rule: the reader takes single bytes from a file, SplitLines scans
 * indexes in memory, and each returns an empty line for two line ends in a row.
 */
#include "base/TextLines.h"

namespace base {

TextLineReader::~TextLineReader() {
    if (file_) std::fclose(file_);
}

bool TextLineReader::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    // Binary mode keeps CR bytes as they are, so Next can tell the line ends apart.
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

bool TextLineReader::Next(std::string& line) {
    line.clear();
    if (!file_) return false;
    int c = std::getc(file_);
    if (c == EOF) return false;
    for (; c != EOF; c = std::getc(file_)) {
        if (c == '\n') break;
        if (c == '\r') {
            const int next = std::getc(file_);
            // After a lone CR this byte already belongs to the next line, so it goes back.
            if (next != '\n' && next != EOF) std::ungetc(next, file_);
            break;
        }
        line += static_cast<char>(c);
    }
    return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        lines.emplace_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        // For "a\r\nb" end stops at 1, moves to 2 over the pair, and the next line starts at 3.
        start = end + 1;
    }
    return lines;
}

}  // namespace base
