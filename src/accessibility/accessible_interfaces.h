#pragma once

// Gives screen readers the interfaces Qt's own get wrong for the window: the window as a window,
// the link as a link they can activate, and every footer line's text said once. Called once, with
// the application made and before the window is built.
void install_accessible_interfaces();
