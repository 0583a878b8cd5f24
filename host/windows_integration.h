#pragma once
// Windows-only behaviour of the host: console attach, COM, and the dark title
// bar from the user's app theme. On other systems these are documented no-ops
// (Linux desktops theme the title bar themselves; there is no COM or console
// to attach).

class QWidget;

namespace windows_integration {
// Attaches to the parent's console, or opens one when a debugger is present.
void attachConsole();
// COM in apartment-threaded mode for the UI thread; returns false on failure.
bool initCom();
void uninitCom();
// Applies the immersive dark or light title bar from "AppsUseLightTheme";
// changes nothing when the value cannot be read.
void applyTitleBarTheme(QWidget* window);
}  // namespace windows_integration
