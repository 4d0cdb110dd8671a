#pragma once
#include "core/result.hpp"
#include "main/application.hpp"
#include "main/site_record.hpp"

namespace moorhaven {

inline constexpr LogicalSize k_main_inner_size{1280, 820};
inline constexpr LogicalSize k_main_min_inner_size{400, 560};

// The set-up step's body: the one window, titled with the site's name, holding one web
// view that loads the start address and judges every navigation against the domain.
Result<void> create_main_window(Application& app, SiteRecord record);

}  // namespace moorhaven
