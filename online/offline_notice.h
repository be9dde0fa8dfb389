#pragma once
// What a parent hears when a button needs the internet and there is none: a short Persian toast,
// so that a press never seems to do nothing.
namespace zorano {
class Engine;
}

namespace zorano::online {

// "For this the internet must be connected" (logical order: toasts are shaped for display).
inline constexpr const char* kNeedsInternet = "برای این کار باید اینترنت وصل باشد";

// Toasts kNeedsInternet when the device reports no network. The press still does what it does
// (an address is handed to the system whatever the connection): this only tells why it may fail.
void sayWhenOffline(Engine& engine);

}  // namespace zorano::online
