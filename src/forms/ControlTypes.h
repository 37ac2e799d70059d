#pragma once
// The control types that window descriptions can name, built in and registered by custom controls.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/Item.h"

namespace forms {

using ControlFactory = std::function<std::unique_ptr<Item>()>;

// Custom controls register once at start-up, e.g.
//   forms::RegisterControlType("ZelButton", [] { return std::make_unique<ZelButton>(); });
void RegisterControlType(std::string type, ControlFactory factory);
// A new, not yet placed control of the type; nullptr for an unknown type.
std::unique_ptr<Item> MakeControl(std::string_view type);

}  // namespace forms
