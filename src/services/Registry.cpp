#include "services/Registry.h"

namespace services {

bool DeleteRegistryKey(HKEY root, const std::string& key) {
    return RegDeleteKeyA(root, key.c_str()) == ERROR_SUCCESS;
}

}  // namespace services
