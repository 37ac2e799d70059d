/*
 * Raises numbered class errors whose source text joins one process-wide program name to the class
 * name.
 */
#include "pictures/IconErrors.h"

#include <utility>

namespace pictures {
namespace {

// Built on the first call, so it is ready even during static initialisation.
std::string& AppName() {
    static std::string name = "Kelglean";
    return name;
}

}  // namespace

void SetErrorAppName(std::string name) { AppName() = std::move(name); }

std::string ClassErrorSource(std::string_view className) {
    return AppName() + "." + std::string(className);
}

void RaiseClassError(std::string_view className, long number, std::string description) {
    throw base::RuntimeError(number, ClassErrorSource(className), std::move(description));
}

}  // namespace pictures
