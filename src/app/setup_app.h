#pragma once
// Start-up: run() wires the shell in its fixed order and hands it the main
// thread; setup_app() opens the library and shows the main window once the
// loop is ready.
#include <memory>
#include <optional>

#include "app/app_context.h"
#include "app/page_assets.h"
#include "common/native_state.h"
#include "shell/shell_variant.h"
#include "shell/url.h"

namespace pelorin {

class Shell;

// What setup leaves for the commands and the page.
struct App {
  AppContext context;
  std::optional<NativeState> state;
  std::unique_ptr<PageAssets> assets;
  Url media_origin;
};

Status setup_app(Shell& shell, App& app);

// Never returns: the process ends when the main window is gone (status 0),
// or with a fatal error on standard error and a non-zero status.
[[noreturn]] void run(ShellVariant variant);

}  // namespace pelorin
