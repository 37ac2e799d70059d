#pragma once
// A numbered error with its source and description, raised to a caller that handles numbers.

#include <stdexcept>
#include <string>

namespace base {

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(long number, std::string source, std::string description)
        : std::runtime_error(description),
          number_(number),
          source_(std::move(source)),
          description_(std::move(description)) {}

    long Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }

private:
    long number_;
    std::string source_;
    std::string description_;
};

}  // namespace base
