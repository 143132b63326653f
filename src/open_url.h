#pragma once

// Asks the operating system to open the address in the user's default web browser and returns
// at once. Safe from any thread, also after the event loop has ended; a failure is silent.
void open_url(const char *url) noexcept;
